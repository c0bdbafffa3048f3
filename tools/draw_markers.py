#!/usr/bin/env python3
"""Draws the two field markers of the HTML pages: a red and a yellow disk,
12 by 12 pixels on a transparent ground, as GIF files.

    tools/draw_markers.py data/TPL/PICT
"""
import struct
import sys

SIZE = 12


def lzw_codes(pixels):
    # Code size 2 (codes 0..3 colours, 4 clear, 5 end): a clear code before
    # every second pixel keeps every code 3 bits wide, which needs no table.
    codes = []
    for i, p in enumerate(pixels):
        if i % 2 == 0:
            codes.append(4)
        codes.append(p)
    codes.append(5)
    return codes


def pack(codes, width=3):
    out, acc, bits = bytearray(), 0, 0
    for code in codes:
        acc |= code << bits
        bits += width
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc)
    return bytes(out)


def disk():
    c = (SIZE - 1) / 2.0
    r2 = (SIZE / 2.0) ** 2
    return [1 if (x - c) ** 2 + (y - c) ** 2 <= r2 else 0 for y in range(SIZE) for x in range(SIZE)]


def gif(rgb):
    data = pack(lzw_codes(disk()))
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    palette = bytes([255, 255, 255]) + bytes(rgb) + bytes(6)
    return (b"GIF89a" + struct.pack("<HHBBB", SIZE, SIZE, 0x81, 0, 0) + palette +
            b"\x21\xF9\x04\x01\x00\x00\x00\x00" +  # colour 0 is transparent
            b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0) + b"\x02" + blocks + b"\x00\x3B")


folder = sys.argv[1]
for name, rgb in (("Red32.gif", (220, 0, 0)), ("Yellow32.gif", (240, 200, 0))):
    with open(f"{folder}/{name}", "wb") as f:
        f.write(gif(rgb))
