#!/usr/bin/env python3
"""pe_check.py passes a built executable, and fails a copy of it with any one
property broken, naming that property and no other.

    pe_check_test.py EXECUTABLE --bits 32|64 [--console] [unittest options]

The arguments are pe_check.py's, for the same file.
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import unittest

import pefile  # finds what needs walking

import pe_check  # the values it wants
import pe_resources
import run_tests

ARGUMENTS = argparse.Namespace()
CHECKER = os.path.abspath(pe_check.__file__)

# Header fields by their place after "PE\0\0", the same in PE32 and PE32+;
# written down here again, so that a wrong place in the checker's reader
# shows as a break it misses.
MACHINE, CHARACTERISTICS, MAGIC = 4, 22, 24
SUBSYSTEM_MAJOR, SUBSYSTEM_MINOR = 24 + 48, 24 + 50
SUBSYSTEM, DLL_CHARACTERISTICS = 24 + 68, 24 + 70
RELOCATION_SIZE = {32: 24 + 96 + 8 * 5 + 4, 64: 24 + 112 + 8 * 5 + 4}
OTHER = {32: 64, 64: 32}  # the other build's bits


def field(at, change, size="<H"):
    """A break that rewrites a header field: change(value, build) -> value."""
    def apply(data, build):
        where = build.header + (at[build.bits] if isinstance(at, dict) else at)
        value = struct.unpack_from(size, data, where)[0]
        struct.pack_into(size, data, where, change(value, build))
    return apply


def in_manifest(old, new):
    """A break that rewrites text of the manifest in place."""
    def apply(data, build):
        entry = pe_resources.resource_entry(build.pe, pe_resources.RT_MANIFEST, 1)
        at, size = build.pe.get_offset_from_rva(entry.OffsetToData), entry.Size
        manifest = bytes(data[at:at + size])
        if manifest.count(old) != 1:
            raise AssertionError(f"the manifest holds {old!r} "
                                 f"{manifest.count(old)} times, not once")
        place = at + manifest.index(old)
        data[place:place + len(old)] = new
    return apply


def rename_import(data, build):
    names = {entry.dll.decode().lower(): build.pe.get_offset_from_rva(entry.struct.Name)
             for entry in build.pe.DIRECTORY_ENTRY_IMPORT}
    at = names["kernel32.dll"]
    data[at:at + len("kernel32.dll")] = b"xxxxxxxx.dll"


def relocations_padding_only(data, build):
    """Keeps every relocation block but turns its entries into padding."""
    directory = build.pe.OPTIONAL_HEADER.DATA_DIRECTORY[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
    at, size = build.pe.get_offset_from_rva(directory.VirtualAddress), directory.Size
    end = at + size
    while at + 8 <= end:
        block_size = struct.unpack_from("<I", data, at + 4)[0]
        data[at + 8:at + block_size] = bytes(block_size - 8)
        at += block_size


def manifest_as_id_2(data, build):
    """Files the manifest under ID 2, which Windows reads only for DLLs."""
    root = build.pe.get_offset_from_rva(build.pe.OPTIONAL_HEADER.DATA_DIRECTORY[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]].VirtualAddress)

    def entry(directory, wanted):
        named, numbered = struct.unpack_from("<HH", data, directory + 12)
        for place in range(directory + 16, directory + 16 + 8 * (named + numbered), 8):
            name, target = struct.unpack_from("<II", data, place)
            if name == wanted:
                return place, target
        raise AssertionError(f"no resource entry {wanted}")

    _, types = entry(root, pe_resources.RT_MANIFEST)
    place, _ = entry(root + (types & 0x7FFFFFFF), 1)
    struct.pack_into("<I", data, place, 2)


def every(build):
    return True


def gui(build):
    return build.gui


# (what is broken, the property the checker must name, which builds, how)
CASES = [
    ("machine of the other build", "machine", every,
     field(MACHINE, lambda v, b: pe_check.MACHINES[OTHER[b.bits]])),
    ("optional header of the other build", "optional header magic", every,
     field(MAGIC, lambda v, b: pe_check.MAGICS[OTHER[b.bits]])),
    ("the other subsystem", "subsystem", every,
     field(SUBSYSTEM, lambda v, b: 3 if b.gui else 2)),
    ("subsystem version 6.0", "subsystem version", gui,
     field(SUBSYSTEM_MINOR, lambda v, b: 0)),
    # Newer ones: Windows 7 would refuse to start the program.
    ("subsystem version 6.2 (Windows 8)", "subsystem version", gui,
     field(SUBSYSTEM_MINOR, lambda v, b: 2)),
    ("subsystem version 10.0 (Windows 10)", "subsystem version", gui,
     field(SUBSYSTEM_MAJOR, lambda v, b: 10, "<I")),
    ("NX compatible cleared", "NX compatible", every,
     field(DLL_CHARACTERISTICS, lambda v, b: v ^ 0x0100)),
    ("dynamic base cleared", "dynamic base", every,
     field(DLL_CHARACTERISTICS, lambda v, b: v & ~0x0040)),
    ("high-entropy VA cleared", "high-entropy VA", lambda b: b.bits == 64,
     field(DLL_CHARACTERISTICS, lambda v, b: v & ~0x0020)),
    ("large address aware set", "large address aware", lambda b: b.bits == 32,
     field(CHARACTERISTICS, lambda v, b: v | 0x0020)),
    ("relocations-stripped flag set", "relocations", every,
     field(CHARACTERISTICS, lambda v, b: v | 0x0001)),
    ("relocation directory emptied", "relocations", every,
     field(RELOCATION_SIZE, lambda v, b: 0, "<I")),
    ("relocation blocks of padding alone", "relocations", every,
     relocations_padding_only),
    ("kernel32.dll imported as xxxxxxxx.dll", "imports", every, rename_import),
    ("manifest under ID 2", "manifest", gui, manifest_as_id_2),
    ("PerMonitorV3", "manifest dpiAwareness", gui,
     in_manifest(b"PerMonitorV2", b"PerMonitorV3")),
    # Windows takes the first value it knows, and every Windows that reads
    # the list knows PerMonitor.
    ("PerMonitorV2 listed second", "manifest dpiAwareness", gui,
     in_manifest(b">PerMonitorV2, PerMonitor<", b">PerMonitor, PerMonitorV2<")),
    ("dpiAware without /pm", "manifest dpiAware", gui,
     in_manifest(b">true/pm<", b">true   <")),
    ("common controls 5.8", "manifest common controls", gui,
     in_manifest(b'version="6.0.0.0"', b'version="5.8.0.0"')),
    ("a digit of Windows 10's Id", "manifest supportedOS", gui,
     in_manifest(b"8e0f7a12-", b"8e0f7a13-")),
]


class Build:
    def __init__(self, data, bits, gui):
        self.pe = pefile.PE(data=bytes(data))
        self.header = self.pe.DOS_HEADER.e_lfanew
        self.bits, self.gui = bits, gui


def failed_properties(path, options):
    """The properties pe_check.py names as failed, and all it said."""
    result = subprocess.run([sys.executable, CHECKER, path] + options,
                            capture_output=True, text=True)
    said = result.stdout + result.stderr
    named = {line[len(path) + 2:].split(": found ")[0]
             for line in result.stderr.splitlines()
             if line.startswith(path + ": ") and ": found " in line}
    if result.returncode != (1 if named else 0):
        named.add(f"exit status {result.returncode}")
    return named, said


class PeCheckTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.options = ["--bits", str(ARGUMENTS.bits)] + (
            ["--console"] if ARGUMENTS.console else [])
        with open(ARGUMENTS.executable, "rb") as file:
            cls.original = file.read()
        cls.build = Build(cls.original, ARGUMENTS.bits, not ARGUMENTS.console)

    def test_the_built_file_passes(self):
        named, said = failed_properties(ARGUMENTS.executable, self.options)
        self.assertEqual(named, set(), "the built file is not clean, so no "
                         f"break proves anything:\n{said}")

    def test_each_property_broken_fails_that_property_alone(self):
        directory = self.enterContext(tempfile.TemporaryDirectory())
        copy = os.path.join(directory, os.path.basename(ARGUMENTS.executable))
        for what, wanted, applies, breaks in CASES:
            if not applies(self.build):
                continue
            with self.subTest(what):
                data = bytearray(self.original)
                breaks(data, self.build)  # fails the case if it cannot
                with open(copy, "wb") as file:
                    file.write(data)
                named, said = failed_properties(copy, self.options)
                self.assertEqual(named, {wanted},
                                 f"the checker said:\n{said}")


class ImportsTest(unittest.TestCase):
    """The DLLs an executable may import: those that come with Windows. A
    run-time DLL of MinGW's is not on a user's Windows, and an executable
    that imports one does not start there."""

    class Imports:
        """What the check reads of a PE file: its imported DLLs' names."""
        def __init__(self, *names):
            self.DIRECTORY_ENTRY_IMPORT = [
                type("Entry", (), {"dll": name.encode()}) for name in names]

    def refused(self, *names):
        said = []
        pe_check.check_imports(self.Imports(*names),
                               lambda prop, found, wanted: said.append((prop, found)))
        return said

    def test_a_mingw_run_time_dll_is_refused(self):
        for name in ("libwinpthread-1.dll", "libgcc_s_dw2-1.dll", "libgcc_s_seh-1.dll",
                     "libstdc++-6.dll", "libssp-0.dll"):
            with self.subTest(name):
                self.assertEqual(self.refused("KERNEL32.dll", name), [("imports", name)])

    def test_windows_own_dlls_pass_in_any_case(self):
        self.assertEqual(self.refused("KERNEL32.dll", "user32.dll", "msvcrt.dll"), [])


if __name__ == "__main__":
    run_tests.main(__doc__, ARGUMENTS, executable="the built executable",
                   bits={"flag": "--bits", "type": int, "choices": (32, 64),
                         "required": True, "help": "its build's bits"},
                   console={"flag": "--console", "action": "store_true",
                            "help": "a console tool, not the program"})
