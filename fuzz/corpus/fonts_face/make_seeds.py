#!/usr/bin/env python3
"""Writes the seeds of the fonts_face fuzz target: a tiny TrueType font of
three glyphs (.notdef, A, and the Cyrillic A on the same outline), the same
font without its OS/2 table, and the font as a one-font collection.

    python3 make_seeds.py   # in this folder
"""
import struct

UPEM = 1000


def glyph_square(x0, y0, x1, y1):
    # One contour of four on-curve points.
    flags = bytes([1, 1, 1, 1])
    xs = [x0, x1 - x0, 0, x0 - x1]
    ys = [y0, 0, y1 - y0, 0]
    return (struct.pack(">hhhhh", 1, x0, y0, x1, y1) + struct.pack(">H", 3) + struct.pack(">H", 0)
            + flags + b"".join(struct.pack(">h", v) for v in xs) + b"".join(struct.pack(">h", v) for v in ys))


def cmap():
    # Format 4: 'A' -> 1, U+0410 -> 2, and the closing 0xFFFF segment.
    segments = [(0x41, 0x41, 1 - 0x41), (0x410, 0x410, 2 - 0x410), (0xFFFF, 0xFFFF, 1)]
    n = len(segments)
    body = struct.pack(">HHHH", n * 2, 4, 1, n * 2 - 4)
    body += b"".join(struct.pack(">H", e) for _, e, _ in segments) + b"\0\0"
    body += b"".join(struct.pack(">H", s) for s, _, _ in segments)
    body += b"".join(struct.pack(">h", d) for _, _, d in segments)
    body += b"".join(struct.pack(">H", 0) for _ in segments)
    sub = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub


def tables(with_os2):
    glyphs = [glyph_square(50, 0, 450, 700), glyph_square(0, 0, 600, 700), glyph_square(0, 0, 600, 700)]
    glyf = b"".join(g + b"\0" * (len(g) % 2) for g in glyphs)
    offsets = [0]
    for g in glyphs:
        offsets.append(offsets[-1] + len(g) + len(g) % 2)
    loca = b"".join(struct.pack(">H", o // 2) for o in offsets)
    t = {
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0, UPEM, 0, 0,
                             0, 0, 600, 700, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">Ihhh" + "H" + "hhhhhhhhhhhH", 0x10000, 800, -200, 90, 600,
                             0, 0, 600, 1, 0, 0, 0, 0, 0, 0, 0, 3),
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x10000, 3, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
        b"hmtx": struct.pack(">HhHhHh", 500, 50, 600, 0, 600, 0),
        b"cmap": cmap(),
        b"loca": loca,
        b"glyf": glyf,
        b"post": struct.pack(">IiHhIIIII", 0x30000, -12 << 16, 0xFF9C, 50, 0, 0, 0, 0, 0),
    }
    if with_os2:
        t[b"OS/2"] = (struct.pack(">HhHHHhhhhhhhhhhh", 4, 550, 400, 5, 0, 650, 600, 0, 75, 650, 600, 0, 350, 50, 250, 0)
                      + bytes([2, 11, 6, 4, 2, 2, 2, 2, 2, 4]) + b"\0" * 16 + b"TEST"
                      + struct.pack(">HHHhhhHH", 0x40, 0x41, 0x410, 800, -200, 90, 900, 250)
                      + b"\0" * 8 + struct.pack(">hhHHH", 500, 700, 0, 0x20, 0))
    return t


def sfnt(t, shift=0):
    tags = sorted(t)
    head = struct.pack(">IHHHH", 0x10000, len(tags), 64, 2, len(tags) * 16 - 64)
    offset = shift + 12 + 16 * len(tags)
    directory, data = b"", b""
    for tag in tags:
        body = t[tag] + b"\0" * (-len(t[tag]) % 4)
        directory += struct.pack(">4sIII", tag, 0, offset + len(data), len(t[tag]))
        data += body
    return head + directory + data


with open("tiny.ttf", "wb") as f:
    f.write(sfnt(tables(True)))
with open("tiny-no-os2.ttf", "wb") as f:
    f.write(sfnt(tables(False)))
with open("tiny.ttc", "wb") as f:
    f.write(b"ttcf" + struct.pack(">III", 0x10000, 1, 16) + sfnt(tables(True), shift=16))
