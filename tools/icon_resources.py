#!/usr/bin/env python3
"""Writes icon and cursor resources for the resource compiler.

Usage: icon_resources.py SPEC OUTDIR

SPEC names the groups, one a line (blank lines and '#' lines are ignored):

    icon   GROUP IMAGE:WIDTHxHEIGHTxBITS:PICTURE ...
    cursor GROUP IMAGE:WIDTHxHEIGHT:PICTURE:HOTX,HOTY ...

GROUP is a resource ordinal or name, IMAGE an ordinal: each image becomes an
RT_ICON (3) or RT_CURSOR (1) resource of its own, and the group an
RT_GROUP_ICON (14) or RT_GROUP_CURSOR (12) directory of its images, in the
platform's documented layouts.  BITS is 1, 4, 8, 24 or 32.  Icons are
device-independent bitmaps of that depth (a palette for 1, 4 and 8 bits,
alpha for 32) with their AND mask; cursors are monochrome.  PICTURE is one
of the drawings below, made at any size.

OUTDIR receives one file per resource and resources.txt, a script of
`file` statements for them (paths relative to OUTDIR).
"""

import math
import os
import struct
import sys

# ---- drawings ---------------------------------------------------------------
# An icon drawing maps (u, v) in [0, 1) x [0, 1), the centre of a pixel, to
# an (r, g, b, a) colour.  A cursor drawing gives the shape's inside at a
# pixel of a 32 x 32 grid; the shape is white with a black outline.

GLYPHS = {
    '?': ["01110", "10001", "00001", "00010", "00100", "00000", "00100"],
    '!': ["00100", "00100", "00100", "00100", "00100", "00000", "00100"],
    'i': ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
}


def glyph_at(ch, u, v, box):
    """Whether (u, v) falls on glyph `ch` drawn into box (u0, v0, u1, v1)."""
    u0, v0, u1, v1 = box
    if not (u0 <= u < u1 and v0 <= v < v1):
        return False
    rows = GLYPHS[ch]
    col = int((u - u0) / (u1 - u0) * 5)
    row = int((v - v0) / (v1 - v0) * 7)
    return rows[row][col] == '1'


def circle(u, v, r):
    return (u - 0.5) ** 2 + (v - 0.5) ** 2 <= r * r


CLEAR = (0, 0, 0, 0)


def icon_application(u, v):
    if not (0.06 <= u < 0.94 and 0.1 <= v < 0.9):
        return CLEAR
    if u < 0.1 or u >= 0.9 or v < 0.14 or v >= 0.86:
        return (64, 64, 64, 255)
    if v < 0.3:
        return (10, 36, 106, 255)
    return (255, 255, 255, 255)


def icon_error(u, v):
    if not circle(u, v, 0.47):
        return CLEAR
    if not circle(u, v, 0.42):
        return (128, 0, 0, 255)
    if circle(u, v, 0.3) and (abs(u - v) < 0.08 or abs(u + v - 1) < 0.08):
        return (255, 255, 255, 255)
    return (220, 20, 20, 255)


WHITE = (255, 255, 255, 255)


def glyph_disc(ch, box, colour):
    """A drawing of a white glyph on a round disc of `colour`."""
    def draw(u, v):
        if not circle(u, v, 0.47):
            return CLEAR
        return WHITE if glyph_at(ch, u, v, box) else colour
    return draw


icon_question = glyph_disc('?', (0.32, 0.22, 0.68, 0.78), (30, 80, 200, 255))
icon_information = glyph_disc('i', (0.34, 0.2, 0.66, 0.8), (60, 120, 230, 255))


def icon_warning(u, v):
    # A triangle standing on its base.
    half = (v - 0.08) * 0.5
    if not (0.08 <= v < 0.92 and abs(u - 0.5) <= half):
        return CLEAR
    if v >= 0.86 or abs(u - 0.5) > half - 0.07:
        return (0, 0, 0, 255)
    if glyph_at('!', u, v, (0.38, 0.34, 0.62, 0.82)):
        return (0, 0, 0, 255)
    return (250, 210, 0, 255)


def icon_emblem(u, v):
    """The system's emblem: three rings."""
    d = math.hypot(u - 0.5, v - 0.5)
    if d > 0.47:
        return CLEAR
    return [(30, 80, 200, 255), (255, 255, 255, 255)][int(d / 0.1) % 2]


def icon_shield(u, v):
    half = 0.4 if v < 0.55 else 0.4 * max(0.0, 1 - (v - 0.55) / 0.37)
    if not (0.08 <= v < 0.92 and abs(u - 0.5) <= half):
        return CLEAR
    quarter = (u >= 0.5) != (v >= 0.5)
    return (250, 200, 0, 255) if quarter else (30, 80, 200, 255)


def icon_shell(u, v):
    """The test shell's application icon: a white check mark on a blue
    square."""
    if not (0.06 <= u < 0.94 and 0.06 <= v < 0.94):
        return CLEAR
    if (u < 0.12 or u >= 0.88) and (v < 0.12 or v >= 0.88):
        return CLEAR
    # Two strokes, down to the right and then up to the right.
    x, y = u * 16, v * 16
    if (3.5 <= x <= 7.5 and abs((y - 8.5) - (x - 4)) < 1.3) or (6.5 <= x <= 12.5 and abs((y - 11.5) + (x - 7)) < 1.3):
        return WHITE
    if u < 0.12 or u >= 0.88 or v < 0.12 or v >= 0.88:
        return (0, 0, 128, 255)
    return (0, 0, 255, 255)


def icon_bands(u, v):
    """Test drawing: colour bands that survive any palette."""
    colours = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]
    r, g, b = colours[int(u * 5) % 5]
    return (r, g, b, 0 if v >= 0.875 else 255)


ICON_DRAWINGS = {
    'application': icon_application, 'error': icon_error, 'question': icon_question,
    'warning': icon_warning, 'information': icon_information, 'emblem': icon_emblem,
    'shield': icon_shield, 'bands': icon_bands, 'shell': icon_shell,
}


def inside_polygon(x, y, points):
    """Even-odd rule at the centre of pixel (x, y)."""
    px, py = x + 0.5, y + 0.5
    inside = False
    n = len(points)
    for i in range(n):
        x1, y1 = points[i]
        x2, y2 = points[(i + 1) % n]
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def rotated(points, degrees):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return [(16 + (x - 16) * c - (y - 16) * s, 16 + (x - 16) * s + (y - 16) * c) for x, y in points]


ARROW = [(1, 1), (1, 17), (5, 13), (8, 20), (10, 19), (7, 12), (12, 12)]
DOUBLE_ARROW = [(4, 16), (9, 11), (9, 14), (23, 14), (23, 11), (28, 16), (23, 21), (23, 18), (9, 18), (9, 21)]
HOURGLASS = [(10, 4), (22, 4), (22, 6), (17, 16), (22, 26), (22, 28), (10, 28), (10, 26), (15, 16), (10, 6)]


def rect(x, y, x0, y0, x1, y1):
    return x0 <= x < x1 and y0 <= y < y1


def cursor_hand(x, y):
    return (rect(x, y, 11, 2, 15, 16) or rect(x, y, 15, 9, 23, 16) or rect(x, y, 8, 13, 24, 27)
            or rect(x, y, 6, 15, 9, 22))


def small_hourglass(x, y):
    pts = [(p[0] * 0.5 + 13, p[1] * 0.5 + 12) for p in HOURGLASS]
    return inside_polygon(x, y, pts)


CURSOR_DRAWINGS = {
    'arrow': lambda x, y: inside_polygon(x, y, ARROW),
    'ibeam': lambda x, y: rect(x, y, 15, 8, 17, 24) or rect(x, y, 12, 7, 20, 9) or rect(x, y, 12, 23, 20, 25),
    'wait': lambda x, y: inside_polygon(x, y, HOURGLASS),
    'cross': lambda x, y: rect(x, y, 15, 4, 17, 28) or rect(x, y, 4, 15, 28, 17),
    'uparrow': lambda x, y: inside_polygon(x, y, [(16, 2), (24, 10), (19, 10), (19, 28), (13, 28), (13, 10),
                                                  (8, 10)]),
    'sizeall': lambda x, y: inside_polygon(x, y, DOUBLE_ARROW) or inside_polygon(x, y, rotated(DOUBLE_ARROW, 90)),
    'icon': lambda x, y: rect(x, y, 8, 8, 24, 24),
    'sizenwse': lambda x, y: inside_polygon(x, y, rotated(DOUBLE_ARROW, 45)),
    'sizenesw': lambda x, y: inside_polygon(x, y, rotated(DOUBLE_ARROW, -45)),
    'sizewe': lambda x, y: inside_polygon(x, y, DOUBLE_ARROW),
    'sizens': lambda x, y: inside_polygon(x, y, rotated(DOUBLE_ARROW, 90)),
    'no': lambda x, y: ((9 <= math.hypot(x + 0.5 - 16, y + 0.5 - 16) <= 13)
                        or (abs((x + 0.5 - 16) - (y + 0.5 - 16)) < 2 and math.hypot(x + 0.5 - 16, y + 0.5 - 16) < 10)),
    'hand': cursor_hand,
    'appstarting': lambda x, y: inside_polygon(x, y, ARROW) or small_hourglass(x, y),
    'help': lambda x, y: inside_polygon(x, y, ARROW) or glyph_at('?', x + 0.5, y + 0.5, (16, 4, 26, 18)),
}

# ---- encoding ---------------------------------------------------------------

VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
         (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
         (0, 255, 255), (255, 255, 255)]


def palette_for(bits):
    if bits == 1:
        return [(0, 0, 0), (255, 255, 255)]
    if bits == 4:
        return VGA16
    if bits == 8:
        cube = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
        return cube + [(i * 255 // 39, i * 255 // 39, i * 255 // 39) for i in range(40)]
    return []


def nearest(palette, rgb):
    return min(range(len(palette)), key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], rgb)))


def row_bytes(width, bits):
    return (width * bits + 31) // 32 * 4


def pack_rows(rows, width, bits):
    """Rows of pixel values (indexes, or (b, g, r[, a]) tuples), bottom-up."""
    out = bytearray()
    for row in reversed(rows):
        line = bytearray()
        if bits >= 24:
            for px in row:
                line += bytes(px)
        else:
            acc, n = 0, 0
            for px in row:
                acc = (acc << bits) | px
                n += bits
                if n == 8:
                    line.append(acc)
                    acc, n = 0, 0
            if n:
                line.append(acc << (8 - n))
        line += bytes(row_bytes(width, bits) - len(line))
        out += line
    return bytes(out)


def dib_header(width, height, bits, image_size, colours):
    return struct.pack('<IiiHHIIiiII', 40, width, height * 2, 1, bits, 0, image_size, 0, 0, colours, 0)


def icon_image(width, height, bits, drawing):
    pixels = [[drawing((x + 0.5) / width, (y + 0.5) / height) for x in range(width)] for y in range(height)]
    mask = [[1 if p[3] == 0 else 0 for p in row] for row in pixels]
    palette = palette_for(bits)
    if palette:
        xor = [[0 if p[3] == 0 else nearest(palette, p[:3]) for p in row] for row in pixels]
    elif bits == 24:
        xor = [[(0, 0, 0) if p[3] == 0 else (p[2], p[1], p[0]) for p in row] for row in pixels]
    else:
        xor = [[(p[2], p[1], p[0], p[3]) for p in row] for row in pixels]
    xor_bytes = pack_rows(xor, width, bits)
    and_bytes = pack_rows(mask, width, 1)
    table = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette)
    return dib_header(width, height, bits, len(xor_bytes) + len(and_bytes), len(palette)) + table + xor_bytes + \
        and_bytes


def cursor_image(drawing, hotspot):
    size = 32
    inside = [[bool(drawing(x, y)) for x in range(size)] for y in range(size)]

    def outline(x, y):
        return not inside[y][x] and any(0 <= x + dx < size and 0 <= y + dy < size and inside[y + dy][x + dx]
                                        for dx in (-1, 0, 1) for dy in (-1, 0, 1))
    # AND 0 / XOR 1 is white, AND 0 / XOR 0 black, AND 1 / XOR 0 the screen.
    xor = [[1 if inside[y][x] else 0 for x in range(size)] for y in range(size)]
    mask = [[0 if inside[y][x] or outline(x, y) else 1 for x in range(size)] for y in range(size)]
    xor_bytes = pack_rows(xor, size, 1)
    and_bytes = pack_rows(mask, size, 1)
    table = struct.pack('<BBBBBBBB', 0, 0, 0, 0, 255, 255, 255, 0)
    dib = dib_header(size, size, 1, len(xor_bytes) + len(and_bytes), 2) + table + xor_bytes + and_bytes
    return struct.pack('<HH', *hotspot) + dib


# ---- the script ---------------------------------------------------------------

def main():
    if len(sys.argv) != 3:
        sys.exit('usage: icon_resources.py SPEC OUTDIR')
    spec, outdir = sys.argv[1], sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    lines = ['# Generated by tools/icon_resources.py from ' + os.path.basename(spec)]

    def emit(rtype, name, data, tag):
        path = '%s_%s.bin' % (tag, name)
        with open(os.path.join(outdir, path), 'wb') as f:
            f.write(data)
        lines.append('file %d %s %s' % (rtype, name, path))

    with open(spec) as f:
        for number, line in enumerate(f, 1):
            words = line.split()
            if not words or words[0].startswith('#'):
                continue
            kind, group, images = words[0], words[1], words[2:]
            if kind not in ('icon', 'cursor') or not images:
                sys.exit('%s:%d: expected icon or cursor with images' % (spec, number))
            entries = b''
            for item in images:
                parts = item.split(':')
                image_id = int(parts[0])
                if kind == 'icon':
                    w, h, bits = (int(n) for n in parts[1].split('x'))
                    data = icon_image(w, h, bits, ICON_DRAWINGS[parts[2]])
                    colours = 1 << bits if bits < 8 else 0
                    entries += struct.pack('<BBBBHHIH', w % 256, h % 256, colours, 0, 1, bits, len(data), image_id)
                    emit(3, image_id, data, 'icon')
                else:
                    w, h = (int(n) for n in parts[1].split('x'))
                    if (w, h) != (32, 32):
                        sys.exit('%s:%d: cursors are 32x32' % (spec, number))
                    hot = tuple(int(n) for n in parts[3].split(','))
                    data = cursor_image(CURSOR_DRAWINGS[parts[2]], hot)
                    # A cursor's directory gives the height of both masks.
                    entries += struct.pack('<HHHHIH', w, h * 2, 1, 1, len(data), image_id)
                    emit(1, image_id, data, 'cursor')
            header = struct.pack('<HHH', 0, 1 if kind == 'icon' else 2, len(images))
            emit(14 if kind == 'icon' else 12, group, header + entries, 'group_' + kind)
    with open(os.path.join(outdir, 'resources.txt'), 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
