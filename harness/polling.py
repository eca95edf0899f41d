"""Waiting for the program: poll asks until an answer is the one awaited.
A question the probe could not answer yet (ProbeError) counts as "not yet",
since the window it asks about may still be starting."""

import time

from machine_contract import slowdown

# Inside the emulated PC (x86-32-machine/run) every instruction is
# emulated, and the machine says how many times longer to wait there.
SLOWDOWN = slowdown()


def patience(seconds):
    """How long to wait for what takes at most `seconds` on a processor."""
    return seconds * SLOWDOWN


# Anything the program does at once should be visible well within this.
TIMEOUT = patience(10.0)


class ProbeError(Exception):
    pass


def poll(fetch, accept, what, timeout=TIMEOUT, interval=0.05):
    """Calls fetch until accept(value) holds; returns that value, or fails
    saying what was awaited and what was seen last."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = fetch()
        except ProbeError as error:
            value = error
        if not isinstance(value, ProbeError) and accept(value):
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:g} s waiting for "
                                 f"{what}; last seen: {value}")
        time.sleep(interval)
