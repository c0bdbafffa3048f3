#pragma once
// The byte store of the form's texts: NUL-terminated texts pushed one after
// another into a pool that grows by doubling. The pool's size is the
// capacity; BytesUsed says how much of it holds texts.

#include <cstdint>

#include <hh/xfile.h>
#include <hh/xpool.h>

#include "form_block_io.h"

namespace korvat {

class FormMemStack {
public:
    explicit FormMemStack(int n = 0) : pool(n) {}

    // Pushes `length` bytes of `text` (zeros for NULL) and a NUL; the
    // offset of the first byte goes to `offset`. 0 when memory runs out,
    // nothing pushed.
    int PushZS(const char* text, int length, int* offset);
    // Pushes `length` bytes of `tag` (zeros for NULL). 1, or 0 when memory
    // runs out, nothing pushed.
    int PushTag(const void* tag, int length);
    // Pops `length` bytes: a pointer to them, readable until the next push;
    // NULL, with a report and nothing popped, when fewer are in use.
    void* PopTag(int length);
    // Pops `length` bytes into `tag` (nothing is copied for a NULL tag, which
    // is reported).
    void PopTag(void* tag, int length);
    // Words in memory order. A pop with fewer bytes in use is reported and
    // gives 0, nothing popped.
    int PushWord32(uint32_t value);
    int PushWord16(uint16_t value);
    int PushWord8(uint8_t value);
    uint32_t PopWord32();
    uint16_t PopWord16();
    uint8_t PopWord8();
    // Gives back everything from `offset` on.
    void Release(int offset);
    // Frees the store.
    void Clear()
    {
        pool.Destroy();
        BytesUsed = 0;
    }

    int GetVolume() const { return pool.GetSize(); }
    int GetBytesUsed() const { return BytesUsed; }
    char* At(int offset) { return reinterpret_cast<char*>(pool.GetData()) + offset; }
    const char* At(int offset) const { return reinterpret_cast<const char*>(pool.GetData()) + offset; }
    int IsBad() const { return pool.IsBad() || BytesUsed > pool.GetSize(); }

    // Reads a block: ER_NONE and BytesUsed = its size, or the block codes.
    int16_t Read(BlockReader& reader);
    // Writes the bytes in use as a block: 1, or 0.
    int Write(XFile& file) const;

private:
    // Room for `k` more bytes: at least double the capacity.
    int Reserve(int k);
    int PushBytes(const void* bytes, int length);
    template <typename Word>
    Word PopWord();

    XPool pool;
    int BytesUsed = 0;
};

} // namespace korvat
