#pragma once
// The 32-byte header a binary document may begin with: document type,
// version, byte-order mark and code-page name. The values are taken as they
// stand; checking them is the reader's business.

#include <cstddef>

#include "grulen/bin_file.h"
#include "grulen/grulen_object.h"
#include "grulen/types.h"
#include "grulen_export.h"

#pragma pack(push, 1)
struct tagBinDocHeader {
    char type[16];    // NUL-padded; no terminator when all 16 are used
    Word16 version;   // little-endian
    Word16 byteOrder; // 0x4949 ("II") for Intel order
    char codePage[12]; // NUL-padded; no terminator when all 12 are used
};
#pragma pack(pop)
static_assert(sizeof(tagBinDocHeader) == 32);
static_assert(offsetof(tagBinDocHeader, type) == 0);
static_assert(offsetof(tagBinDocHeader, version) == 16);
static_assert(offsetof(tagBinDocHeader, byteOrder) == 18);
static_assert(offsetof(tagBinDocHeader, codePage) == 20);

class GRULEN_EXPORT BinDoc : public GrulenObject {
public:
    // Type "Grulen Document", version 1, byte order 0x4949, code page "Rus Win".
    BinDoc();
    BinDoc(const char* type, Word16 version, Word16 byteOrder, const char* codePage);

    // Clear the field and copy the text; a longer text keeps what fits and
    // answers 0 after an assertion report.
    int SetType(const char* text);
    int SetCodePage(const char* text);
    void SetVersion(Word16 value);
    void SetByteOrder(Word16 value);

    const tagBinDocHeader& Header() const { return header_; }

    // The 32 bytes at the file's position; 1/0. A failed read leaves the
    // header as it was.
    int Read(BinFile& f);
    int Write(BinFile& f);

private:
    tagBinDocHeader header_{};
};
