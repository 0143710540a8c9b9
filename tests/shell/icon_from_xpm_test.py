#!/usr/bin/python3
"""The Windows icon made from the XPM shows the XPM's pixels at every size.

    icon_from_xpm_test.py GENERATOR PICTURE.xpm

Decodes each image of the .ico the generator writes (the 4-bit and the 32-bit
bitmaps with their AND masks, the PNG) and compares it pixel for pixel with
the picture enlarged by whole numbers.
"""

import importlib
import os
import struct
import sys
import tempfile
import zlib


def load(path):
    sys.path.insert(0, os.path.dirname(os.path.abspath(path)))
    return importlib.import_module(os.path.splitext(os.path.basename(path))[0])


def mask_bit(data, offset, size, x, y):
    stride = (size + 31) // 32 * 4
    row = offset + (size - 1 - y) * stride
    return data[row + x // 8] >> (7 - x % 8) & 1


def decode_bitmap(data):
    (_, width, height2, _, bits, _, _, _, _, palette_size, _) = struct.unpack_from("<IiiHHIIiiII", data)
    size = width
    assert height2 == 2 * size, "height must count the mask"
    offset = 40
    palette = []
    for i in range(palette_size or (1 << bits if bits <= 8 else 0)):
        b, g, r, _ = data[offset + 4 * i:offset + 4 * i + 4]
        palette.append((r, g, b))
    offset += 4 * len(palette)
    stride = (size * bits + 31) // 32 * 4
    mask_offset = offset + stride * size
    rows = []
    for y in range(size):
        row = offset + (size - 1 - y) * stride
        pixels = []
        for x in range(size):
            transparent = mask_bit(data, mask_offset, size, x, y)
            if bits == 4:
                nibble = data[row + x // 2] >> (4 if x % 2 == 0 else 0) & 15
                r, g, b = palette[nibble]
            else:
                b, g, r, a = data[row + 4 * x:row + 4 * x + 4]
                assert a == (0 if transparent else 255), (x, y)
            pixels.append((0, 0, 0, 0) if transparent else (r, g, b, 255))
        rows.append(pixels)
    return bits, rows


def decode_png(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, size = 8, b"", 0
    while pos < len(data):
        (length,) = struct.unpack_from(">I", data, pos)
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            size, _, depth, colour_type = struct.unpack_from(">IIBB", body)
            assert (depth, colour_type) == (8, 6)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    rows = []
    for y in range(size):
        line = raw[y * (1 + 4 * size):(y + 1) * (1 + 4 * size)]
        assert line[0] == 0, "unfiltered rows"
        rows.append([tuple(line[1 + 4 * x:5 + 4 * x]) for x in range(size)])
    return 32, [[(0, 0, 0, 0) if p[3] == 0 else p for p in row] for row in rows]


def main():
    generator, picture = sys.argv[1], sys.argv[2]
    module = load(generator)
    _, _, xpm = module.read_xpm(picture)
    with tempfile.TemporaryDirectory() as folder:
        icon = os.path.join(folder, "kelvaron.ico")
        sys.argv = [generator, picture, icon]
        module.main()
        data = open(icon, "rb").read()
    reserved, kind, count = struct.unpack_from("<HHH", data)
    assert (reserved, kind) == (0, 1)
    seen = []
    for i in range(count):
        w, h, colours, _, planes, bits, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        size = w or 256
        image = data[offset:offset + length]
        decoded_bits, rows = decode_png(image) if image[:4] == b"\x89PNG" else decode_bitmap(image)
        assert decoded_bits == bits and planes == 1 and len(rows) == size, (size, bits)
        factor = size // 32
        expected = [[xpm[y // factor][x // factor] for x in range(size)] for y in range(size)]
        assert rows == expected, "image %d x %d differs from the picture" % (size, size)
        seen.append((size, bits, colours))
    assert (32, 4, 16) in seen, "a 32 x 32 image with 16 colours"
    assert any(size > 32 for size, _, _ in seen), "larger images for the shell"
    print("icon images:", seen)


if __name__ == "__main__":
    main()
