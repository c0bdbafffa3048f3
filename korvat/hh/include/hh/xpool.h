#pragma once
// A growable byte buffer over the standard services' allocator, stored in a
// file as a block: a 32-bit byte count in the file's byte order, then the
// bytes.

#include <cstdint>

#include <hh/xfile.h>
#include <hh_export.h>

class HH_EXPORT XPool {
public:
    explicit XPool(int n = 0) { Create(n); }
    ~XPool() { Destroy(); }
    XPool(const XPool&) = delete;
    XPool& operator=(const XPool&) = delete;

    // Makes the pool hold n bytes (contents undefined). A pool that holds
    // exactly n bytes already stays untouched, contents included. 1 on
    // success; 0 when memory runs out or n is negative, the pool then empty.
    int Create(int n);
    void Destroy();
    // Forgets the block without freeing it: for a pool whose bytes now
    // belong to someone else, or whose members were never set.
    void Clear()
    {
        data = nullptr;
        size = 0;
        Volume = 0;
    }

    // Sets the bytes in use to n, keeping the first bytes. Grows the
    // allocation only upward; 0 frees it. 0 when memory runs out, nothing
    // changed.
    int SetSize(int n);

    int GetSize() const { return size; }
    int GetVolume() const { return Volume; }
    uint8_t* GetData() { return data; }
    const uint8_t* GetData() const { return data; }
    // data + offset for 0 <= offset <= size, else NULL.
    uint8_t* At(int offset);
    // 1 when the pool breaks its invariant: bytes in use exactly when a block
    // is held, never more than allocated.
    int IsBad() const;
    void Fill(uint8_t byte);

    // Reads a block: 0, or -7 (closed file, short read), -3 (no memory),
    // -14 (a count beyond the end of the file). The pool changes only on
    // success; nothing is allocated for a count the file cannot hold.
    int16_t Read(XFile& file, int swap);
    // Writes the first n bytes (n = -1: all) as a block in memory order.
    // 1 on success; n beyond the bytes in use is refused.
    int Write(XFile& file, int n = -1) const;

    void Swap(XPool& other) noexcept;

private:
    uint8_t* data = nullptr;
    int size = 0;
    int Volume = 0;
};
