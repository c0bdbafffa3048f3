#include "grulen/mem_stack.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "grulen/assert_report.h"

MemStack::MemStack(uint32_t size)
{
    Create(size);
}

MemStack::~MemStack() = default;

MemStack& MemStack::operator=(const MemStack& src)
{
    if (AssignFrom(src)) {
        BytesUsed = src.BytesUsed;
        OldBytesUsed = src.OldBytesUsed;
    }
    return *this;
}

// Room for n more bytes on top; at receives where they start. The block
// grows along GrowSize (so it at least doubles) and never less than needed.
int MemStack::reserve(uint32_t n, uint32_t& at)
{
    if (!*this)
        GRULEN_REPORT("!!*this");
    const uint64_t need = uint64_t(BytesUsed) + n;
    if (need > UINT32_MAX) {
        GRULEN_REPORT("0");
        return 0;
    }
    // A bad pool has a volume but no block: it holds nothing to keep.
    const uint32_t capacity = Data ? Volume : 0;
    if (need > capacity) {
        const uint32_t grown = std::max(GrowSize(capacity, n, 0), uint32_t(need));
        if (!Realloc(grown)) {
            GRULEN_REPORT("0");
            return 0;
        }
    }
    at = BytesUsed;
    BytesUsed = uint32_t(need);
    return 1;
}

// Reserved bytes are zeroed rather than left as the allocator gave them, so
// a stack written to a file carries nothing but what was pushed.
int MemStack::pushBytes(const void* bytes, uint32_t n)
{
    uint32_t at = 0;
    if (!reserve(n, at))
        return 0;
    if (n == 0)
        return 1;
    if (bytes)
        std::memcpy(BPtr(at), bytes, n);
    else
        std::memset(BPtr(at), 0, n);
    return 1;
}

int MemStack::PushZS(const char* text, uint32_t len, uint32_t& off)
{
    if (len == UINT32_MAX) {
        GRULEN_REPORT("0");
        return 0;
    }
    uint32_t at = 0;
    if (!reserve(len + 1, at))
        return 0;
    unsigned char* p = BPtr(at);
    if (text && len > 0)
        std::memcpy(p, text, len);
    else
        std::memset(p, 0, len);
    p[len] = '\0';
    off = at;
    return 1;
}

void MemStack::PopZS(uint32_t off)
{
    if (off > BytesUsed) {
        GRULEN_REPORT("off <= BytesUsed");
        return;
    }
    BytesUsed = off;
}

int MemStack::PushTag(const void* tag, uint32_t taglen)
{
    return pushBytes(tag, taglen);
}

// A pop may only take bytes that are in use and inside the block; anything
// else is reported and refused so that no byte outside the block is read.
int MemStack::canPop(uint32_t n, const char* text) const
{
    if (BytesUsed < n) {
        GRULEN_REPORT(text);
        return 0;
    }
    if (n > 0 && (!Data || BytesUsed > Volume)) {
        GRULEN_REPORT("BytesUsed <= GetVolume()");
        return 0;
    }
    return 1;
}

void* MemStack::PopTag(uint32_t taglen)
{
    if (!canPop(taglen, "BytesUsed >= taglen"))
        return nullptr;
    BytesUsed -= taglen;
    return BPtr(BytesUsed);
}

void MemStack::PopTag(void* tag, uint32_t taglen)
{
    if (!tag)
        GRULEN_REPORT("ptag");
    const void* popped = PopTag(taglen);
    if (tag && popped && taglen > 0)
        std::memcpy(tag, popped, taglen);
}

int MemStack::popBytes(void* out, uint32_t n, const char* text)
{
    if (!canPop(n, text))
        return 0;
    BytesUsed -= n;
    std::memcpy(out, BPtr(BytesUsed), n);
    return 1;
}

int MemStack::PushWord32(Word32 value)
{
    return pushBytes(&value, sizeof value);
}

int MemStack::PushWord16(Word16 value)
{
    return pushBytes(&value, sizeof value);
}

int MemStack::PushWord8(Word8 value)
{
    return pushBytes(&value, sizeof value);
}

Word32 MemStack::PopWord32()
{
    Word32 value = 0;
    popBytes(&value, sizeof value, "BytesUsed >= sizeof(Word32)");
    return value;
}

Word16 MemStack::PopWord16()
{
    Word16 value = 0;
    popBytes(&value, sizeof value, "BytesUsed >= sizeof(Word16)");
    return value;
}

Word8 MemStack::PopWord8()
{
    Word8 value = 0;
    popBytes(&value, sizeof value, "BytesUsed >= sizeof(Word8)");
    return value;
}

void MemStack::BeforeFailure()
{
    if (OldBytesUsed != OldBytesUsed_NULL)
        GRULEN_REPORT("OldBytesUsed == OldBytesUsed_NULL");
    OldBytesUsed = BytesUsed;
}

void MemStack::AfterFailure()
{
    if (OldBytesUsed == OldBytesUsed_NULL) {
        GRULEN_REPORT("OldBytesUsed != OldBytesUsed_NULL");
        return;
    }
    BytesUsed = OldBytesUsed;
    OldBytesUsed = OldBytesUsed_NULL;
}

short MemStack::bRead(BinFile& f)
{
    if (!f) {
        GRULEN_REPORT("0");
        return ER_OPEN;
    }
    short err = ER_NONE;
    if (!MemPool::Read(f, err)) {
        GRULEN_REPORT("0");
        return err;
    }
    BytesUsed = Volume;
    OldBytesUsed = OldBytesUsed_NULL;
    return ER_NONE;
}

int MemStack::Read(BinFile& f, short& err)
{
    err = bRead(f);
    return err == ER_NONE;
}

int MemStack::Read(BinFile& f)
{
    short err;
    return Read(f, err);
}

int MemStack::Write(BinFile& f) const
{
    if (BytesUsed > Volume || (BytesUsed > 0 && !Data)) {
        GRULEN_REPORT("size <= Volume");
        return 0;
    }
    return WriteCount(f, BytesUsed);
}

void MemStack::Swap(MemStack& other) noexcept
{
    SwapBlock(other);
    std::swap(BytesUsed, other.BytesUsed);
    std::swap(OldBytesUsed, other.OldBytesUsed);
}
