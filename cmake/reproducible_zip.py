#!/usr/bin/env python3
"""Packs a folder into a zip whose bytes depend only on the files' contents
and names, so that the same commit gives the same zip wherever, whenever and
by whomever it is made: the entries in the order of their names, each with
the source date as its time (in UTC: a zip's times carry no zone), 0644 or
0755 as its mode (the latter where the file is executable), and nothing else
of the file system: no owner, no access or creation time.

    reproducible_zip.py FOLDER ZIP SOURCE_DATE_FILE

SOURCE_DATE_FILE holds the source date in seconds since 1970 (see
cmake/SourceRevision.cmake); where it is empty, the clock's time is taken.
"""

import os
import stat
import sys
import time
import zipfile

# The earliest time a zip entry can hold.
DOS_EPOCH = (1980, 1, 1, 0, 0, 0)
UNIX = 3


def files(folder):
    """Every file below the folder, as the zip names it, in that order."""
    names = []
    for directory, _, entries in os.walk(folder):
        for entry in entries:
            path = os.path.join(directory, entry)
            names.append(os.path.relpath(path, folder).replace(os.sep, "/"))
    return sorted(names)


def entry_time(seconds):
    return max(time.gmtime(seconds)[:6], DOS_EPOCH)


def pack(folder, zip_path, seconds):
    date_time = entry_time(seconds)
    partial = zip_path + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for name in files(folder):
            path = os.path.join(folder, name)
            executable = os.stat(path).st_mode & stat.S_IXUSR
            info = zipfile.ZipInfo(name, date_time)
            info.create_system = UNIX
            info.external_attr = (stat.S_IFREG | (0o755 if executable else 0o644)) << 16
            with open(path, "rb") as file:
                archive.writestr(info, file.read(), zipfile.ZIP_DEFLATED, 9)
    os.replace(partial, zip_path)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    folder, zip_path, source_date_file = sys.argv[1:]
    with open(source_date_file, encoding="ascii") as file:
        recorded = file.read().strip()
    pack(folder, zip_path, int(recorded) if recorded else time.time())


if __name__ == "__main__":
    main()
