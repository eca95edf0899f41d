"""The processes of a Wine session, as the tests look for them in /proc."""

import os


def processes_of(prefix):
    """The processes, Wine's and the session's own, that run with the Wine
    prefix PREFIX: their command lines by process ID, the words lower-cased
    and joined by spaces."""
    mark = b"WINEPREFIX=" + prefix.encode()
    found = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if mark not in environ.read().split(b"\0"):
                    continue
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                words = cmdline.read().replace(b"\0", b" ")
        except OSError:
            continue  # ended meanwhile
        found[int(pid)] = words.decode(errors="replace").lower()
    return found


def running(pid):
    """Whether process PID runs: a zombie no longer does."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False
