#!/usr/bin/env python3
"""Writes the seeds of the ostrel_bw fuzz target (corpus/ostrel_bw/): a
zone, five parameter bytes and a 1-bit or 8-bit bitmap block each, made
here with struct. Files already in the folder are left alone.
usage: make_ostrel_bw_seeds.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def block(width, height, bits, rows):
    """A bitmap block: 40-byte header, palette, the rows (top row first when
    height < 0) padded to 4 bytes. 1 bit: black, white; 8 bits: a grey ramp."""
    entries = 2 if bits == 1 else 256
    palette = b"".join(struct.pack("<BBBB", v, v, v, 0)
                       for v in ((0, 255) if bits == 1 else range(256)))
    line = (width * bits + 31) // 32 * 4
    pixels = b"".join(row.ljust(line, b"\0") for row in rows)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 11811, 11811,
                         entries, 0)
    return header + palette + pixels


def bits_row(pixels):
    """A 1-bit row from a text of '#' (black) and '.' (white)."""
    out = bytearray((len(pixels) + 7) // 8)
    for x, c in enumerate(pixels):
        if c == ".":
            out[x // 8] |= 0x80 >> (x % 8)
    return bytes(out)


def put(name, zone, parameters, data):
    path = os.path.join(HERE, "corpus", "ostrel_bw", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if not os.path.exists(path):
        with open(path, "wb") as out:
            out.write(struct.pack("<iiii", *zone) + struct.pack("<5b", *parameters) + data)


def main():
    bar = ["." * 24] * 3 + ["...." + "#" * 16 + "...."] * 5 + ["." * 24] * 3
    put("bar_24x11.bin", (0, 0, 23, 10), (0, 4, 0, 1, 1), block(24, len(bar), 1, [bits_row(r) for r in bar]))
    specks = ["".join("#" if (x * 7 + y * 3) % 11 == 0 else "." for x in range(40)) for y in range(16)]
    put("specks_zone.bin", (3, 2, 35, 13), (0, 10, 6, 2, -3),
        block(40, -16, 1, [bits_row(r) for r in specks]))
    put("density_32x16.bin", (0, 0, 31, 15), (2, 8, 4, 50, 0),
        block(32, 16, 1, [bits_row("".join("#" if (x + y) % 2 else "." for x in range(32))) for y in range(16)]))
    put("thin_black_64x8.bin", (0, 0, 63, 7), (3, 2, 2, 1, 2),
        block(64, 8, 1, [bits_row("." * 20 + "#" + "." * 43)] * 8))
    grid = [bytes((x * 9 + y * 13) % 256 for x in range(21)) for y in range(11)]
    put("grid_21x11.bin", (0, 0, 20, 10), (-1, 0, 0, 0, 0), block(21, 11, 8, grid))


if __name__ == "__main__":
    main()
