#pragma once
// A stack of bytes over a growable pool: texts with their NUL, raw blocks
// (tags) and 8-, 16- and 32-bit words, stored at any offset without
// alignment, in little-endian order. Callers keep offsets and pop back to
// them. A failure mark remembers the height before a sequence of pushes
// that may have to be undone. On disk the stack is the pool form of its
// bytes in use.

#include <cstdint>

#include "grulen/allocator.h"
#include "grulen/bin_file.h"
#include "grulen/mem_pool.h"
#include "grulen/types.h"
#include "grulen_export.h"

class GRULEN_EXPORT MemStack : public MemPool, public virtual FSizeGrower {
public:
    static constexpr uint32_t OldBytesUsed_NULL = 0xFFFFFFFF;

    explicit MemStack(uint32_t size = 0);
    ~MemStack() override;
    MemStack(const MemStack&) = delete;
    MemStack& operator=(const MemStack& src);

    // Pushes len bytes of text (NULL reserves them, zero-filled) and a NUL;
    // off receives the offset of the first. 1, or 0 with the stack unchanged.
    int PushZS(const char* text, uint32_t len, uint32_t& off);
    // Back to off; an off above the bytes in use is reported and ignored.
    void PopZS(uint32_t off);
    void Release(uint32_t off) { PopZS(off); }
    uint32_t GetOffset() const { return BytesUsed; }
    uint32_t GetBytesUsed() const { return BytesUsed; }
    // Not checked: the caller keeps off below the bytes in use.
    void* GetPtr(uint32_t off) const { return BPtr(off); }

    // Pushes taglen bytes of tag (NULL reserves them, zero-filled); 1/0.
    int PushTag(const void* tag, uint32_t taglen);
    // Pops taglen bytes and returns where they lie, readable until the next
    // push. More than is in use is reported: NULL, nothing popped.
    void* PopTag(uint32_t taglen);
    // Pops taglen bytes into tag (a NULL tag is reported; the bytes are still
    // popped). More than is in use is reported: nothing popped or copied.
    void PopTag(void* tag, uint32_t taglen);

    int PushWord32(Word32 value);
    int PushWord16(Word16 value);
    int PushWord8(Word8 value);
    // The word on top, popped; more than is in use is reported: 0, nothing popped.
    Word32 PopWord32();
    Word16 PopWord16();
    Word8 PopWord8();

    // Remembers the height (a mark already set is reported and replaced).
    void BeforeFailure();
    // Drops everything pushed since the mark and clears it; without a mark
    // it is reported and nothing changes.
    void AfterFailure();

    // Loads the pool form; every byte read is in use and no mark is set.
    // 0, or ER_OPEN for a closed file, else the pool's code.
    short bRead(BinFile& f);
    int Read(BinFile& f, short& err);
    int Read(BinFile& f);
    // The 32-bit count of bytes in use and those bytes; 1/0.
    int Write(BinFile& f) const;

    void Swap(MemStack& other) noexcept;

protected:
    uint32_t BytesUsed = 0;
    uint32_t OldBytesUsed = OldBytesUsed_NULL;

private:
    int reserve(uint32_t n, uint32_t& at);
    int pushBytes(const void* bytes, uint32_t n);
    int canPop(uint32_t n, const char* text) const;
    int popBytes(void* out, uint32_t n, const char* text);
};
