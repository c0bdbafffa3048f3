#include "grulen/bin_doc.h"

#include <algorithm>
#include <cstring>

#include "grulen/assert_report.h"

namespace {

int setText(char* field, std::size_t size, const char* text)
{
    std::memset(field, 0, size);
    const std::size_t length = text ? std::strlen(text) : 0;
    if (length)
        std::memcpy(field, text, std::min(length, size));
    if (length <= size)
        return 1;
    GRULEN_REPORT("0");
    return 0;
}

} // namespace

BinDoc::BinDoc() : BinDoc("Grulen Document", 1, 0x4949, "Rus Win") {}

BinDoc::BinDoc(const char* type, Word16 version, Word16 byteOrder, const char* codePage)
{
    SetType(type);
    SetCodePage(codePage);
    SetVersion(version);
    SetByteOrder(byteOrder);
}

int BinDoc::SetType(const char* text)
{
    return setText(header_.type, sizeof header_.type, text);
}

int BinDoc::SetCodePage(const char* text)
{
    return setText(header_.codePage, sizeof header_.codePage, text);
}

void BinDoc::SetVersion(Word16 value)
{
    header_.version = value;
}

void BinDoc::SetByteOrder(Word16 value)
{
    header_.byteOrder = value;
}

int BinDoc::Read(BinFile& f)
{
    if (!f.isOk()) {
        GRULEN_REPORT("0");
        return 0;
    }
    tagBinDocHeader read{};
    Word16 version = 0, byteOrder = 0;
    if (!f.bRead(read.type, sizeof read.type)) {
        GRULEN_REPORT("0");
        return 0;
    }
    f >> version >> byteOrder;
    if (!f.isOk() || !f.bRead(read.codePage, sizeof read.codePage)) {
        GRULEN_REPORT("0");
        return 0;
    }
    read.version = version;
    read.byteOrder = byteOrder;
    header_ = read;
    return 1;
}

int BinDoc::Write(BinFile& f)
{
    if (!f.isOk() || !f.bWrite(header_.type, sizeof header_.type)) {
        GRULEN_REPORT("0");
        return 0;
    }
    f << Word16(header_.version) << Word16(header_.byteOrder);
    if (!f.isOk() || !f.bWrite(header_.codePage, sizeof header_.codePage)) {
        GRULEN_REPORT("0");
        return 0;
    }
    return 1;
}
