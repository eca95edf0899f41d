#!/usr/bin/env python3
"""Fails unless a built Windows executable is what we mean to ship: the
machine and header layout of its build, the Windows GUI subsystem for
Windows 7 and later, the loader's security flags, an embedded manifest that
asks for per-monitor DPI, the version 6 common controls and Windows 7 to 11,
and imports from nothing but DLLs that come with Windows.

    pe_check.py EXECUTABLE --bits 32|64 [--console]

--console is for the console tools we build but do not ship: the subsystem
is then the console's, and its version and the manifest are not checked.

Reads the file through pefile, so it runs wherever Python does. Each
property that is not as expected is one line on stderr; the exit status is
then 1.
"""

import argparse
import struct
import sys
import xml.etree.ElementTree as ET

import pefile

from pe_resources import CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST, manifest

SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll",
               "advapi32.dll", "shell32.dll", "ole32.dll", "uxtheme.dll",
               "msvcrt.dll"}

MACHINES = {32: 0x14C, 64: 0x8664}
MACHINE_NAMES = {0x14C: "i386", 0x8664: "AMD64"}
MAGICS = {32: 0x10B, 64: 0x20B}
MAGIC_NAMES = {0x10B: "PE32", 0x20B: "PE32+"}
SUBSYSTEMS = {2: "Windows GUI", 3: "Windows console"}
GUI, CONSOLE = 2, 3
# The oldest Windows we support. Windows refuses an executable that asks for a
# newer one than itself, and gives one that asks for an older one the
# compatibility behaviour of that older one.
WINDOWS_7 = (6, 1)

# (property, the header and its flag as pefile names them, wanted in the
# 32-bit build, in the 64-bit); None where the flag means nothing for that
# build.
FLAGS = [
    # Data is never run as code.
    ("NX compatible", "OPTIONAL_HEADER", "IMAGE_DLLCHARACTERISTICS_NX_COMPAT",
     True, True),
    # ASLR: the image loads at a different address each time.
    ("dynamic base", "OPTIONAL_HEADER", "IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE",
     True, True),
    # ASLR over the whole 64-bit address space, not only its low 4 GB.
    ("high-entropy VA", "OPTIONAL_HEADER",
     "IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA", None, True),
    # Off on purpose: the program needs a few megabytes, and addresses above
    # 2 GB would expose any pointer compared as a signed number.
    ("large address aware", "FILE_HEADER", "IMAGE_FILE_LARGE_ADDRESS_AWARE",
     False, None),
]

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
WINDOWS_SETTINGS = f"{ASM_V3}application/{ASM_V3}windowsSettings/"
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}
COMMON_CONTROLS = "Microsoft.Windows.Common-Controls"
# Version 6 is the themed one; Windows finds it only by its full identity.
COMMON_CONTROLS_WANTED = {"version": "6.0.0.0",
                          "publicKeyToken": "6595b64144ccf1df"}


def check_headers(pe, bits, gui, fail):
    """Whether the rest of the file can be read in the layout of its build."""
    machine, optional = pe.FILE_HEADER.Machine, pe.OPTIONAL_HEADER
    if machine != MACHINES[bits]:
        fail("machine", f"{machine:#x} ({MACHINE_NAMES.get(machine, '?')})",
             f"{MACHINES[bits]:#x} ({MACHINE_NAMES[MACHINES[bits]]})")
    if optional.Magic != MAGICS[bits]:
        fail("optional header magic",
             f"{optional.Magic:#x} ({MAGIC_NAMES.get(optional.Magic, '?')})",
             f"{MAGICS[bits]:#x} ({MAGIC_NAMES[MAGICS[bits]]}); nothing further "
             "checked, as the rest of the headers is laid out by it")
        return False
    subsystem = GUI if gui else CONSOLE
    if optional.Subsystem != subsystem:
        fail("subsystem",
             f"{optional.Subsystem} ({SUBSYSTEMS.get(optional.Subsystem, '?')})",
             f"{subsystem} ({SUBSYSTEMS[subsystem]})")
    version = (optional.MajorSubsystemVersion, optional.MinorSubsystemVersion)
    if gui and version != WINDOWS_7:
        fail("subsystem version", "%d.%d" % version, "%d.%d (Windows 7)" % WINDOWS_7)
    for name, header, flag, *wanted in FLAGS:
        wanted = wanted[bits == 64]
        found = getattr(getattr(pe, header), flag)
        if wanted is not None and found != wanted:
            fail(name, "set" if found else "clear", "set" if wanted else "clear")
    return True


def check_relocations(pe, fail):
    # An image that declares dynamic base but cannot be moved is loaded at its
    # preferred address or not at all: the flag would promise ASLR in vain.
    if not pe.OPTIONAL_HEADER.IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE:
        return
    if pe.FILE_HEADER.IMAGE_FILE_RELOCS_STRIPPED:
        fail("relocations", "the relocations-stripped flag set",
             "relocations kept, as dynamic base is declared")
    # Padding entries move nothing.
    padding = pefile.RELOCATION_TYPE["IMAGE_REL_BASED_ABSOLUTE"]
    count = sum(1 for block in getattr(pe, "DIRECTORY_ENTRY_BASERELOC", [])
                for entry in block.entries if entry.type != padding)
    if not count:
        fail("relocations", "no base relocations",
             "some, as dynamic base is declared")


def check_imports(pe, fail):
    names = [entry.dll.decode("latin-1")
             for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])]
    if not names:
        fail("imports", "no imported DLL at all", "kernel32.dll among others")
    for name in names:
        if name.lower() not in SYSTEM_DLLS:
            fail("imports", name, "only DLLs that come with Windows: "
                 + " ".join(sorted(SYSTEM_DLLS)))


def check_manifest(pe, fail):
    document = manifest(pe)
    if document is None:
        fail("manifest", "none", f"resource type {RT_MANIFEST} (RT_MANIFEST), "
             f"ID {CREATEPROCESS_MANIFEST_RESOURCE_ID}")
        return
    try:
        root = ET.fromstring(document)
    except ET.ParseError as error:
        fail("manifest", f"XML that does not parse ({error})", "a manifest")
        return

    def text(path):
        node = root.find(path)
        return None if node is None else (node.text or "").strip()

    # Windows takes the first value it knows: PerMonitorV2 must lead.
    awareness = text(WINDOWS_SETTINGS + SETTINGS_2016 + "dpiAwareness")
    if awareness is None or awareness.split(",")[0].strip() != "PerMonitorV2":
        fail("manifest dpiAwareness", repr(awareness), "a list led by PerMonitorV2")
    # What Windows 8.1 to 10 1511 read instead: "/pm" makes it per-monitor.
    aware = text(WINDOWS_SETTINGS + SETTINGS_2005 + "dpiAware")
    if aware != "true/pm":
        fail("manifest dpiAware", repr(aware), "'true/pm'")

    identities = root.findall(f"{ASM_V1}dependency/{ASM_V1}dependentAssembly/"
                              f"{ASM_V1}assemblyIdentity")
    def described(identity):
        return ", ".join(f"{key} {identity.get(key)}"
                         for key in COMMON_CONTROLS_WANTED)

    controls = [described(identity) for identity in identities
                if identity.get("name") == COMMON_CONTROLS]
    wanted = described(COMMON_CONTROLS_WANTED)
    if controls != [wanted]:
        fail("manifest common controls",
             f"{COMMON_CONTROLS} {'; '.join(controls) or 'not a dependency'}",
             f"{COMMON_CONTROLS} {wanted}")

    listed = {node.get("Id", "").lower() for node in root.findall(
        f"{COMPATIBILITY}compatibility/{COMPATIBILITY}application/"
        f"{COMPATIBILITY}supportedOS")}
    missing = [f"{name} {guid}" for guid, name in SUPPORTED_OS.items()
               if guid not in listed]
    if missing:
        fail("manifest supportedOS", "no " + ", no ".join(missing),
             "Windows 7, 8, 8.1, 10 and 11 all listed")


def check(path, bits, gui):
    """The failures, each a line naming the file and the property."""
    failures = []

    def fail(name, found, expected):
        failures.append(f"{path}: {name}: found {found}, expected {expected}")

    try:
        pe = pefile.PE(path, fast_load=True)
    except pefile.PEFormatError as error:
        fail("PE headers", f"unreadable ones ({error})", "a PE image")
        return failures
    if not check_headers(pe, bits, gui, fail):
        return failures
    # A directory that cannot be walked fails its own property; the others
    # are still checked.
    walks = [("relocations", "IMAGE_DIRECTORY_ENTRY_BASERELOC", check_relocations),
             ("imports", "IMAGE_DIRECTORY_ENTRY_IMPORT", check_imports)]
    if gui:
        walks.append(("manifest", "IMAGE_DIRECTORY_ENTRY_RESOURCE", check_manifest))
    for name, directory, walk in walks:
        try:
            pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY[directory]])
            walk(pe, fail)
        except (pefile.PEFormatError, struct.error, ValueError) as error:
            fail(name, f"a directory that cannot be read ({error})", "a readable one")
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("executable")
    parser.add_argument("--bits", type=int, choices=(32, 64), required=True)
    parser.add_argument("--console", action="store_true")
    arguments = parser.parse_args()
    failures = check(arguments.executable, arguments.bits, not arguments.console)
    for failure in failures:
        print(failure, file=sys.stderr)
    if failures:
        return 1
    print(f"{arguments.executable}: as expected for a {arguments.bits}-bit "
          f"{'console tool' if arguments.console else 'Windows program'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
