#!/usr/bin/env python3
"""Writes packs for the tests, independently of the library.

The layout of the pack files and of the commit journal is transcribed here
on its own, so that the library is checked against a second reading of the
formats, and its CRC-32 against zlib's.

usage: pack_fixture.py FOLDER VARIANT...

Every variant writes FOLDER/VARIANT/pack.zandor with its files. The damaged variants
make a pack that must be refused; the journal variants leave a journal of an
unfinished commit and write, under FOLDER/VARIANT/expected/, the files as the open
must leave them.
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
    document and a text, and died before it was done."""
    before = three_docs()
    after = dict(before)
    docs = bytearray(before["$05"])
    renamed = doc(1, 3, b"TWO!")
    docs[16 + 128:16 + 256] = renamed
    docs += doc(3, 0, b"four")
    after["$05"] = bytes(docs)
    after["$09"] = before["$09"] + struct.pack("<II", 3 << 20 | 1, 5)
    after["$10"] = before["$10"] + b"new"
    after["zandor"] = main_header(docs=(1, 4, 4))
    lengths = {file_id(n): len(b) for n, b in before.items()}
    old_doc = before["$05"][16 + 128:16 + 256]
    old_header = before["zandor"]
    return before, after, lengths, old_doc, old_header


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
    elif name.startswith("journal-"):
        return journal_variant(name)
    else:
        raise SystemExit("unknown variant " + name)
    return files, None


def journal_variant(name):
    before, after, lengths, old_doc, old_header = interrupted_commit()
    doc_entry = (file_id("$05"), 16 + 128, old_doc, True)
    header_entry = (file_id("zandor"), 0, old_header, True)
    files = dict(after)
    expected = dict(before)
    if name == "journal-rollback":
        files["$jn"] = journal(lengths, [doc_entry, header_entry])
    elif name == "journal-torn-entry":
        # The header's overwrite never began: the main file still holds the old one.
        files["zandor"] = before["zandor"]
        files["$jn"] = journal(lengths, [doc_entry, (0, 0, b"\xEE" * 2048, False)])
    elif name == "journal-cut-entry":
        files["zandor"] = before["zandor"]
        files["$jn"] = journal(lengths, [doc_entry, header_entry])[:-100]
    elif name == "journal-stale-entry":
        # An entry of an earlier commit behind this one's header: not this
        # commit's, so the renamed document stays.
        files["$jn"] = journal(lengths, [doc_entry], sequence=8, entry_sequence=7)
        expected = dict(after)
        expected["$05"] = after["$05"][:16 + 3 * 128]
        expected["$09"] = before["$09"]
        expected["$10"] = before["$10"]
    elif name == "journal-torn-header":
        files["$jn"] = journal(lengths, [doc_entry, header_entry])[:40]
        expected = dict(after)
    elif name == "journal-absent-file":
        # $11 did not exist when the commit began: the commit made it and
        # linked a page, and the open deletes it and makes it again, empty.
        lengths[file_id("$11")] = ABSENT
        files["$11"] = record_file(32, [b"\1link"])
        files["$jn"] = journal(lengths, [doc_entry, header_entry])
        expected = dict(before)
    elif name == "journal-damaged":
        files["$jn"] = journal(lengths, [doc_entry, (20, 0, b"x", True)])
        return files, None
    elif name == "journal-past-length":
        files["$jn"] = journal(lengths, [(file_id("$05"), 16 + 3 * 128, b"x" * 128, True)])
        return files, None
    else:
        raise SystemExit("unknown variant " + name)
    return files, expected


def write(folder, files):
    os.makedirs(folder, exist_ok=True)
    for suffix, data in files.items():
        with open(os.path.join(folder, "pack." + suffix), "wb") as out:
            out.write(data)


def main():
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
