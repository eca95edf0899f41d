"""The resources of a Windows executable that the checks read, found in a
pefile.PE (pefile reads the headers, imports, relocations and the version
resource itself): the manifest Windows reads when it starts an .exe, and an
icon group's images.

    pe = pefile.PE(path)
    manifest(pe)                # the XML's bytes, or None
    icon_group(pe, "MAINICON")  # [(16, image bytes), ...], or None

A resource that cannot be read as what it claims to be raises ResourceError.
"""

import struct

import pefile

RT_ICON, RT_GROUP_ICON, RT_MANIFEST = (
    pefile.RESOURCE_TYPE[name] for name in ("RT_ICON", "RT_GROUP_ICON", "RT_MANIFEST"))
# Windows reads an .exe's manifest from this ID alone.
CREATEPROCESS_MANIFEST_RESOURCE_ID = 1


class ResourceError(ValueError):
    """A resource that cannot be read as what it claims to be."""


def _entry(entries, wanted):
    """The entry named `wanted` (a number, or a text such as "MAINICON"); the
    first one where `wanted` is None."""
    for entry in entries:
        name = entry.id if entry.name is None else str(entry.name)
        if wanted is None or name == wanted:
            return entry
    return None


def resource_entry(pe, type_id, name):
    """The data entry of a resource in its first language (its RVA in
    OffsetToData, its Size), or None."""
    root = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    entries = root.entries if root else []
    for wanted in (type_id, name):
        entry = _entry(entries, wanted)
        if entry is None or not hasattr(entry, "directory"):
            return None
        entries = entry.directory.entries
    language = _entry(entries, None)
    if language is None or not hasattr(language, "data"):
        raise ResourceError(f"resource {type_id}/{name} has no data")
    return language.data.struct


def resource_data(pe, type_id, name):
    """A resource's bytes in its first language, or None."""
    entry = resource_entry(pe, type_id, name)
    if entry is None:
        return None
    data = pe.get_data(entry.OffsetToData, entry.Size)
    if len(data) != entry.Size:
        raise ResourceError(f"resource {type_id}/{name} runs past the end of the file")
    return data


def manifest(pe):
    """The manifest Windows reads when it starts the .exe, or None."""
    return resource_data(pe, RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID)


def icon_group(pe, name):
    """[(width, image bytes)] of an icon group, in the group's order; None
    where there is no such group."""
    group = resource_data(pe, RT_GROUP_ICON, name)
    if group is None:
        return None
    count = struct.unpack_from("<HHH", group, 0)[2]
    images = []
    for index in range(count):
        width, _, _, _, _, _, _, icon_id = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * index)
        image = resource_data(pe, RT_ICON, icon_id)
        if image is None:
            raise ResourceError(f"icon group {name} lists icon {icon_id}, which is missing")
        images.append((width, image))
    return images
