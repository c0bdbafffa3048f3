#pragma once
// The blocks of a form file: a 32-bit byte count in the file's byte order,
// then the bytes. The count comes from the file, so it is checked against
// what the file still holds before anything is allocated for it.

#include <cstdint>
#include <memory>

#include <hh/xfile.h>
#include <hh/xstack.h>

#include "form_errors.h"

namespace korvat {

// Reads one form file in order from its current position. The file's
// length is taken once and the position counted here, so checking a count
// against the rest of the file costs no system call; small blocks come out
// of one buffer, large ones go straight into their sections.
class BlockReader {
public:
    explicit BlockReader(XFile& file);

    // Whether counts are in the other byte order.
    bool Swap() const { return swap; }
    void SetSwap(bool other) { swap = other; }
    int32_t Position() const { return position; }

    // Reads a block's count word into `bytes`: ER_NONE; ER_READ when the word
    // is cut short or the file ends before the block would; ER_STRUCTURE when
    // the block is no whole number of `elementSize` elements.
    int16_t ReadSize(int elementSize, int& bytes);
    // Reads exactly `n` bytes; false when the file ends first.
    bool ReadBytes(void* to, int n);

    // Reads a whole block into `section` (codes of ReadSize, or ER_NOMEMORY).
    // A section that fails to read is left empty. Elements are not converted.
    template <typename T>
    int16_t ReadSection(XStack<T>& section)
    {
        int bytes = 0;
        if (int16_t code = ReadSize(XStack<T>::kElementSize, bytes); code != ER_NONE)
            return code;
        const int count = bytes / XStack<T>::kElementSize;
        if (!section.Create(count, count))
            return ER_NOMEMORY;
        if (!ReadBytes(section.GetData(), bytes)) {
            section.Destroy();
            return ER_READ;
        }
        return ER_NONE;
    }

private:
    static constexpr int kBufferSize = 64 * 1024;

    XFile& file;
    bool swap = false;
    int32_t position;                    // of the next byte handed out
    int32_t length;
    std::unique_ptr<unsigned char[]> buffer;
    int begin = 0;                       // buffered bytes not handed out yet
    int end = 0;
};

// Writes `bytes` bytes as a block in memory order: 1, or 0 when a write fails.
int WriteBlock(XFile& file, const void* data, int bytes);

} // namespace korvat
