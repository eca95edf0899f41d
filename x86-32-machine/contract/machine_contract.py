"""What the emulated PC tells every command it runs, read the one way the
project reads it in Python: the contract is README.md beside this file."""

import os
import re
import unittest

# The one sentence a check that needs the hardware's x87 skips with.
EMULATED_X87_SKIP = "skipped: the emulated x87 is not the hardware's."


def in_x86_32_machine():
    return os.environ.get("TORVANEL_X86_32_MACHINE") == "1"


def slowdown():
    """The factor, or ValueError saying why the value is refused."""
    given = os.environ.get("TORVANEL_SLOWDOWN") or "1"
    if not re.fullmatch(r"[1-9][0-9]*", given):
        raise ValueError(f"TORVANEL_SLOWDOWN={given}: not a whole number of 1 or more")
    return int(given)


def machine_share(everything, share):
    """What a test that repeats one 32-bit path only to vary what is not
    32-bit about it takes on: all of `everything` on a processor, and inside
    the machine, where every instruction is emulated, the `share` of it that
    still reaches each 32-bit path. The whole variation runs on the host's
    64-bit build, and on every processor that runs the 32-bit one. Each test
    that uses it says in its registration what the machine runs, and why.
    Ex: machine_share((96, 120, 144, 192), (96, 144)) is (96, 144) inside."""
    return share if in_x86_32_machine() else everything


def needs_hardware_x87(test):
    """Skips a unittest test inside the machine, whose software x87 computes
    the transcendental instructions to other last bits than a processor."""
    return unittest.skipIf(in_x86_32_machine(), EMULATED_X87_SKIP)(test)
