#!/usr/bin/env python3
"""Writes form description files for the tests, independently of the library.

The layout and the list of fields converted for the other byte order are
transcribed here on their own, so the library's records and swap tables are
checked against a second reading of the format rather than against themselves.

usage: form_fixture.py empty|rich native|swapped|junk-slots OUT

  empty       the header of a new form and fifteen empty blocks
  rich        one record of every kind, two fonts, strings, handles and masks;
              every byte not given a meaning is filled with a fixed pseudo-random
              pattern, so any field converted wrongly shows up
  native      little-endian, as the library writes
  swapped     numbers that the format converts are written big-endian, the
              byte-order word reads 0xEE00; everything else as in native
  junk-slots  native, but the run-time slots of text fields and pictures hold
              garbage that a reader must discard
"""

import random
import struct
import sys

INFO, TOTALS_AT, DEFAULTS_AT = 3895, 304, 370
SIZES = {"db": 108, "line": 188, "label": 232, "text": 1012, "mark": 461,
         "pict": 412, "link": 60, "block": 242, "rpl": 280, "font": 130, "hatom": 8}

# Converted numbers of each record: (offset, width, count).
HEAD = [(0, 4, 1), (20, 4, 1), (24, 2, 4), (32, 4, 1), (36, 4, 1), (40, 4, 1), (44, 4, 1),
        (48, 2, 16), (80, 2, 4), (88, 2, 4), (112, 2, 4), (120, 4, 1)]
FIELD_PART = [(188, 4, 1), (224, 2, 4)]
CONVERTED = {
    "db": [(32, 4, 3)],
    "line": HEAD + [(156, 4, 4), (172, 4, 4)],
    "label": HEAD + [(156, 4, 1), (160, 4, 1), (196, 4, 1)],
    "text": HEAD + FIELD_PART + [(328, 4, 1), (332, 4, 1), (720, 4, 1), (756, 4, 1),
                                 (760, 2, 4), (768, 2, 64), (916, 2, 1), (918, 4, 1), (948, 4, 1)],
    "mark": HEAD + FIELD_PART + [(329, 4, 1), (365, 2, 4), (373, 2, 4), (381, 2, 2), (397, 2, 1)],
    "pict": HEAD,
    "link": [(48, 4, 1)],
    "block": [(32, 4, 1), (36, 4, 1), (40, 4, 1), (108, 4, 1), (112, 2, 1), (178, 4, 1)],
    "rpl": [(16, 4, 1), (84, 2, 1), (86, 2, 1)],
    "font": [(16, 2, 5)],
    "hatom": [(0, 4, 2)],
}
TOTALS = [(0, 2, 5), (26, 2, 4), (34, 4, 2)]
DEFAULT_PLACES = [("head", 0), ("line", 156), ("label", 344), ("text", 576), ("mark", 1588),
                  ("pict", 2049), ("link", 2461), ("block", 2521), ("rpl", 2763), ("font", 3043)]


def info_converted():
    runs = [(0, 2, 1)] + [(16 + o, w, n) for o, w, n in HEAD] + [(300, 2, 2)]
    runs += [(TOTALS_AT + o, w, n) for o, w, n in TOTALS]
    for kind, at in DEFAULT_PLACES:
        table = HEAD if kind == "head" else CONVERTED[kind]
        runs += [(DEFAULTS_AT + at + o, w, n) for o, w, n in table]
    return runs + [(3575, 4, 16), (3639, 4, 3)]


def to_other_order(buf, runs):
    for offset, width, count in runs:
        for i in range(count):
            at = offset + i * width
            buf[at:at + width] = buf[at:at + width][::-1]


def put(buf, at, fmt, *values):
    struct.pack_into("<" + fmt, buf, at, *values)


def put_text(buf, at, size, text):
    data = text.encode("cp1251")[:size]
    buf[at:at + size] = data + bytes(size - len(data))


def empty_header():
    h = bytearray(INFO)
    put(h, 0, "H", 0x00EE)
    put(h, 16, "I", 32)
    put(h, 52, "I", 0xFFFFFF)                # form background
    put(h, 300, "HH", 300, 300)
    put(h, 3723, "I", 0xC0C0C0)              # page colour
    d = DEFAULTS_AT
    for kind, at in [(2, 156), (4, 344), (5, 576), (9, 1588), (16, 2049)]:
        put(h, d + at, "I", kind)
        put(h, d + at + 36, "I", 0xFFFFFF)   # template background
    put(h, d + 156 + 28, "hh", 3, 3)         # default line: a 4 x 4 pixel line
    put(h, d + 576 + 28, "hh", 127, 63)      # default text field rectangle
    put(h, d + 576 + 760, "hhhh", 0, 1, 0, 64)
    put(h, d + 576 + 948, "I", 1)            # DB_STRING
    return h


class Pool:
    """The string pool: 8-byte entries {length, offset} and NUL-ended texts."""

    def __init__(self):
        self.entries, self.texts = [], bytearray()

    def add(self, text, capacity=None):
        data = text.encode("cp1251")
        length = len(data) if capacity is None else capacity
        self.entries.append((length, len(self.texts)))
        self.texts += data + bytes(length + 1 - len(data))
        return len(self.entries)              # 1-based handle

    def blank(self, handle):
        length, offset = self.entries[handle - 1]
        self.texts[offset:offset + length] = bytes(length)
        self.entries[handle - 1] = (0, offset)


def rich_form(junk_slots):
    rnd = random.Random(20240611)

    def record(kind):
        return bytearray(rnd.randbytes(SIZES[kind]))

    def head(rec, tp, ident, hnd, prop):
        put(rec, 0, "I", tp)
        put_text(rec, 4, 16, ident)
        put(rec, 24, "hhhh", 10 * hnd, 20 * hnd, 10 * hnd + 90, 20 * hnd + 15)
        put(rec, 40, "I", hnd)
        put(rec, 128, "I", prop)

    pool = Pool()
    s_label = pool.add("Фамилия")
    s_url = pool.add("http://example.org/form")
    s_file = pool.add("PICT\\logo.bmp")
    s_prop = pool.add("zz=1 mode=\"a b\"")
    s_blank = pool.add("gone")
    pool.blank(s_blank)
    s_cap = pool.add("abc", capacity=8)       # a text rewritten shorter in place

    db = record("db")
    put_text(db, 0, 32, "DB_SURNAME")

    line = record("line")
    head(line, 2, "Line1", 1, 0)

    label = record("label")
    head(label, 4, "Label1", 2, s_prop)
    put(label, 156, "I", s_label)
    put(label, 160, "I", 1)                   # font number
    put(label, 200, "I", s_url)

    text = record("text")
    head(text, 5, "SURNAME_16_CHARS", 3, 0)   # fills the ID: no NUL
    put_text(text, 156, 32, "DB_SURNAME")
    put_text(text, 232, 64, "Фамилия")
    put(text, 336, "I", 0x7F00DEAD if junk_slots else 0)
    put_text(text, 340, 249, "Иванов")
    put(text, 720, "I", 2)
    put(text, 768, "hhhhh", 10, 20, 25, 35, 0)

    mark = record("mark")
    head(mark, 9, "Mark1", 4, 0)
    put_text(mark, 232, 64, "yes")

    pict = record("pict")
    head(pict, 16, "Pict1", 5, 0)
    put(pict, 156, "I", 0x12345678 if junk_slots else 0)
    put(pict, 160, "II", s_file, s_url)

    link = record("link")
    put_text(link, 0, 16, "Link1")
    put_text(link, 16, 16, "Line1")
    put_text(link, 32, 16, "Label1")
    put(link, 48, "I", 0x00010001)

    block = record("block")
    put_text(block, 0, 32, "Block1")
    rpl = record("rpl")
    put_text(rpl, 0, 16, "Rpl1")

    fonts = []
    for name, size in [("Arial", -10), ("Times New Roman", 12)]:
        font = record("font")
        put(font, 16, "hhhhh", size, 0, 0, 0, 400)
        put_text(font, 34, 32, name)
        put_text(font, 66, 32, name)
        fonts.append(font)

    hatoms = bytearray()
    for tp in (2, 4, 5, 9, 16):
        hatoms += struct.pack("<II", tp, 0)
    masks = [bytearray(rnd.randbytes(5 * 5 * 2)) for _ in range(2)]

    h = bytearray(rnd.randbytes(INFO))
    put(h, 0, "H", 0x00EE)
    put(h, 16, "I", 32)
    put_text(h, 172, 128, "Заявление")
    put(h, 300, "HH", 300, 300)
    put(h, TOTALS_AT, "HHHHH", 1, 1, 1, 1, 1)
    put(h, TOTALS_AT + 26, "HHHH", 1, 1, 1, 2)
    for kind, at in [("line", 156), ("label", 344), ("text", 576), ("mark", 1588), ("pict", 2049)]:
        put(h, DEFAULTS_AT + at, "I", {"line": 2, "label": 4, "text": 5, "mark": 9, "pict": 16}[kind])
    put(h, DEFAULTS_AT + 576 + 336, "I", 0x0BADF00D if junk_slots else 0)  # the templates' slots too
    put(h, DEFAULTS_AT + 2049 + 156, "I", 0x0BADF00D if junk_slots else 0)
    put(h, 3719, "I", s_url)
    put(h, 3732, "I", 0)

    entries = b"".join(struct.pack("<II", n, o) for n, o in pool.entries)
    records = [("db", [db]), ("line", [line]), ("label", [label]), ("text", [text]),
               ("mark", [mark]), ("pict", [pict]), ("link", [link]), ("block", [block]),
               ("rpl", [rpl]), ("font", fonts)]
    return h, records, entries, bytes(pool.texts), hatoms, masks


def blocks_of(records, order):
    out = []
    for kind, recs in records:
        data = bytearray()
        for rec in recs:
            rec = bytearray(rec)
            if order == "swapped":
                to_other_order(rec, CONVERTED[kind])
            data += rec
        out.append(bytes(data))
    return out


def count_word(n, order):
    return struct.pack(">I" if order == "swapped" else "<I", n)


def write_form(header, blocks, order, path):
    header = bytearray(header)
    if order == "swapped":
        to_other_order(header, info_converted())
    with open(path, "wb") as f:
        f.write(header)
        for block in blocks:
            f.write(count_word(len(block), order) + block)


def main():
    form, order, path = sys.argv[1:4]
    if form == "empty":
        write_form(empty_header(), [b""] * 15, order, path)
        return
    header, records, entries, texts, hatoms, masks = rich_form(order == "junk-slots")
    swapped = order == "swapped"
    blocks = blocks_of(records, order)
    if swapped:
        hatoms = bytearray(hatoms)
        for i in range(0, len(hatoms), 8):
            to_other_order(hatoms, [(i, 4, 2)])
        masks = [b"".join(m[i:i + 2][::-1] for i in range(0, len(m), 2)) for m in masks]
    # String-pool entries are stored as they are in either order.
    blocks += [entries, texts, bytes(hatoms)] + [bytes(m) for m in masks]
    write_form(header, blocks, order, path)


if __name__ == "__main__":
    main()
