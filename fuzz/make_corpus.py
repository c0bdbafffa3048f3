#!/usr/bin/env python3
"""Writes some of the fuzz targets' seeds (corpus/<target>/) and of the
reproducers of mended faults (regressions/<target>/) beside this script; the
others are committed as they were written or found.

Seeds are small, sound inputs of each parser, made here with struct and zlib,
by the image fixture scripts of the kit's tests, by libtiff's tiffcp and cjpeg
(for the codings a few lines of Python cannot write) and from the project's
own data.
Files already in a folder are left alone; run it again after adding one here.
usage: make_corpus.py
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
KIT_FIXTURES = os.path.join(ROOT, "platform", "imagekit", "tests", "fixtures")


def put(folder, name, data):
    path = os.path.join(HERE, folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if not os.path.exists(path):
        with open(path, "wb") as out:
            out.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


# ---- images ----

def gif(width, height, pixels):
    """An 8-bit GIF whose LZW stream holds every pixel as a literal code; a
    clear code every 254 codes keeps the codes 9 bits wide."""
    codes, since_clear = [256], 0
    for p in pixels:
        if since_clear == 254:
            codes.append(256)
            since_clear = 0
        codes.append(p)
        since_clear += 1
    codes.append(257)
    bits, nbits, stream = 0, 0, bytearray()
    for code in codes:
        bits |= code << nbits
        nbits += 9
        while nbits >= 8:
            stream.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        stream.append(bits & 0xFF)
    blocks = b"".join(bytes([len(stream[i:i + 255])]) + stream[i:i + 255] for i in range(0, len(stream), 255))
    palette = b"".join(bytes([i, 255 - i, i // 2]) for i in range(256))
    return (b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0) + palette
            + b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x08" + blocks + b"\x00;")


def jpeg(width, height, components):
    """A baseline JPEG of flat blocks: one-symbol Huffman tables make each
    block two zero bits (DC difference 0, then end of block)."""
    def segment(marker, body):
        return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body
    dqt = segment(0xDB, b"\x00" + bytes([1] * 64))
    sof = segment(0xC0, struct.pack(">BHHB", 8, height, width, components)
                  + b"".join(bytes([c + 1, 0x11, 0]) for c in range(components)))
    one_symbol = bytes([1] + [0] * 15) + b"\x00"
    dht = segment(0xC4, b"\x00" + one_symbol + b"\x10" + one_symbol)
    sos = segment(0xDA, bytes([components]) + b"".join(bytes([c + 1, 0x00]) for c in range(components))
                  + b"\x00\x3f\x00")
    blocks = ((width + 7) // 8) * ((height + 7) // 8) * components
    nbits = 2 * blocks
    data = bytearray(b"\x00" * (nbits // 8))
    if nbits % 8:
        data.append(0xFF >> (nbits % 8))  # the last byte is padded with one bits
    return b"\xFF\xD8" + dqt + sof + dht + sos + bytes(data) + b"\xFF\xD9"


def tiff_strip(width, height, bits, samples, photometric, data, extra=()):
    """A little-endian TIFF of one uncompressed strip."""
    entries = [(256, 4, width), (257, 4, height), (258, 3, bits), (259, 3, 1), (262, 3, photometric),
               (273, 4, 8), (277, 3, samples), (278, 4, height), (279, 4, len(data))] + list(extra)
    ifd = struct.pack("<H", len(entries))
    for tag, kind, value in sorted(entries):
        packed = struct.pack("<HH", value, 0) if kind == 3 else struct.pack("<I", value)
        ifd += struct.pack("<HHI", tag, kind, 1) + packed
    return b"II*\0" + struct.pack("<I", 8 + len(data)) + data + ifd + struct.pack("<I", 0)


def tiffcp(args, sources, work):
    target = os.path.join(work, "out.tif")
    subprocess.run(["tiffcp", *args, *sources, target], check=True, capture_output=True)
    data = read(target)
    os.remove(target)
    return data


def image_seeds(work):
    for script in ("make_bmp.py", "make_tiff.py", "make_more.py", "make_old_jpeg.py"):
        subprocess.run([sys.executable, os.path.join(KIT_FIXTURES, script), work], check=True)
    f = lambda name: os.path.join(work, name)
    grey = bytes((x * 16 + y * 8) % 256 for y in range(16) for x in range(16))
    seeds = {
        "rle8.bmp": read(f("rle8.bmp")),
        "rle4.bmp": read(f("rle4.bmp")),
        "palette4.png": read(f("palette4.png")),
        "rgba.png": read(f("rgba.png")),
        "8.pcx": read(f("8.pcx")),
        "rle24.tga": read(f("rle24.tga")),
        "grey.gif": gif(16, 16, grey),
        "grey.jpg": jpeg(16, 8, 1),
        "colour.jpg": jpeg(8, 8, 3),
        "g4.tif": tiffcp(["-c", "g4"], [f("bilevel.tif")], work),
        "lzw_rgb.tif": tiffcp(["-c", "lzw"], [f("rgb.tif")], work),
        "tiled_grey8.tif": tiffcp(["-t", "-w", "16", "-l", "16"], [f("grey8.tif")], work),
        "tiled_lzw_bilevel.tif": tiffcp(["-t", "-w", "16", "-l", "16", "-c", "lzw"], [f("bilevel.tif")], work),
        "two_pages.tif": tiffcp([], [f("palette4.tif"), f("grey8.tif")], work),
        # Stored turned: read upright by flips, packed pixels and colour alike.
        "bottom_right_grey4.tif": tiff_strip(5, 3, 4, 1, 1, bytes(range(0, 72, 8)), extra=((274, 3, 3),)),
        "right_top_rgb.tif": tiff_strip(3, 2, 8, 3, 2, bytes(range(0, 180, 10)), extra=((274, 3, 6),)),
        # Old-style JPEG, decoded by whole strips: a stream's header and its restart intervals, and tables in tags.
        "old_jpeg_strips.tif": read(f("old_jpeg_intervals.tif")),
        "old_jpeg_tables.tif": read(f("old_jpeg_tables.tif")),
    }
    for name, data in seeds.items():
        put("corpus/imagekit_load", name, data)
    for name in ("grey.gif", "grey.jpg", "g4.tif", "tiled_grey8.tif", "two_pages.tif", "rle8.bmp",
                 "palette4.png", "old_jpeg_strips.tif"):
        put("corpus/nimbet_read", name, seeds[name])
    put("corpus/nimbet_read", "bmp1.bmp", read(f("bmp1.bmp")))
    put("corpus/nimbet_read", "rgb.tif", read(f("rgb.tif")))

    # The grey TIFF reader takes one uncompressed strip of 8-bit grey.
    put("corpus/grulen_gtif", "grey8.tif", read(f("grey8.tif")))
    put("corpus/grulen_gtif", "grey_5x3.tif", tiff_strip(5, 3, 8, 1, 1, bytes(range(0, 150, 10))))
    put("corpus/grulen_gtif", "white_is_zero.tif", tiff_strip(4, 2, 8, 1, 0, bytes(8)))
    put("corpus/grulen_gtif", "upright.tif", tiff_strip(4, 2, 8, 1, 1, bytes(range(8)), extra=((274, 3, 1),)))


def hostile_reproducers(work):
    subprocess.run([sys.executable, os.path.join(KIT_FIXTURES, "make_hostile.py"), work], check=True)
    for name in sorted(os.listdir(work)):
        for target in ("imagekit_load", "nimbet_read"):
            put("regressions/" + target, name, read(os.path.join(work, name)))


# ---- bitmaps, profiles, data files, layouts, forms ----

def ddb(width, height, bits, rows):
    width_bytes = (width * bits + 15) // 16 * 2
    header = struct.pack("<BBHHHHBBI", 2, 0x80, 0, width, height, width_bytes, 1, bits, 0)
    return header + b"".join(row.ljust(width_bytes, b"\0") for row in rows)


def other_seeds():
    put("corpus/grulen_ddb", "mono_16x4.ddb", ddb(16, 4, 1, [b"\xF0\x0F", b"\x0F\xF0", b"\xAA\x55", b"\x00\xFF"]))
    put("corpus/grulen_ddb", "grey_3x2.ddb", ddb(3, 2, 8, [b"\x00\x80\xFF", b"\x10\x20\x30"]))
    put("corpus/grulen_ddb", "colour_2x2.ddb", ddb(2, 2, 24, [bytes(range(6)), bytes(range(6, 12))]))

    put("corpus/profile_read", "velkor.ini", read(os.path.join(ROOT, "data", "CONFIG", "velkor.ini")))
    put("corpus/profile_read", "mixed.ini",
        b"; comment\r\n[Main]\r\nPath = \"C:\\\\forms\\\\a b\" \r\nCount=12px\r\nbare\r\n\r\n"
        b"[\xcf\xe5\xf7\xe0\xf2\xfc]\r\n\xea\xeb\xfe\xf7='x'\r\n[Main]\r\nCount=3")
    put("corpus/profile_read", "lf_only.ini", b"[a]\nk=v\n[b]\n=empty\n[c")

    put("corpus/velkor_xml", "data.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- saved -->\n<root>\n\t<ZP21-1>\n"
        "\t\t<m_fam>Иванов</m_fam>\n\t\t<m_text1>a &amp; b<![CDATA[<c>]]></m_text1>\n\t</ZP21-1>\n"
        "\t<ZP12-1><m_fam/></ZP12-1>\n</root>\n".encode("utf-8"))
    put("corpus/velkor_xml", "latin1.xml", b"<?xml version='1.0' encoding='ISO-8859-1'?><forms><a>\xe9</a></forms>")
    put("corpus/velkor_xml", "doctype.xml",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE root SYSTEM \"data.dtd\" [<!ENTITY org \"x\">]>\n"
        "<root><ZP21-1><m_fam note=\"&amp;&#x41;\">Иванов</m_fam></ZP21-1></root>\n".encode("utf-8"))
    put("corpus/velkor_xml", "nul.xml", "<root><ZP21-1><m_fam>Ива\0нов</m_fam></ZP21-1></root>".encode("utf-8"))
    # Names of every kind of character XML allows in them, some unknown to expat.
    put("corpus/velkor_xml", "names.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<root><ZP21-1 ẞ‿=\"1\" À·̀=\"2\">"
        "<?ẞ x?><😀>Ѐ</😀><m_fam>Иванов</m_fam></ZP21-1></root>\n".encode("utf-8"))

    # Where the text splits into a field's text and an input, where in the
    # field's text the input goes, then the text in UTF-16LE.
    def field_text(split, text, at=0):
        return bytes([split, at]) + text.encode("utf-16-le", "surrogatepass")
    put("corpus/velkor_field_text", "controls.bin", field_text(3, "Ива\x01нова\x0bМария\x7f\x00"))
    put("corpus/velkor_field_text", "breaks.bin", field_text(9, "Иванова\r\nМария\rx\ny\u2028z\u2029"))
    put("corpus/velkor_field_text", "foreign.bin", field_text(12, "Renée Müller 😀 王 Иванова"))
    put("corpus/velkor_field_text", "lone_surrogate.bin", field_text(1, "a\ud800b\udc00"))
    put("corpus/velkor_field_text", "code_page.bin", field_text(0, "\t№\u00a0«»—€Ёё <&> ]]>"))
    put("corpus/velkor_field_text", "soft_hyphen.bin", field_text(4, "Ива\u00adнова Ма\u00adрия", 2))
    put("corpus/velkor_field_text", "no_break_space.bin", field_text(7, "Иванова\u00a0Мария\r\nг.\u00a0Москва", 3))
    # Decomposed letters; the input begins with a mark for the letter before it.
    put("corpus/velkor_field_text", "decomposed.bin",
        field_text(6, "Серге\u0438\u0306 Короле\u0308в \u0415\u0308 e\u0301 \u212b", 6))
    put("corpus/velkor_field_text", "mark_after_letter.bin", field_text(2, "ее\u0308е", 2))

    forms = os.path.join(ROOT, "data", "forms")
    put("corpus/formlayout_parse", "zp08_p.layout", read(os.path.join(forms, "zp08_p.layout")))
    # A page and, after a NUL, the text the target gives for every file it includes.
    put("corpus/formlayout_parse", "ZP21_print.layout",
        read(os.path.join(forms, "ZP21_print.layout")) + b"\0" + read(os.path.join(forms, "adult_front.inc")))


def form_seeds(work):
    script = os.path.join(ROOT, "korvat", "tests", "form_fixture.py")
    for form, order in (("empty", "native"), ("rich", "native"), ("rich", "swapped")):
        path = os.path.join(work, f"{form}_{order}.korvat")
        subprocess.run([sys.executable, script, form, order, path], check=True)
        put("corpus/korvat_load", os.path.basename(path), read(path))
    # A mark record saying it is a text field: values were written 551 bytes past it.
    data = bytearray(read(os.path.join(work, "rich_native.korvat")))
    at = 3895
    for _ in range(4):  # database fields, lines, labels, text fields
        at += 4 + struct.unpack_from("<I", data, at)[0]
    assert struct.unpack_from("<I", data, at)[0] > 0, "the rich form has a mark"
    struct.pack_into("<I", data, at + 4, 5)
    struct.pack_into("<I", data, at + 4 + 20, 0)  # state: not deleted, so opening keeps it
    put("regressions/korvat_load", "mark_of_the_text_kind.korvat", bytes(data))


def main():
    with tempfile.TemporaryDirectory() as work:
        image_seeds(work)
    with tempfile.TemporaryDirectory() as work:
        hostile_reproducers(work)
    with tempfile.TemporaryDirectory() as work:
        form_seeds(work)
    other_seeds()


if __name__ == "__main__":
    main()
