#!/usr/bin/env python3
"""Writes the seeds of the ostrel_grey fuzz target (corpus/ostrel_grey/):
a zone, a parameter byte and a bitmap block each, made here with struct.
Files already in the folder are left alone.
usage: make_ostrel_grey_seeds.py
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def block(width, height, bits, rows):
    """A bitmap block: 40-byte header, a grey ramp for 8 bits, the rows
    (top row first when height < 0) padded to 4 bytes."""
    palette = b"".join(struct.pack("<BBBB", i, i, i, 0) for i in range(256)) if bits == 8 else b""
    line = (width * bits + 31) // 32 * 4
    pixels = b"".join(row.ljust(line, b"\0") for row in rows)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 11811, 11811,
                         256 if bits == 8 else 0, 0)
    return header + palette + pixels


def put(name, zone, parameters, data):
    path = os.path.join(HERE, "corpus", "ostrel_grey", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if not os.path.exists(path):
        with open(path, "wb") as out:
            out.write(struct.pack("<iiii", *zone) + bytes([parameters]) + data)


def code(dx, dy):
    return struct.pack("<I", ((dy & 0xFFFF) << 16) | (dx & 0xFFFF))


def main():
    # Two cones, top-down: two basins.
    cones = [bytes(min(255, int(3 * min(math.hypot(x - 3, y - 2), math.hypot(x - 12, y - 7))))
                   for x in range(16)) for y in range(10)]
    put("cones_16x10.bin", (0, 0, 15, 9), 0x11, block(16, -10, 8, cones))
    put("cones_zone.bin", (2, 1, 13, 8), 0x26, block(16, -10, 8, cones))
    # A step edge, bottom-up.
    step = [bytes(20 if x < 8 else 220 for x in range(16)) for _ in range(12)]
    put("step_16x12.bin", (0, 0, 15, 11), 0x04, block(16, 12, 8, list(reversed(step))))
    # A flow map with codes off the map, far off, a cycle and a sink.
    row0 = code(-1, 0) + code(1, 0) + code(-1, 0) + code(0x7FFF, 0x7FFF)
    row1 = code(1, -1) + code(-1, 0) + code(0, 0) + code(0, -1)
    put("flow_4x2.bin", (0, 0, 3, 1), 0x10, block(4, -2, 32, [row0, row1]))
    # Colour, for the gradient map.
    colour = [bytes((x * 30) & 0xFF for x in range(3 * 6)) for _ in range(5)]
    put("rgb_6x5.bin", (1, 1, 4, 3), 0x10, block(6, 5, 24, colour))


if __name__ == "__main__":
    main()
