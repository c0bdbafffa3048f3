#!/usr/bin/env python3
"""Writes the seeds of the ostrel_binarize fuzz target (corpus/ostrel_binarize/):
small grey and colour bitmaps with a method, parameters, a zone and named
parameter texts, in the layout its harness reads. Existing files are kept.
usage: ostrel_binarize_corpus.py
"""
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def bitmap(width, height, bits, pixel):
    """Rows of pixel() bytes, padding included."""
    line = (width * bits + 31) // 32 * 4
    pixels = [pixel() for _ in range(line * height)]
    palette = b"".join(struct.pack("<4B", i, i, i, 0) for i in range(256)) if bits == 8 else b""
    rows = b"".join(bytes(pixels[y * line:(y + 1) * line]) for y in range(height))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, line * height, 2835, 2835, 0, 0)
    return header + palette + rows


def seed(method, p1, p2, p3, flags, zone, texts, block):
    params = b"".join(t.encode() + b"\0" for t in texts)
    return (struct.pack("<iiibB", method, p1, p2, p3, flags) + struct.pack("<4i", *zone)
            + bytes([len(params)]) + params + block)


def main():
    rnd = random.Random(51)
    folder = os.path.join(HERE, "corpus", "ostrel_binarize")
    os.makedirs(folder, exist_ok=True)
    grey = bitmap(24, 16, 8, lambda: rnd.choice((30, 200)) + rnd.randrange(20))
    colour = bitmap(9, 7, 24, lambda: rnd.randrange(256))
    seeds = {
        "otsu_grey.bin": seed(1, 2, 0, 0, 0, (0, 0, 23, 15), [], grey),
        "niblack_colour.bin": seed(4, 0, 2500, 1, 7, (0, 0, 8, 6), [], colour),
        "stat_zone.bin": seed(7, 95, 2, 6, 1, (2, 1, 20, 14), [], grey),
        "niglob_clean.bin": seed(10, 2, 5, 3, 4, (0, 0, 23, 15), [], grey),
        "contrast.bin": seed(12, 1500, 100, 7, 0, (-5, -5, 40, 40), [], grey),
        "dust.bin": seed(11, 0, 2500, 1, 1, (0, 0, 23, 15), [], grey),
        "ex_threshold_named.bin": seed(257, 128, 0, 0, 0, (3, 3, 12, 12), ["oper", "7x", "Level", "-1"], colour),
        "ex_contrast.bin": seed(259, 1500, 100, 5, 1, (0, 0, 23, 15), ["window", "99999999999"], grey),
        "ex_otsu_reversed.bin": seed(258, 3, 1, 1, 0, (20, 0, 3, 15), [], grey),
    }
    for name, data in seeds.items():
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            with open(path, "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main()
