"""The names in a built ELF file's dynamic section: the libraries it needs,
whatever spelling of the link put them there, and its own soname."""

import mmap
import struct

DT_NEEDED, DT_SONAME = 1, 14
SHT_DYNAMIC = 6

# Per ELF class (32 or 64 bits): where the file header keeps the section
# table's offset (and its format), entry size and count; a section header's
# type, offset, size and link; a dynamic entry's tag and value.
CLASSES = {
    1: dict(offset=(0x20, "I"), entry_size=0x2E, count=0x30, section="4xI8xIII", entry="iI"),
    2: dict(offset=(0x28, "Q"), entry_size=0x3A, count=0x3C, section="4xI16xQQI", entry="qQ"),
}


def dynamic_names(path):
    """(soname or None, [needed library names]); (None, []) for a file with
    no dynamic section."""
    with open(path, "rb") as file, mmap.mmap(file.fileno(), 0, access=mmap.ACCESS_READ) as data:
        if data[:4] != b"\x7fELF" or data[4] not in CLASSES:
            return None, []
        layout = CLASSES[data[4]]
        order = "<" if data[5] == 1 else ">"
        read = lambda format, at: struct.unpack_from(order + format, data, at)
        (table,) = read(layout["offset"][1], layout["offset"][0])
        (entry_size,) = read("H", layout["entry_size"])
        (count,) = read("H", layout["count"])
        sections = [read(layout["section"], table + i * entry_size) for i in range(count)]
        for kind, start, size, link in sections:
            if kind == SHT_DYNAMIC:
                strings = sections[link][1]
                step = struct.calcsize(order + layout["entry"])
                tags = [read(layout["entry"], start + at) for at in range(0, size, step)]
                name = lambda value: data[strings + value:data.find(b"\0", strings + value)].decode()
                soname = next((name(value) for tag, value in tags if tag == DT_SONAME), None)
                return soname, [name(value) for tag, value in tags if tag == DT_NEEDED]
    return None, []
