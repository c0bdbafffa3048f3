#!/usr/bin/env python3
"""Writes, patches and reads packs for the tests, independently of the library.

The layout of the pack files and of the commit journal is transcribed here
on its own, so that the library is checked against a second reading of the
formats, and its CRC-32 against zlib's.

usage: pack_fixture.py FOLDER VARIANT...
       pack_fixture.py read PACK
       pack_fixture.py check PACK...
       pack_fixture.py patch PACK NN RECORD OFFSET FORMAT VALUE

Every variant writes FOLDER/VARIANT/pack.zandor with its files. The damaged variants
make a pack that must be refused; the journal variants leave a journal of an
unfinished commit and write, under FOLDER/VARIANT/expected/, the files as the open
must leave them.

read checks what must hold in every closed pack (each chain the same walked both
ways and ending at its owner's ends, every counter, every record in its chains,
free values cleared, live values of their page's type's fields, one each, every
text entry of 1 to 4095 bytes after the text before it, held live and by one
value or list at most, the one-to-one page images, live links between pages of chain P and images, frames
marked written, live ones of an image and a field) and prints what the pack holds, one line per item (see dump()), its page-image links and frames
among them; a violation goes to stderr and the exit status is 1.

check reads each pack as read does and prints a line for each: "sound", or
the violation.

patch packs VALUE (struct FORMAT, little-endian; a text for a FORMAT such as
"40s") at OFFSET of record RECORD of file $NN, or of the main file for NN "main"
(RECORD then ignored).
"""

import os
import struct
import sys
import zlib

SIZES = {0: 2048, 1: 2048, 2: 2048, 3: 1024, 4: 512, 5: 128, 6: 128, 7: 48, 8: 128, 9: 8, 11: 32, 12: 64}
ABSENT = 0xFFFFFFFF


def record_file(size, records=(), header_size=16, magic=b"XRF\0", check=12345):
    head = magic + struct.pack("<III", check, size, header_size)
    head += b"\0" * (header_size - 16)
    return head + b"".join(r.ljust(size, b"\0") for r in records)


def main_header(version=1, name_slot=0, docs=(0, 0, 0)):
    header = bytearray(2048)
    struct.pack_into("<I", header, 16, version)
    struct.pack_into("<I", header, 28, name_slot)
    first, last, count = docs
    struct.pack_into("<II", header, 1280, first, last)
    struct.pack_into("<I", header, 1296, count)
    return bytes(header)


def doc(prev, nxt, description):
    record = bytearray(128)
    struct.pack_into("<II", record, 8, nxt, prev)
    record[28:28 + len(description)] = description
    return bytes(record)


def empty_pack():
    files = {"zandor": main_header(), "$10": b""}
    for nn, size in SIZES.items():
        files["$%02d" % nn] = record_file(size)
    return files


def three_docs():
    """A pack with three documents in chain D and one text."""
    files = empty_pack()
    files["zandor"] = main_header(docs=(1, 3, 3))
    files["$05"] = record_file(128, [doc(0, 2, b"one"), doc(1, 3, b"two"), doc(2, 0, b"three")])
    files["$09"] = record_file(8, [struct.pack("<II", 5 << 20 | 1, 0)])
    files["$10"] = b"hello"
    return files


def full_pack():
    """A pack with one record in every record file and one text, all of them
    tied together: a document of its type holding a page of its page type,
    with the type's field, a value, an image, a page-image link and a frame;
    a form type under the page type, and the page type linked to the
    document type."""
    files = empty_pack()
    main = bytearray(main_header(docs=(1, 1, 1)))
    struct.pack_into("<II", main, 1288, 1, 1)  # chain P
    struct.pack_into("<I", main, 1300, 1)  # one page, in a document
    files["zandor"] = bytes(main)
    files["$00"] = record_file(2048, [b"\0" * 1024 + struct.pack("<I", 1)])
    page_type = bytearray(2048)
    page_type[:5] = b"front"
    struct.pack_into("<IIIh", page_type, 1024, 1, 1, 1, 1)
    files["$01"] = record_file(2048, [bytes(page_type)])
    files["$02"] = record_file(2048, [b"form".ljust(1024, b"\0") + struct.pack("<I", 1)])
    files["$03"] = record_file(1024, [b"\0" * 512 + struct.pack("<II", 1, 1)])
    files["$04"] = record_file(512, [b"NAME".ljust(256, b"\0") + struct.pack("<I", 1)])
    document = bytearray(128)
    struct.pack_into("<h", document, 4, 1)
    struct.pack_into("<III", document, 16, 1, 1, 1)
    files["$05"] = record_file(128, [bytes(document)])
    page = bytearray(128)
    struct.pack_into("<Ih", page, 4, 1, 1)
    struct.pack_into("<III", page, 28, 1, 1, 1)
    files["$06"] = record_file(128, [bytes(page)])
    files["$07"] = record_file(48, [struct.pack("<4h8xIIh", 10, 20, 30, 40, 1, 1, 1)])
    files["$08"] = record_file(128, [b"\0" * 36 + struct.pack("<I", 1) + b"a.tif"])
    files["$09"] = record_file(8, [struct.pack("<II", 5 << 20 | 1, 0)])
    files["$10"] = b"hello"
    files["$11"] = record_file(32, [struct.pack("<BII", 0, 1, 1)])
    files["$12"] = record_file(64, [struct.pack("<BI4h4xI", 2, 1, 10, 20, 30, 40, 1)])
    return files


def damaged_full_pack(name):
    """The full pack damaged as `name` says; None for a name of another kind."""
    files = full_pack()
    lengths = {file_id(n): len(b) for n, b in files.items()}
    if name == "full":
        pass
    elif name.startswith("emptied-"):
        files["$" + name[len("emptied-"):]] = b""
    elif name == "missing-00-short-03":
        del files["$00"]
        files["$03"] = files["$03"][:-1]
    elif name == "missing-11-short-06":
        del files["$11"]
        files["$06"] = files["$06"][:-1]
    elif name == "zeroed-main-missing-00":
        files["zandor"] = bytes(2048)
        del files["$00"]
    elif name == "old-journal-partial-01":
        # A journal left beside a copy of the pack that has grown since:
        # its rollback would cut $01 of 18 page types to a length that no
        # record file has.
        files["$01"] += bytes(17 * 2048)
        lengths[file_id("$01")] = 32767
        files["$jn"] = journal(lengths, [])
    elif name == "old-journal-short-main":
        lengths[file_id("zandor")] = 1024
        files["$jn"] = journal(lengths, [])
    elif name == "old-journal-empty-05":
        lengths[file_id("$05")] = 0
        files["$jn"] = journal(lengths, [(file_id("zandor"), 0, bytes(2048), True)])
    else:
        return None
    return files


def journal(lengths, entries, sequence=7, entry_sequence=None):
    """lengths: file id -> length (ABSENT for a missing file); entries: (id, offset, bytes, good)."""
    words = [lengths.get(i, 0) for i in range(14)]
    head = b"XJN\0" + struct.pack("<I14I", sequence, *words)
    head += struct.pack("<I", zlib.crc32(head))
    body = b""
    for file_id, offset, old, good in entries:
        entry = struct.pack("<III", file_id, offset, len(old))
        seq = sequence if entry_sequence is None else entry_sequence
        crc = zlib.crc32(struct.pack("<I", seq) + entry + old)
        if not good:
            crc ^= 1
        body += entry + old + struct.pack("<I", crc)
    return head + body


def file_id(name):
    return 0 if name == "zandor" else int(name[1:]) + 1


def interrupted_commit():
    """Before: three_docs. The commit renamed document 2, appended a fourth
    document after the third, and a text, and died before it was done.
    Returns the files before and after, the lengths before, and the entries
    of the old bytes it overwrote, in the order it overwrote them: document
    2, document 3, the main header."""
    before = three_docs()
    after = dict(before)
    docs = bytearray(before["$05"])
    docs[16 + 128:16 + 256] = doc(1, 3, b"TWO!")
    docs[16 + 256:16 + 384] = doc(2, 4, b"three")
    docs += doc(3, 0, b"four")
    after["$05"] = bytes(docs)
    after["$09"] = before["$09"] + struct.pack("<II", 3 << 20 | 1, 5)
    after["$10"] = before["$10"] + b"new"
    after["zandor"] = main_header(docs=(1, 4, 4))
    lengths = {file_id(n): len(b) for n, b in before.items()}
    entries = [(file_id("$05"), 16 + 128, before["$05"][16 + 128:16 + 256], True),
               (file_id("$05"), 16 + 256, before["$05"][16 + 256:16 + 384], True),
               (file_id("zandor"), 0, before["zandor"], True)]
    return before, after, lengths, entries


def variant(name):
    """(files to write, files expected after an open and a close, or None)."""
    files = empty_pack()
    if name == "empty":
        return files, None
    if name == "missing-05":
        del files["$05"]
    elif name == "main-short":
        files["zandor"] = files["zandor"][:1000]
    elif name == "bad-magic-04":
        files["$04"] = record_file(512, magic=b"XRG\0")
    elif name == "bad-check-03":
        files["$03"] = record_file(1024, check=54321)
    elif name == "record-size-06":
        files["$06"] = record_file(64)
    elif name == "partial-07":
        files["$07"] = record_file(48, [b"value"]) + b"\1" * 10
    elif name == "short-08":
        files["$08"] = record_file(128)[:8]
    elif name == "header-past-end-02":
        files["$02"] = record_file(2048)[:12] + struct.pack("<I", 4096)
    elif name == "version-2":
        files["zandor"] = main_header(version=2)
    elif name == "text-past-data":
        files["$09"] = record_file(8, [struct.pack("<II", 4 << 20 | 1, 0), struct.pack("<II", 9 << 20 | 1, 4)])
        files["$10"] = b"abcdefgh"
    elif name == "name-slot-garbage":
        files["zandor"] = main_header(name_slot=0xDEADBEEF)
        return files, None
    elif name == "many-types":
        return many_types(), None
    elif damaged_full_pack(name) is not None:
        return damaged_full_pack(name), None
    elif name.startswith("journal-"):
        return journal_variant(name)
    else:
        raise SystemExit("unknown variant " + name)
    return files, None


def journal_variant(name):
    before, after, lengths, entries = interrupted_commit()
    docs_entries, header_entry = entries[:2], entries[2]
    files = dict(after)
    expected = dict(before)
    if name == "journal-rollback":
        files["$jn"] = journal(lengths, entries)
    elif name == "journal-torn-entry":
        # The header's overwrite never began: the main file still holds the old one.
        files["zandor"] = before["zandor"]
        files["$jn"] = journal(lengths, docs_entries + [(0, 0, b"\xEE" * 2048, False)])
    elif name == "journal-cut-entry":
        files["zandor"] = before["zandor"]
        files["$jn"] = journal(lengths, entries)[:-100]
    elif name == "journal-stale-entry":
        # An entry of an earlier commit behind this one's header: not this
        # commit's, so the renamed document stays. This commit has overwritten
        # nothing else yet.
        renamed = bytearray(before["$05"])
        renamed[16 + 128:16 + 256] = after["$05"][16 + 128:16 + 256]
        files["$05"] = bytes(renamed) + after["$05"][16 + 3 * 128:]
        files["zandor"] = before["zandor"]
        files["$jn"] = journal(lengths, docs_entries[:1], sequence=8, entry_sequence=7)
        expected["$05"] = bytes(renamed)
    elif name == "journal-torn-header":
        files["$jn"] = journal(lengths, entries)[:40]
        expected = dict(after)
    elif name == "journal-absent-file":
        # $11 did not exist when the commit began: the commit made it and
        # linked a page, and the open deletes it and makes it again, empty.
        lengths[file_id("$11")] = ABSENT
        files["$11"] = record_file(32, [b"\1link"])
        files["$jn"] = journal(lengths, entries)
    elif name == "journal-damaged":
        files["$jn"] = journal(lengths, docs_entries[:1] + [(20, 0, b"x", True)])
        return files, None
    elif name == "journal-past-length":
        files["$jn"] = journal(lengths, [(file_id("$05"), 16 + 3 * 128, b"x" * 128, True)])
        return files, None
    elif name == "journal-and-bad-04":
        # A sound journal beside a file that is not: nothing is undone.
        files["$jn"] = journal(lengths, entries)
        files["$04"] = record_file(512, magic=b"XRG\0")
        return files, None
    else:
        raise SystemExit("unknown variant " + name)
    return files, expected


def sparse_records(size, count):
    """A record file of `count` zero records, written as a sparse file."""
    return ("sparse", record_file(size), 16 + count * size)


def many_types():
    """32766 document types, page types and fields, all zeros: one short of
    what 16-bit numbers hold."""
    files = empty_pack()
    for nn, size in ((0, 2048), (1, 2048), (4, 512)):
        files["$%02d" % nn] = sparse_records(size, 32766)
    return files


def write(folder, files):
    os.makedirs(folder, exist_ok=True)
    for suffix, data in files.items():
        with open(os.path.join(folder, "pack." + suffix), "wb") as out:
            if isinstance(data, tuple):
                _, head, length = data
                out.write(head)
                out.truncate(length)
            else:
                out.write(data)


# ---- Reading ---------------------------------------------------------------

class Violation(Exception):
    pass


class Records:
    """The records of one record file."""

    def __init__(self, path, size):
        with open(path, "rb") as f:
            data = f.read()
        magic, check, stored, header = struct.unpack_from("<4sIII", data, 0)
        if magic != b"XRF\0" or check != 12345 or stored != size or header != 16 or (len(data) - 16) % size:
            raise Violation("%s: bad header or partial record" % path)
        self.data, self.size = data, size
        self.count = (len(data) - 16) // size

    def record(self, n):
        if not 1 <= n <= self.count:
            raise Violation("record %d outside a file of %d" % (n, self.count))
        at = 16 + (n - 1) * self.size
        return self.data[at:at + self.size]

    def u32(self, n, offset):
        return struct.unpack_from("<I", self.record(n), offset)[0]

    def i16(self, n, offset):
        return struct.unpack_from("<h", self.record(n), offset)[0]


def walk(name, records, first, last, nxt, prv):
    """A chain's members, walked forward and backward: both ways must agree."""
    forward, seen, before = [], set(), 0
    h = first
    while h:
        if h in seen or not 1 <= h <= records.count:
            raise Violation("%s: member %d met twice or outside the file" % (name, h))
        if records.u32(h, prv) != before:
            raise Violation("%s: %d does not point back at %d" % (name, h, before))
        seen.add(h)
        forward.append(h)
        before, h = h, records.u32(h, nxt)
    if before != last:
        raise Violation("%s: ends at %d, owner says %d" % (name, before, last))
    backward, h = [], last
    while h and len(backward) <= len(forward):
        backward.append(h)
        h = records.u32(h, prv)
    if backward != forward[::-1]:
        raise Violation("%s: walked backward it differs" % name)
    return forward


def expect(name, stored, actual):
    if stored != actual:
        raise Violation("%s says %d, there are %d" % (name, stored, actual))


def every_record_once(name, count, members):
    for h in range(1, count + 1):
        if members.count(h) != 1:
            raise Violation("%s %d is in %d chains" % (name, h, members.count(h)))


def cstring(data):
    """A name in a fixed block: up to its zero, or the whole block."""
    return data.split(b"\0", 1)[0]


def numbers(items):
    return ",".join(str(i) for i in items)


def dump(pack):
    """The lines that tell what the closed pack `pack` holds."""
    base = pack[:pack.rfind(".")]
    with open(pack, "rb") as f:
        main = f.read()
    if len(main) != 2048:
        raise Violation("main file of %d bytes" % len(main))
    u32 = lambda at: struct.unpack_from("<I", main, at)[0]
    files = {nn: Records("%s.$%02d" % (base, nn), SIZES[nn]) for nn in range(10)}
    with open(base + ".$10", "rb") as f:
        heap = f.read()
    doc_types, page_types, form_types, links, fields, docs, pages, values, images, index = (
        files[nn] for nn in range(10))

    def text(handle):
        if handle == 0xFFFFFFFF:
            return b""
        if not 1 <= handle <= index.count:
            raise Violation("text %d outside the heap index" % handle)
        word, offset = struct.unpack("<II", index.record(handle))
        if word & 0xFFFFF == 0:
            raise Violation("text %d is released" % handle)
        if offset + (word >> 20) > len(heap):
            raise Violation("text %d lies past the data file" % handle)
        return heap[offset:offset + (word >> 20)]

    descr = bytearray(main[:1024])
    descr[28:32] = b"\0" * 4
    lines = ["descr " + descr.hex(), "root " + cstring(main[1024:1280]).hex()]

    all_fields = []
    lines.append("doctypes %d" % doc_types.count)
    for t in range(1, doc_types.count + 1):
        children = [links.u32(n, 516) for n in range(1, links.count + 1) if links.u32(n, 512) == t]
        lines.append("doctype %d docs=%d children=%s" % (t, doc_types.u32(t, 1024), numbers(children)))
    lines.append("pagetypes %d" % page_types.count)
    for t in range(1, page_types.count + 1):
        chain = walk("T of %d" % t, fields, page_types.u32(t, 1028), page_types.u32(t, 1032), 260, 264)
        expect("field count of page type %d" % t, page_types.i16(t, 1036), len(chain))
        for f in chain:
            expect("page type of field %d" % f, fields.u32(f, 256), t)
        all_fields += chain
        lines.append("pagetype %d pages=%d T=%s" % (t, page_types.u32(t, 1024), numbers(chain)))
    every_record_once("field", fields.count, all_fields)
    lines.append("fields %d" % fields.count)
    for f in range(1, fields.count + 1):
        lines.append("field %d name=%s" % (f, cstring(fields.record(f)[:256]).hex()))
    lines.append("formtypes %d" % form_types.count)
    for f in range(1, form_types.count + 1):
        lines.append("formtype %d parent=%d" % (f, form_types.u32(f, 1024)))

    chain_d = walk("D", docs, u32(1280), u32(1284), 8, 12)
    expect("header document count", u32(1296), len(chain_d))
    every_record_once("document", docs.count, chain_d)
    lines.append("D=" + numbers(chain_d))
    in_docs = []
    for d in range(1, docs.count + 1):
        chain = walk("G of %d" % d, pages, docs.u32(d, 20), docs.u32(d, 24), 12, 16)
        expect("page count of document %d" % d, docs.u32(d, 16), len(chain))
        for p in chain:
            expect("document of page %d" % p, pages.u32(p, 4), d)
        in_docs += chain
        lines.append("doc %d type=%d G=%s descr=%s" % (d, docs.i16(d, 4), numbers(chain), docs.record(d)[28:92].hex()))
    for t in range(1, doc_types.count + 1):
        expect("document count of type %d" % t, doc_types.u32(t, 1024),
               sum(1 for d in range(1, docs.count + 1) if docs.i16(d, 4) == t))

    chain_p = walk("P", pages, u32(1288), u32(1292), 20, 24)
    expect("header page count", u32(1300), len(chain_p))
    every_record_once("page", pages.count, chain_p)
    lines.append("P=%s nodoc=%d deleted=%d" % (numbers(chain_p), u32(1304), u32(1316)))
    no_doc = [p for p in range(1, pages.count + 1) if pages.u32(p, 4) == 0]
    for p in no_doc:
        if pages.u32(p, 12) or pages.u32(p, 16):
            raise Violation("page %d without document has G links" % p)
    every_record_once("page (G or none)", pages.count, in_docs + no_doc)
    expect("header pages without document", u32(1304), len(no_doc))
    expect("header deleted pages", u32(1316), sum(1 for p in range(1, pages.count + 1) if pages.u32(p, 40) & 1))
    for t in range(1, page_types.count + 1):
        expect("page count of type %d" % t, page_types.u32(t, 1024),
               sum(1 for p in range(1, pages.count + 1) if pages.i16(p, 8) == t))

    end = 0
    for n in range(1, index.count + 1):
        word, offset = struct.unpack("<II", index.record(n))
        if word >> 20 == 0:
            raise Violation("text entry %d of no length" % n)
        # The heap appends every text after the one before it.
        if offset < end:
            raise Violation("text entry %d lies over or before the text before it" % n)
        end = offset + (word >> 20)
    held = set()

    def hold(handle, by):
        if handle not in (0, 0xFFFFFFFF):
            if handle in held:
                raise Violation("text %d held again by %s" % (handle, by))
            held.add(handle)

    all_values = []
    for p in range(1, pages.count + 1):
        chain = walk("V of %d" % p, values, pages.u32(p, 28), pages.u32(p, 32), 26, 30)
        found = []
        for v in chain:
            expect("page of value %d" % v, values.u32(v, 16), p)
            field = values.i16(v, 24)
            if not 1 <= field <= fields.count or fields.u32(field, 256) != pages.i16(p, 8):
                raise Violation("value %d of field %d, which page %d's type does not hold" % (v, field, p))
            if any(f == field for f, _, _ in found):
                raise Violation("page %d holds field %d twice" % (p, field))
            record = values.record(v)
            found.append((field, text(values.u32(v, 20)), record[:16]))
            hold(values.u32(v, 20), "value %d" % v)
        all_values += chain
        head = pages.record(p)[52:68]
        handle = pages.u32(p, 104)
        hold(handle, "the list of page %d" % p)
        # The inline head stands for the list's first 16 bytes; a stored
        # list shorter than that is not handed out.
        stored = text(handle) if handle else head
        suppressed = (head + stored[16:]).hex() if len(stored) >= 16 else "none"
        image = pages.u32(p, 36)
        if image and (not 1 <= image <= images.count or images.u32(image, 36) != p):
            raise Violation("image %d of page %d does not name it" % (image, p))
        lines.append("page %d type=%d doc=%d flags=%d image=%d descr=%s suppressed=%s" % (
            p, pages.i16(p, 8), pages.u32(p, 4), pages.u32(p, 40), image, pages.record(p)[40:104].hex(),
            suppressed))
        for field, value, geometry in sorted(found):
            lines.append("value %d %d text=%s geometry=%s" % (p, field, value.hex(), geometry.hex()))
    chain_f = walk("F", values, u32(1308), u32(1312), 26, 30)
    for v in chain_f:
        if values.u32(v, 16) or values.u32(v, 20) or values.i16(v, 24):
            raise Violation("free value %d is not cleared" % v)
    every_record_once("value", values.count, all_values + chain_f)
    lines.append("free %d" % len(chain_f))

    lines.append("images %d" % images.count)
    for i in range(1, images.count + 1):
        page = images.u32(i, 36)
        if page and (not 1 <= page <= pages.count or pages.u32(page, 36) != i):
            raise Violation("page %d of image %d does not name it" % (page, i))
        record = images.record(i)
        lines.append("image %d page=%d name=%s descr=%s" % (i, page, cstring(record[40:80]).hex(),
                                                            record[4:36].hex()))
    lines += dump_links_and_frames(base, pages, images, fields, set(chain_p))
    return lines


def dump_links_and_frames(base, pages, images, fields, live_pages):
    """The page-image links of $11 that are not removed, with the images that
    have none, and the frames of $12 that are valid and not deleted: each
    frame, and the frames of each field on the images linked to each page."""
    links = Records(base + ".$11", 32)
    frames = Records(base + ".$12", 64)
    live = []
    for n in range(1, links.count + 1):
        flags, image, page = struct.unpack_from("<BII", links.record(n), 0)
        if not flags & 1:
            if page not in live_pages or not 1 <= image <= images.count:
                raise Violation("live link %d joins page %d and image %d" % (n, page, image))
            live.append((n, image, page))
    lines = []
    for p in range(1, pages.count + 1):
        lines.append("links page %d images=%s" % (p, numbers(i for _, i, g in live if g == p)))
    for i in range(1, images.count + 1):
        lines.append("links image %d pages=%s" % (i, numbers(g for _, j, g in live if j == i)))
    linked = set(i for _, i, _ in live)
    lines.append("unlinked=" + numbers(i for i in range(1, images.count + 1) if i not in linked))
    kept = []
    for n in range(1, frames.count + 1):
        record = frames.record(n)
        flags, image = struct.unpack_from("<BI", record, 0)
        field = struct.unpack_from("<I", record, 17)[0]
        if not flags & 2:
            raise Violation("frame %d is not marked written" % n)
        if flags & 3 == 2 and not (1 <= image <= images.count and 1 <= field <= fields.count):
            raise Violation("live frame %d of image %d and field %d" % (n, image, field))
        if flags & 3 == 2:
            kept.append((n, image, field))
            lines.append("frame %d image=%d field=%d data=%s" % (n, image, field, record[1:17].hex()))
    for p in range(1, pages.count + 1):
        for f in range(1, fields.count + 1):
            on_page = [n for _, i, g in live if g == p for n, j, h in kept if j == i and h == f]
            if on_page:
                lines.append("frames page %d field %d = %s" % (p, f, numbers(on_page)))
    return lines


def patch(pack, nn, record, offset, fmt, value):
    base = pack[:pack.rfind(".")]
    if nn == "main":
        path, at = pack, int(offset, 0)
    else:
        path = "%s.$%02d" % (base, int(nn))
        at = 16 + (int(record) - 1) * SIZES[int(nn)] + int(offset, 0)
    with open(path, "r+b") as f:
        f.seek(at)
        f.write(struct.pack("<" + fmt, value.encode() if fmt.endswith("s") else int(value, 0)))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "read":
        try:
            lines = dump(sys.argv[2])
        except Violation as violation:
            sys.stderr.write("violation: %s\n" % violation)
            sys.exit(1)
        sys.stdout.write("\n".join(lines) + "\n")
        return
    if len(sys.argv) >= 3 and sys.argv[1] == "check":
        for pack in sys.argv[2:]:
            try:
                dump(pack)
                print("sound")
            except Violation as violation:
                print("violation: %s" % violation)
        return
    if len(sys.argv) == 8 and sys.argv[1] == "patch":
        patch(*sys.argv[2:])
        return
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    for name in sys.argv[2:]:
        folder = os.path.join(sys.argv[1], name)
        files, expected = variant(name)
        write(folder, files)
        if expected is not None:
            write(os.path.join(folder, "expected"), expected)


if __name__ == "__main__":
    main()
