"""Reads a Windows executable (a PE image) straight from its bytes, for the
checks of what we ship: its headers, imports and relocations, and its
resources: the manifest, the version and the icon. The one reader they all
share, so that no check can read the file differently from another.

    pe = PE(data)
    version_info(pe)["strings"]["ProductVersion"]  # '1.0.0 (commit 1a2b3c4)'
    manifest(pe)                                    # the XML's bytes
    icon_group(pe, "MAINICON")                      # [(16, image bytes), ...]

Anything that cannot be read as what it claims to be raises PEError (or
struct.error where a structure runs past the end of the file).
"""

import struct

IMPORT_DIRECTORY, RESOURCE_DIRECTORY, RELOCATION_DIRECTORY = 1, 2, 5
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
# Windows reads an .exe's manifest from this ID alone.
CREATEPROCESS_MANIFEST_RESOURCE_ID = 1
VS_VERSION_INFO = 1
VS_FIXEDFILEINFO_SIGNATURE = 0xFEEF04BD
PE32 = 0x10B

# In a resource directory entry, the high bit marks a name given as text (in
# the name field) or a subdirectory (in the target field).
HIGH_BIT = 0x80000000


class PEError(Exception):
    """The file, or one of its directories, cannot be read as a PE image."""


class PE:
    """The parts of a PE image the checks read, straight from its bytes."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise PEError("no MZ header")
        self.header = self.u32(0x3C)
        if data[self.header:self.header + 4] != b"PE\0\0":
            raise PEError("no PE signature")
        (self.machine, section_count, self.time_stamp, _, _, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data,
                                                    self.header + 4)
        optional = self.header + 24
        self.magic = self.u16(optional)
        # Up to here PE32 and PE32+ agree; the data directories move with the
        # size of the image base.
        self.subsystem_version = struct.unpack_from("<HH", data, optional + 48)
        self.subsystem, self.dll_characteristics = struct.unpack_from(
            "<HH", data, optional + 68)
        self.headers_size = self.u32(optional + 60)
        directories = optional + (96 if self.magic == PE32 else 112)
        count = self.u32(directories - 4)
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i)
                            for i in range(min(count, 16))]
        self.sections = []
        table = optional + optional_size
        for i in range(section_count):
            name, virtual_size, address, raw_size, raw = struct.unpack_from(
                "<8sIIII", data, table + 40 * i)
            self.sections.append((name.rstrip(b"\0").decode("latin-1"),
                                  address, virtual_size, raw, raw_size))

    def u16(self, at):
        return struct.unpack_from("<H", self.data, at)[0]

    def u32(self, at):
        return struct.unpack_from("<I", self.data, at)[0]

    def directory(self, index):
        """(RVA, size) of a data directory; (0, 0) where the image has none."""
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def offset(self, rva):
        for name, address, virtual_size, raw, raw_size in self.sections:
            if address <= rva < address + max(virtual_size, raw_size):
                if rva - address >= raw_size:
                    raise PEError(f"RVA {rva:#x} is past the file bytes of {name}")
                return raw + rva - address
        if rva < self.headers_size:
            return rva
        raise PEError(f"RVA {rva:#x} is in no section")

    def string(self, rva):
        at = self.offset(rva)
        end = self.data.index(b"\0", at)
        return self.data[at:end].decode("latin-1")

    def imports(self):
        """(DLL name, file offset of the name) of each imported DLL."""
        rva, size = self.directory(IMPORT_DIRECTORY)
        found = []
        if not size:
            return found
        at = self.offset(rva)
        while True:
            descriptor = struct.unpack_from("<5I", self.data, at)
            if not any(descriptor):
                return found
            found.append((self.string(descriptor[3]), self.offset(descriptor[3])))
            at += 20

    def relocation_count(self):
        """The base relocations the loader would apply, padding not counted."""
        rva, size = self.directory(RELOCATION_DIRECTORY)
        if not size:
            return 0
        at = self.offset(rva)
        end, count = at + size, 0
        while at + 8 <= end:
            block_size = self.u32(at + 4)
            if block_size < 8:
                raise PEError(f"a relocation block of {block_size} bytes")
            entries = struct.unpack_from(f"<{(block_size - 8) // 2}H",
                                         self.data, at + 8)
            count += sum(1 for entry in entries if entry >> 12)
            at += block_size
        return count

    def resource(self, type_id, name):
        """(file offset, size) of a resource in its first language, or None.
        The type is a number; the name a number or a text ("MAINICON")."""
        rva, size = self.directory(RESOURCE_DIRECTORY)
        if not size:
            return None
        root = self.offset(rva)

        def entry_name(field):
            if not field & HIGH_BIT:
                return field
            at = root + (field & ~HIGH_BIT)
            length = self.u16(at)
            return self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")

        def child(directory, wanted):
            named, numbered = struct.unpack_from("<HH", self.data, directory + 12)
            for i in range(named + numbered):
                field, target = struct.unpack_from("<II", self.data,
                                                   directory + 16 + 8 * i)
                if wanted is None or entry_name(field) == wanted:
                    return target
            return None

        directory = root
        for wanted in (type_id, name, None):
            target = child(directory, wanted)
            if target is None:
                return None
            if not target & HIGH_BIT:
                if wanted is not None:
                    raise PEError("a resource where a directory belongs")
                data_rva, data_size = struct.unpack_from("<II", self.data,
                                                         root + target)
                return self.offset(data_rva), data_size
            directory = root + (target & ~HIGH_BIT)
        raise PEError("resource directories nested deeper than three")

    def resource_data(self, type_id, name):
        """A resource's bytes in its first language, or None."""
        place = self.resource(type_id, name)
        if place is None:
            return None
        at, size = place
        if at + size > len(self.data):
            raise PEError(f"resource {type_id}/{name} runs past the end of the file")
        return self.data[at:at + size]


def manifest(pe):
    """The manifest Windows reads when it starts the .exe, or None."""
    return pe.resource_data(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID)


def icon_group(pe, name):
    """[(width, image bytes)] of an icon group, in the group's order; None
    where there is no such group."""
    group = pe.resource_data(RT_GROUP_ICON, name)
    if group is None:
        return None
    count = struct.unpack_from("<HHH", group, 0)[2]
    images = []
    for index in range(count):
        width, _, _, _, _, _, _, icon_id = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * index)
        image = pe.resource_data(RT_ICON, icon_id)
        if image is None:
            raise PEError(f"icon group {name} lists icon {icon_id}, which is missing")
        images.append((width, image))
    return images


def _version_node(data, at):
    """One node of a version resource: (key, value, children, end), where
    value is text for a text node and bytes otherwise."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    if length < 6 or at + length > len(data):
        raise PEError(f"a version node of {length} bytes at {at}")
    end = at + length
    key_end = at + 6
    while struct.unpack_from("<H", data, key_end)[0]:
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    if kind == 1:  # text, its length counted in characters, with its NUL
        value = data[value_at:value_at + 2 * value_length].decode(
            "utf-16-le").rstrip("\0")
        value_end = value_at + 2 * value_length
    else:
        value = data[value_at:value_at + value_length]
        value_end = value_at + value_length
    children = []
    child = (value_end + 3) & ~3
    while child < end:
        node = _version_node(data, child)
        children.append(node)
        child = (node[3] + 3) & ~3
    return key, value, children, end


def _four_numbers(most, least):
    return (most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF)


def version_info(pe):
    """The version resource, or None: {"file_version": (a, b, c, d) and
    "product_version" from the fixed part (what Windows compares), "strings":
    {name: text} of the first string table (what Explorer shows),
    "string_table": that table's language and code page ("040904b0")}."""
    data = pe.resource_data(RT_VERSION, VS_VERSION_INFO)
    if data is None:
        return None
    key, fixed, children, _ = _version_node(data, 0)
    if key != "VS_VERSION_INFO":
        raise PEError(f"a version resource keyed {key!r}")
    if len(fixed) < 52 or struct.unpack_from("<I", fixed, 0)[0] != VS_FIXEDFILEINFO_SIGNATURE:
        raise PEError("a version resource without its fixed part")
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", fixed, 8)
    info = {"file_version": _four_numbers(file_ms, file_ls),
            "product_version": _four_numbers(product_ms, product_ls),
            "strings": {}, "string_table": None}
    for child_key, _, tables, _ in children:
        if child_key == "StringFileInfo" and tables:
            table_key, _, strings, _ = tables[0]
            info["string_table"] = table_key
            info["strings"] = {name: value for name, value, _, _ in strings}
    return info
