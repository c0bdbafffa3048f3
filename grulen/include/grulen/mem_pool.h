#pragma once
// One owned block of bytes, the ground of the library's stacks and buffers.
// A pool is empty (no block, volume 0), good (a block of Volume bytes) or bad
// (a volume without a block, after an allocation failed). On disk it is a
// 32-bit little-endian byte count followed by the bytes, nothing else.

#include <cstdint>

#include "grulen/allocator.h"
#include "grulen/bin_file.h"
#include "grulen_export.h"

class GRULEN_EXPORT MemPool : public virtual FAllocator {
public:
    MemPool();
    explicit MemPool(uint32_t size);
    ~MemPool() override;
    // A copied pool would share its block; assignment copies deeply instead.
    MemPool(const MemPool&) = delete;
    MemPool& operator=(const MemPool& src);

    // A block of size bytes: the current block and its contents are kept
    // when size is the current volume, else replaced by a fresh, uninitialised
    // one. 1 when the pool is good afterwards; a failed allocation leaves it
    // bad with ER_NOMEMORY set.
    int Create(uint32_t size);
    void Destroy();
    // Re-sizes keeping the leading bytes both sizes hold; size 0 frees the
    // block. 0 when the new block cannot be had, the old one then intact.
    virtual int Realloc(uint32_t size);

    // 1 when the pool is bad: a volume without a block, or a block of 0 bytes.
    int operator!() const;

    void* const& GetData() const { return Data; }
    const uint32_t& GetVolume() const { return Volume; }
    operator char*() const { return static_cast<char*>(Data); }
    operator unsigned char*() const { return static_cast<unsigned char*>(Data); }
    operator void*() const { return Data; }
    // Offsets are not checked: the caller keeps them below the volume.
    unsigned char* operator+(unsigned int offset) const { return BPtr(offset); }
    void* VPtr(unsigned int offset) const { return BPtr(offset); }
    unsigned char* BPtr(unsigned int offset) const { return static_cast<unsigned char*>(Data) + offset; }

    // n bytes between the caller's area and the start of the block: -1 means
    // the whole volume, more than the volume is cut to it, any other negative
    // count is reported and copies nothing.
    void CopyFrom(const void* src, int32_t n);
    void CopyTo(void* dst, int32_t n) const;
    void MemSet(unsigned char c);

    // Appends src's bytes; src may be this very pool.
    MemPool& operator+=(const MemPool& src);

    // Reads the on-disk form. The count is checked against the bytes left in
    // the file before anything is allocated (ER_STRUCTURE when it claims
    // more); the pool changes only when the whole block was read. Returns 0,
    // or ER_READ, ER_NOMEMORY, ER_STRUCTURE.
    short bRead(BinFile& f);
    int Read(BinFile& f, short& err);
    int Read(BinFile& f);
    // Writes n bytes of the block in the on-disk form (-1: the whole volume).
    // A count above the volume is reported and nothing is written. 1/0.
    int Write(BinFile& f, int32_t n) const;

protected:
    // The on-disk form read as whole units of unit bytes (a count that is not
    // a multiple is ER_STRUCTURE); what bRead and the typed readers share.
    short ReadBlock(BinFile& f, uint32_t unit);
    // The on-disk form of the first n bytes, n not above the volume.
    int WriteCount(BinFile& f, uint32_t n) const;
    // The deep copy of operator=; 1 when this pool now holds src's bytes.
    int AssignFrom(const MemPool& src);
    // Exchanges blocks and volumes; what a reader uses to adopt a block it
    // has checked whole.
    void SwapBlock(MemPool& other) noexcept;

    void* Data = nullptr;
    uint32_t Volume = 0;
};
