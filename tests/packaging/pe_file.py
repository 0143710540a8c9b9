"""What the release checks read from a Windows PE file (an .exe): the
header's time stamp and checksum, the resources, the version resource and
the icon group.
"""

import struct

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16


class PeFile:
    def __init__(self, data: bytes):
        if data[:2] != b"MZ":
            raise ValueError("not a PE file: no MZ header")
        self.data = data
        self.header = struct.unpack_from("<I", data, 0x3C)[0]  # "PE\0\0"
        if data[self.header:self.header + 4] != b"PE\0\0":
            raise ValueError("not a PE file: no PE signature")
        coff = self.header + 4
        section_count, = struct.unpack_from("<H", data, coff + 2)
        self.timestamp, = struct.unpack_from("<I", data, coff + 4)
        optional_size, = struct.unpack_from("<H", data, coff + 16)
        self.optional = coff + 20
        magic, = struct.unpack_from("<H", data, self.optional)
        # The oldest Windows the file runs on: (major, minor) of the
        # operating system and of the subsystem.
        self.os_version = struct.unpack_from("<HH", data, self.optional + 40)
        self.subsystem_version = struct.unpack_from("<HH", data, self.optional + 48)
        self.checksum_offset = self.optional + 64
        self.checksum, = struct.unpack_from("<I", data, self.checksum_offset)
        directories = self.optional + (112 if magic == 0x20B else 96)  # PE32+ or PE32
        self.resource_rva, self.resource_size = struct.unpack_from("<II", data, directories + 2 * 8)
        self.security_offset, self.security_size = struct.unpack_from("<II", data, directories + 4 * 8)
        self.sections = []
        for index in range(section_count):
            at = self.optional + optional_size + 40 * index
            virtual_size, rva, raw_size, raw_offset = struct.unpack_from("<IIII", data, at + 8)
            self.sections.append((rva, max(virtual_size, raw_size), raw_offset))

    def offset(self, rva: int) -> int:
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"RVA {rva:#x} is in no section")

    def computed_checksum(self) -> int:
        """The checksum as Windows' CheckSumMappedFile reckons it: a 16-bit
        one's-complement sum of the file's words, the checksum field taken
        as 0, plus the file's length."""
        data = bytearray(self.data)
        data[self.checksum_offset:self.checksum_offset + 4] = b"\0\0\0\0"
        if len(data) % 2:
            data.append(0)
        total = sum(struct.unpack(f"<{len(data) // 2}H", data))
        while total > 0xFFFF:
            total = (total & 0xFFFF) + (total >> 16)
        return total + len(self.data)

    def resources(self):
        """{(type, name, language): bytes}; a name or type given as a
        string is the string, else the number."""
        found = {}
        if not self.resource_rva:
            return found
        base = self.offset(self.resource_rva)

        def label(entry):
            if entry & 0x80000000:
                at = base + (entry & 0x7FFFFFFF)
                length, = struct.unpack_from("<H", self.data, at)
                return self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            return entry

        def walk(at, path):
            named, numbered = struct.unpack_from("<HH", self.data, at + 12)
            for index in range(named + numbered):
                entry, target = struct.unpack_from("<II", self.data, at + 16 + 8 * index)
                if target & 0x80000000:
                    walk(base + (target & 0x7FFFFFFF), path + (label(entry),))
                else:
                    rva, size = struct.unpack_from("<II", self.data, base + target)
                    found[path + (label(entry),)] = self.data[self.offset(rva):self.offset(rva) + size]

        walk(base, ())
        return found

    def version(self):
        """(the fixed file version "a.b.c.d", the fixed product version,
        {string name: value}) from the first version resource."""
        blocks = [data for (kind, *_), data in self.resources().items() if kind == RT_VERSION]
        if not blocks:
            raise ValueError("no version resource")
        strings = {}
        fixed = parse_version_block(blocks[0], strings)

        def dotted(high, low):
            return f"{high >> 16}.{high & 0xFFFF}.{low >> 16}.{low & 0xFFFF}"

        _signature, _struct_version, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
        return dotted(file_ms, file_ls), dotted(product_ms, product_ls), strings

    def icon_images(self):
        """The images of the first icon group, as (width, height, bytes),
        in the group's order; width and height 0 stand for 256."""
        resources = self.resources()
        groups = [data for (kind, *_), data in sorted(resources.items(), key=str) if kind == RT_GROUP_ICON]
        if not groups:
            return []
        icons = {name: data for (kind, name, _), data in resources.items() if kind == RT_ICON}
        group = groups[0]
        count, = struct.unpack_from("<H", group, 4)
        images = []
        for index in range(count):
            width, height, *_, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * index)
            images.append((width, height, icons[icon_id]))
        return images


def parse_version_block(block: bytes, strings: dict, at: int = 0):
    """Walks a VS_VERSIONINFO tree from `at`; puts every string value into
    `strings` and returns the fixed file information's bytes, if any."""
    length, value_length, is_text = struct.unpack_from("<HHH", block, at)
    end = at + length
    key_end = at + 6
    while block[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = block[at + 6:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    fixed = None
    if is_text and value_length:
        strings[key] = block[value_at:value_at + 2 * value_length].decode("utf-16-le").rstrip("\0")
        value_size = 2 * value_length
    else:
        value_size = value_length
        if key == "VS_VERSION_INFO":
            fixed = block[value_at:value_at + value_length]
    child = (value_at + value_size + 3) & ~3
    while child < end:
        child_length, = struct.unpack_from("<H", block, child)
        if child_length == 0:
            break
        found = parse_version_block(block, strings, child)
        fixed = fixed or found
        child = (child + child_length + 3) & ~3
    return fixed


def read_ico(path):
    """The images of an .ico file, as (width, height, bytes), in its order."""
    data = open(path, "rb").read()
    count, = struct.unpack_from("<H", data, 4)
    images = []
    for index in range(count):
        width, height, *_, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * index)
        images.append((width, height, data[offset:offset + size]))
    return images
