#!/usr/bin/env python3
"""Writes the golden bytes of the TrueType fonts' encoding dictionary and
ToUnicode map from their rules, apart from the C++ that writes them:
python's own code pages say which codes differ between WinAnsi and
Windows-1251, and the glyph names come from the Adobe Glyph List.

    python3 make_font_golden.py   # in this folder
"""

# Glyph list names of the Windows-1251 characters outside the letter runs
# whose WinAnsi code means something else.
GLYPH_NAMES = {
    0x0402: "afii10051", 0x0403: "afii10052", 0x0453: "afii10100", 0x20AC: "Euro",
    0x0409: "afii10058", 0x040A: "afii10059", 0x040C: "afii10061", 0x040B: "afii10060",
    0x040F: "afii10145", 0x0452: "afii10099", 0x0459: "afii10106", 0x045A: "afii10107",
    0x045C: "afii10109", 0x045B: "afii10108", 0x045F: "afii10193", 0x040E: "afii10062",
    0x045E: "afii10110", 0x0408: "afii10057", 0x0490: "afii10050", 0x0404: "afii10053",
    0x0407: "afii10056", 0x0406: "afii10055", 0x0456: "afii10103", 0x0491: "afii10098",
    0x0454: "afii10101", 0x0458: "afii10105", 0x0405: "afii10054", 0x0455: "afii10102",
    0x0457: "afii10104",
}
CAPITALS = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
SMALL = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"
DIGITS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]


def char_of(code, page):
    try:
        return bytes([code]).decode(page)
    except UnicodeDecodeError:
        return None


def encoding(with_numero):
    pairs = [(48 + i, name) for i, name in enumerate(DIGITS)]
    if with_numero:
        pairs.append((0xB9, "afii61352"))
    pairs += [(c.encode("cp1251")[0], "afii%d" % (10017 + i)) for i, c in enumerate(CAPITALS)]
    pairs += [(c.encode("cp1251")[0], "afii%d" % (10065 + i)) for i, c in enumerate(SMALL)]
    covered = {code for code, _ in pairs} | {0xB9}
    for code in range(0x80, 0x100):
        mine = char_of(code, "cp1251")
        if code in covered or mine is None or mine == char_of(code, "cp1252"):
            continue
        pairs.append((code, GLYPH_NAMES[ord(mine)]))
    differences = "".join("%d /%s \r " % pair for pair in pairs)
    return "<< /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [ %s] >>" % differences


def to_unicode(face, cmap_name):
    upper = [chr(c) for c in range(ord("A"), ord("Z") + 1)] + [str(d) for d in range(10)] + ["№"] + list(CAPITALS)
    lower = [chr(c) for c in range(ord("a"), ord("z") + 1)] + list(SMALL)
    entries = [(0, 0x20), (0x20, 0x20)] + [(c.encode("cp1251")[0], ord(c)) for c in upper + lower]
    out = ("/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo <</Registry (%s)"
           " /Ordering(Identity-H) /Supplement 0 >> def\r" % face)
    out += " /CMapName /%s def\r" % cmap_name
    out += "1 begincodespacerange <00> <ff> endcodespacerange\r"
    for first in range(0, len(entries), 100):
        block = entries[first:first + 100]
        out += "%d beginbfrange\r" % len(block)
        out += "\r".join("<%02x> <%02x> <%04x> " % (code, code, uni) for code, uni in block)
        out += "endbfrange\r"
    out += "endcmap CMapName currentdict /CMap defineresource pop end end"
    return out


def save(name, text):
    with open(name, "wb") as f:
        f.write(text.encode("cp1251"))


save("cyr_encoding.txt", encoding(True))
save("cyr_encoding_object.txt", encoding(False))
save("to_unicode_times.txt", to_unicode("Times New Roman", "TimesNewRomanCyr"))
