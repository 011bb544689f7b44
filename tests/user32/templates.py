#!/usr/bin/env python3
"""Writes the dialog templates of the dialog manager's tests, good and
damaged, one file each, into the directory given."""
import os
import struct
import sys

WS_POPUP, WS_CHILD, WS_VISIBLE, WS_CAPTION, WS_SYSMENU = 0x80000000, 0x40000000, 0x10000000, 0x00C00000, 0x00080000
WS_BORDER, WS_TABSTOP, DS_MODALFRAME, DS_SETFONT, DS_CENTER = 0x00800000, 0x00010000, 0x80, 0x40, 0x800
BS_DEFPUSHBUTTON = 1


def text(s):
    return s.encode("utf-16-le") + b"\0\0"


def pad4(b):
    return b + b"\0" * (-len(b) % 4)


def item(style, x, y, cx, cy, ident, cls, title, data=b""):
    b = struct.pack("<IIhhhhH", style, 0, x, y, cx, cy, ident & 0xFFFF)
    b += struct.pack("<HH", 0xFFFF, cls) if isinstance(cls, int) else text(cls)
    b += text(title)
    b += struct.pack("<H", len(data) + 2 if data else 0) + data
    return b


def template(style, items, cx=110, cy=70, title="Good", count=None, x=0, y=0):
    b = struct.pack("<IIHhhhh", style, 0, len(items) if count is None else count, x, y, cx, cy)
    b += b"\0\0" + b"\0\0" + text(title)
    for i in items:
        b = pad4(b) + i
    return b


def template_ex(style, items, font_points, face, cx=100, cy=50, title="Ex"):
    b = struct.pack("<HHIIIHhhhh", 1, 0xFFFF, 0, 0, style | DS_SETFONT, len(items), 0, 0, cx, cy)
    b += b"\0\0" + b"\0\0" + text(title) + struct.pack("<HHBB", font_points, 400, 0, 1) + text(face)
    for (style_i, x, y, w, h, ident, cls, title_i) in items:
        b = pad4(b) + struct.pack("<IIIhhhhI", 0, 0, style_i, x, y, w, h, ident)
        b += struct.pack("<HH", 0xFFFF, cls) + text(title_i) + b"\0\0"
    return b


def main():
    out = sys.argv[1]
    visible = WS_CHILD | WS_VISIBLE
    good_items = [
        item(visible, 10, 10, 60, 10, -1, 0x82, "Label"),
        item(visible | WS_TABSTOP | WS_BORDER, 10, 25, 60, 12, 100, 0x81, "typed"),
        item(visible | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 45, 40, 14, 1, 0x80, "OK"),
        item(visible | WS_TABSTOP, 55, 45, 40, 14, 2, 0x80, "Cancel"),
    ]
    style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
    good = template(style, good_items)
    files = {
        "good": good,
        "centered": template(style | DS_CENTER, good_items),
        "placed": template(style, good_items, x=20, y=30),
        "ex": template_ex(style, [(visible | WS_TABSTOP, 5, 5, 40, 14, 1, 0x80, "OK")], 8, "MS Shell Dlg"),
        # Damaged: one item more claimed than there is, a title without
        # its end, a header cut short, a class ordinal that names nothing,
        # creation data longer than what is left, the last item cut.
        "too_many": template(style, good_items, count=5),
        "short_title": good[:18 + 4 + 6],
        "short_header": good[:10],
        "bad_class": template(style, [item(visible, 0, 0, 10, 10, 7, 0x99, "x")]),
        "long_data": template(style, [item(visible, 0, 0, 10, 10, 7, 0x80, "x")])[:-2] + struct.pack("<H", 200) + b"ab",
        "cut_item": good[:-6],
        "no_class": template(style, [])[:18] + b"\0\0" + text("NoSuchDialogClass") + text("x"),
    }
    os.makedirs(out, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(out, name + ".bin"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
