#!/usr/bin/python3
"""The Windows icon made from the XPM shows the XPM's pixels at every size,
and so does the Linux icon theme.

    icon_from_xpm_test.py GENERATOR PICTURE.xpm [THEME]

Decodes each image of the .ico the generator writes (the 32-bit bitmaps with
their AND masks, the PNG) and checks it against the picture: 32, 64 and 256
pixel for pixel as whole-number enlargements; 16 as a halving that keeps
every colour of the picture and invents none; 20 and 24, 40 and 48 as the 16
and the 32 with every pixel shown as a square of 1 or 2, none blended. With
THEME, the build's icon folder (SIZExSIZE/kelvaron.png), each of the Linux
sizes there is checked to be the generator's picture at that size, pixel for
pixel: the two builds show the same icon.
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


def unfilter(raw, size):
    """The rows of a PNG's decompressed RGBA data, each row's filter undone."""
    stride = 4 * size
    rows, previous = [], bytes(stride)
    for y in range(size):
        kind, line = raw[y * (1 + stride)], bytearray(raw[y * (1 + stride) + 1:(y + 1) * (1 + stride)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up, up_left = previous[i], previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                estimate = left + up - up_left
                nearest = min((abs(estimate - left), 0, left), (abs(estimate - up), 1, up),
                              (abs(estimate - up_left), 2, up_left))[2]
                line[i] = (line[i] + nearest) & 255
            else:
                assert kind == 0, f"filter {kind}"
        rows.append([tuple(line[4 * x:4 * x + 4]) for x in range(size)])
        previous = bytes(line)
    return rows


def decode_png(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, size = 8, b"", 0
    while pos < len(data):
        (length,) = struct.unpack_from(">I", data, pos)
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            size, _, depth, colour_type, _, _, interlace = struct.unpack_from(">IIBBBBB", body)
            assert (depth, colour_type, interlace) == (8, 6, 0), "8-bit RGBA, not interlaced"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    rows = unfilter(zlib.decompress(idat), size)
    return 32, [[(0, 0, 0, 0) if p[3] == 0 else p for p in row] for row in rows]


def check_halved(rows, picture):
    """Each pixel of `rows` is an opaque colour of its 2 x 2 block of `picture`, transparent only
    where the whole block is, and every colour of the picture shows (its details are not averaged away)."""
    for y, row in enumerate(rows):
        for x, pixel in enumerate(row):
            block = [picture[2 * y + dy][2 * x + dx] for dy in (0, 1) for dx in (0, 1)]
            opaque = [p for p in block if p[3]]
            assert pixel in opaque if opaque else pixel == (0, 0, 0, 0), (x, y, pixel, block)
    colours = {p for row in picture for p in row}
    shown = {p for row in rows for p in row}
    assert colours == shown, "colours lost at 16: %s" % (colours - shown)


def check_stretched(rows, source, places, target):
    """`rows` shows each pixel of `source` as a square of 1 or 2 pixels, in order: `places` (the
    generator's map from a place to the source pixel it shows) runs through every source pixel
    once or twice, mirrored about the middle."""
    size = len(source)
    assert len(places) == len(rows) == target, (len(places), len(rows), target)
    assert sorted(places) == places and set(places) == set(range(size)), places
    assert all(places.count(i) in (1, 2) for i in range(size)), places
    assert all(places[k] + places[-1 - k] == size - 1 for k in range(len(places))), "not mirrored"
    assert rows == [[source[y][x] for x in places] for y in places], "%d x %d differs" % (len(rows), len(rows))


def check_theme(module, xpm, theme):
    """Each Linux icon size in `theme` is the generator's picture at that size."""
    sizes = sorted(int(name.split("x")[0]) for name in os.listdir(theme))
    assert sizes == [16, 22, 24, 32, 48, 64, 128, 256], "the Linux sizes: %s" % sizes
    for size in sizes:
        with open(os.path.join(theme, f"{size}x{size}", "kelvaron.png"), "rb") as image:
            _, rows = decode_png(image.read())
        assert rows == module.picture(xpm, size), "the Linux icon at %d differs from the Windows picture" % size
    print("Linux icon sizes:", sizes)


def main():
    generator, picture = sys.argv[1], sys.argv[2]
    theme = sys.argv[3] if len(sys.argv) > 3 else None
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
    images = {}
    for i in range(count):
        w, h, colours, _, planes, bits, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        size = w or 256
        image = data[offset:offset + length]
        decoded_bits, rows = decode_png(image) if image[:4] == b"\x89PNG" else decode_bitmap(image)
        assert decoded_bits == bits and planes == 1 and len(rows) == size, (size, bits)
        if size % 32 == 0:
            factor = size // 32
            expected = [[xpm[y // factor][x // factor] for x in range(size)] for y in range(size)]
            assert rows == expected, "image %d x %d differs from the picture" % (size, size)
        images[size] = rows
        seen.append((size, bits, colours))
    sizes = sorted(size for size, _, _ in seen)
    assert sizes == [16, 20, 24, 32, 40, 48, 64, 256], "Windows' sizes, each once: %s" % sizes
    assert all(bits == 32 and colours == 0 for _, bits, colours in seen), "all 32-bit: %s" % seen
    check_halved(images[16], xpm)
    for target, source in ((20, 16), (24, 16), (40, 32), (48, 32)):
        check_stretched(images[target], images[source], module.stretch_map(source, target), target)
    print("icon images:", seen)
    if theme:
        check_theme(module, xpm, theme)

if __name__ == "__main__":
    main()
