#!/usr/bin/env python3
"""Writes an icon file (.ico) from a text picture.

Usage: make_icon.py PICTURE OUTPUT

The picture is one or more images, each a line "size N" followed by N
rows of N pixels: a hexadecimal digit is one of the 16 standard colours,
'.' a transparent pixel.  Lines starting with '#' are comments.  Every
image is written with 4 bits per pixel, its colour table, its pixels and
its transparency mask, as the platform's icon files hold them.
"""
import struct
import sys

# The 16 standard colours, as red, green, blue.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
    (0, 255, 255), (255, 255, 255),
]


def fail(message):
    sys.stderr.write("make_icon: %s\n" % message)
    sys.exit(1)


def read_images(path):
    images = []
    with open(path) as f:
        lines = [line.rstrip("\n") for line in f if not line.startswith("#") and line.strip()]
    i = 0
    while i < len(lines):
        words = lines[i].split()
        if len(words) != 2 or words[0] != "size" or not words[1].isdigit():
            fail("%s: expected \"size N\", found %r" % (path, lines[i]))
        n = int(words[1])
        if n < 1 or n > 256:
            fail("%s: a size from 1 to 256" % path)
        rows = lines[i + 1:i + 1 + n]
        if len(rows) != n or any(len(r) != n for r in rows):
            fail("%s: image of size %d needs %d rows of %d pixels" % (path, n, n, n))
        for r in rows:
            for c in r:
                if c != "." and c not in "0123456789ABCDEFabcdef":
                    fail("%s: unknown pixel %r" % (path, c))
        images.append((n, rows))
        i += 1 + n
    if not images:
        fail("%s: no image" % path)
    return images


def image_bytes(n, rows):
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 4, 0, 0, 0, 0, 16, 0)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    pixel_stride = ((n * 4 + 31) // 32) * 4
    mask_stride = ((n + 31) // 32) * 4
    pixels = b""
    mask = b""
    for row in reversed(rows):  # bottom-up
        nibbles = [0 if c == "." else int(c, 16) for c in row]
        line = bytearray(pixel_stride)
        for x, v in enumerate(nibbles):
            line[x // 2] |= v << (4 if x % 2 == 0 else 0)
        pixels += bytes(line)
        bits = bytearray(mask_stride)
        for x, c in enumerate(row):
            if c == ".":
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colours + pixels + mask


def main():
    if len(sys.argv) != 3:
        fail("usage: make_icon.py PICTURE OUTPUT")
    images = read_images(sys.argv[1])
    datas = [image_bytes(n, rows) for (n, rows) in images]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (n, _), data in zip(images, datas):
        size = n if n < 256 else 0
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    out += b"".join(datas)
    with open(sys.argv[2], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
