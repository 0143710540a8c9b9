#!/usr/bin/python3
"""Writes the program's .ico from its 32 x 32 XPM picture.

    icon_from_xpm.py kelvaron.xpm kelvaron.ico

The icon holds the sizes Windows asks for at 100 to 200 % (the small icon
16, 20, 24, 32; the large one 32, 40, 48, 64; the shell's views up to 256),
each a 32-bit image, without scaling a picture itself, which would blur the
pixel art (the Linux build makes its sizes the same way,
shell/resources/icon_sizes.cpp):

- 32: the picture;
- 64 and 256 (a PNG): whole-number enlargements, each pixel a square block;
- 16: the picture halved, each 2 x 2 block taking the colour of the picture
  that is rarest among its opaque pixels: the details (the hands, the marks,
  the heart) are the rare colours, and a halving by majority would drop the
  one-pixel lines; a block is transparent only where all four are;
- 20 and 24, 40 and 48: the 16 and the 32 stretched by 1.25 and 1.5, by
  showing some of their pixels twice, spread evenly from the edges in and
  mirrored about the middle so that the picture's symmetry holds. No pixel
  is blended: each shows one pixel of the art, a square of 1 or 2.
"""

import re
import struct
import sys
import zlib

# Every size of the icon, the last one a PNG.
WINDOWS_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)


def read_xpm(path):
    """Width, height and rows of (r, g, b, a) from an XPM in C syntax."""
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="ascii").read())
    width, height, ncolours, cpp = (int(v) for v in strings[0].split()[:4])
    colours = {}
    for line in strings[1:1 + ncolours]:
        key, fields = line[:cpp], line[cpp:].split()
        value = fields[fields.index("c") + 1]
        colours[key] = (0, 0, 0, 0) if value.lower() == "none" else (
            int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16), 255)
    rows = []
    for line in strings[1 + ncolours:1 + ncolours + height]:
        rows.append([colours[line[i * cpp:(i + 1) * cpp]] for i in range(width)])
    return width, height, rows


def enlarge(rows, factor):
    return [[pixel for pixel in row for _ in range(factor)] for row in rows for _ in range(factor)]


def halve(rows):
    """The picture at half its size: each 2 x 2 block takes its rarest opaque colour, or is transparent."""
    count = {}
    for row in rows:
        for pixel in row:
            count[pixel] = count.get(pixel, 0) + 1
    halved = []
    for y in range(0, len(rows), 2):
        line = []
        for x in range(0, len(rows[y]), 2):
            opaque = [p for p in (rows[y][x], rows[y][x + 1], rows[y + 1][x], rows[y + 1][x + 1]) if p[3]]
            line.append(min(opaque, key=lambda p: (count[p], p)) if opaque else (0, 0, 0, 0))
        halved.append(line)
    return halved


def stretch_map(size, target):
    """For each of the `target` places, the pixel of `size` it shows: pixel i of the left half
    ceil((i + 1) r) - ceil(i r) places wide, r = target / size, the right half mirroring it.
    `size` and `target` are even, size <= target."""
    half, target_half = size // 2, target // 2
    widths = [-(-(i + 1) * target_half // half) - -(-i * target_half // half) for i in range(half)]
    widths += widths[::-1]
    return [i for i, width in enumerate(widths) for _ in range(width)]


def stretch(rows, target):
    places = stretch_map(len(rows), target)
    return [[rows[y][x] for x in places] for y in places]


def picture(rows, size):
    """The 32 x 32 picture `rows` at `size` pixels: an even size from 16 to 62, or a multiple of 32."""
    if size % 32 == 0:
        return enlarge(rows, size // 32)
    base = halve(rows) if size < 32 else rows
    return base if size == len(base) else stretch(base, size)


def mask_rows(rows):
    """The AND mask, bottom-up, 1 where transparent, rows padded to 32 bits."""
    out = b""
    for row in reversed(rows):
        bits = "".join("1" if a == 0 else "0" for (_, _, _, a) in row)
        bits += "0" * (-len(bits) % 32)
        out += int(bits, 2).to_bytes(len(bits) // 8, "big")
    return out


def bitmap_header(width, height, bits, palette_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0, 0, 0, 0, palette_size, 0)


def true_colour(rows):
    size = len(rows)
    pixels = b"".join(struct.pack("<BBBB", b, g, r, a) for row in reversed(rows) for (r, g, b, a) in row)
    return bitmap_header(size, size, 32, 0) + pixels + mask_rows(rows), 0, 32


def png(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    return data, 0, 32


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: icon_from_xpm.py PICTURE.xpm OUTPUT.ico")
    width, height, rows = read_xpm(sys.argv[1])
    if (width, height) != (32, 32):
        raise SystemExit("icon_from_xpm: the picture must be 32 x 32")
    images = [(size, true_colour(picture(rows, size))) for size in WINDOWS_SIZES[:-1]]
    images.append((256, png(picture(rows, 256))))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, (data, colours, bits) in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, (data, _, _) in images)
    with open(sys.argv[2], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
