#include "grulen/str_pool.h"

#include <cstring>

#include "grulen/assert_report.h"

namespace {

// Whether an entry read from a file names a text of the texts: its
// characters and the NUL after them inside the bytes in use. Only such
// entries may ever be indexed.
bool liesInTexts(const StrTag& tag, const MemStack& texts)
{
    const uint64_t end = uint64_t(tag.offset) + tag.length; // where the NUL must be
    if (end >= texts.GetBytesUsed() || !texts.GetData())
        return false;
    return *texts.BPtr(uint32_t(end)) == '\0';
}

} // namespace

StrPool::StrPool() = default;

StrPool::~StrPool() = default;

StrPool& StrPool::operator=(const StrPool& src)
{
    if (&src == this)
        return *this;
    // Copied aside first: entries without their texts must never be adopted.
    TagStack<StrTag> entries;
    MemStack texts;
    entries = src.Entries;
    texts = src.Texts;
    if (entries.GetCurCnt() != src.Entries.GetCurCnt() || texts.GetBytesUsed() != src.Texts.GetBytesUsed()) {
        GRULEN_REPORT("0");
        return *this;
    }
    Entries.Swap(entries);
    Texts.Swap(texts);
    return *this;
}

int StrPool::Push(const char* s, unsigned short len, unsigned int& h)
{
    uint32_t off = 0;
    if (!Texts.PushZS(s, len, off)) {
        GRULEN_REPORT("0");
        return 0;
    }
    const StrTag tag{len, off};
    uint32_t index = 0;
    if (!Entries.Push(&tag, index)) {
        Texts.PopZS(off);
        GRULEN_REPORT("0");
        return 0;
    }
    h = index;
    return 1;
}

const StrTag* StrPool::entry(unsigned int h) const
{
    return IsHandleValid(h) ? &Entries[h] : nullptr;
}

char* StrPool::operator[](unsigned int h) const
{
    if (const StrTag* tag = entry(h))
        return static_cast<char*>(Texts.GetPtr(tag->offset));
    GRULEN_REPORT("IsHandleValid(h)");
    static char none[1];
    none[0] = '\0';
    return none;
}

const StrTag* StrPool::copyableEntry(unsigned int h) const
{
    const StrTag* tag = entry(h);
    if (!tag || !Texts.GetData()) {
        GRULEN_REPORT("0");
        return nullptr;
    }
    return tag;
}

char* StrPool::StrPtr(unsigned int h) const
{
    if (const StrTag* tag = entry(h))
        return static_cast<char*>(Texts.GetPtr(tag->offset));
    GRULEN_REPORT("0");
    return nullptr;
}

uint32_t StrPool::StrLen(unsigned int h) const
{
    if (const StrTag* tag = entry(h))
        return tag->length;
    GRULEN_REPORT("IsHandleValid(h)");
    return 0;
}

int StrPool::IsHandleValid(unsigned int h) const
{
    return h < Entries.GetCurCnt();
}

uint32_t StrPool::GetCount() const
{
    return Entries.GetCurCnt();
}

int StrPool::StrCpy(unsigned int h, char* dst) const
{
    if (!dst)
        return 1;
    const StrTag* tag = copyableEntry(h);
    if (!tag)
        return 0;
    std::strncpy(dst, static_cast<const char*>(Texts.GetPtr(tag->offset)), tag->length);
    return 1;
}

int StrPool::MemCpy(unsigned int h, char* dst) const
{
    if (!dst)
        return 1;
    const StrTag* tag = copyableEntry(h);
    if (!tag)
        return 0;
    std::memcpy(dst, Texts.GetPtr(tag->offset), tag->length);
    return 1;
}

void StrPool::StrDelete(unsigned int h)
{
    if (!IsHandleValid(h)) {
        GRULEN_REPORT("0");
        return;
    }
    StrTag& tag = Entries[h];
    std::memset(Texts.GetPtr(tag.offset), 0, tag.length);
    tag.length = 0;
}

void StrPool::StringsTo(unsigned char c)
{
    Texts.MemSet(c);
}

void StrPool::FlushStrs()
{
    Entries.SetCurCnt(0);
    Texts.MemSet(0);
}

void StrPool::Flush()
{
    Entries.Flush();
    Texts.Release(0);
    Texts.Destroy();
}

int StrPool::operator!() const
{
    return !Entries || !Texts;
}

short StrPool::bRead(BinFile& f)
{
    if (!f) {
        GRULEN_REPORT("0");
        return ER_OPEN;
    }
    // Read aside and adopted only when whole and consistent, so a damaged
    // file leaves the pool as it was.
    TagStack<StrTag> entries;
    MemStack texts;
    short err = ER_NONE;
    if (!entries.Read(f, err) || !texts.Read(f, err)) {
        GRULEN_REPORT("0");
        return err;
    }
    for (uint32_t i = 0; i < entries.GetCurCnt(); ++i) {
        if (!liesInTexts(entries[i], texts)) {
            GRULEN_REPORT("0");
            return ER_STRUCTURE;
        }
    }
    Entries.Swap(entries);
    Texts.Swap(texts);
    return ER_NONE;
}

int StrPool::Read(BinFile& f, short& err)
{
    err = bRead(f);
    return err == ER_NONE;
}

int StrPool::Read(BinFile& f)
{
    short err;
    return Read(f, err);
}

int StrPool::Write(BinFile& f) const
{
    if (!f || !Entries.Write(f) || !Texts.Write(f)) {
        GRULEN_REPORT("0");
        return 0;
    }
    return 1;
}
