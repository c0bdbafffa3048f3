#pragma once
// The blocks of a form file: a 32-bit byte count in the file's byte order,
// then the bytes. The count comes from the file, so it is checked against
// what the file still holds before anything is allocated for it.

#include <cstdint>

#include <hh/xfile.h>
#include <hh/xstack.h>

#include "form_errors.h"

namespace korvat {

// Reads a block's count word into `bytes`: ER_NONE; ER_READ when the word is
// cut short or the file ends before the block would; ER_STRUCTURE when the
// block is no whole number of `elementSize` elements.
int16_t ReadBlockSize(XFile& file, bool swap, int elementSize, int& bytes);

// Reads a whole block into `section` (codes of ReadBlockSize, or
// ER_NOMEMORY). A section that fails to read is left empty. Elements are not
// converted.
template <typename T>
int16_t ReadSection(XFile& file, bool swap, XStack<T>& section)
{
    int bytes = 0;
    if (int16_t code = ReadBlockSize(file, swap, XStack<T>::kElementSize, bytes); code != ER_NONE)
        return code;
    const int count = bytes / XStack<T>::kElementSize;
    if (!section.Create(count, count))
        return ER_NOMEMORY;
    if (bytes > 0 && !file.ReadExact(section.GetData(), bytes)) {
        section.Destroy();
        return ER_READ;
    }
    return ER_NONE;
}

// Writes `bytes` bytes as a block in memory order: 1, or 0 when a write fails.
int WriteBlock(XFile& file, const void* data, int bytes);

} // namespace korvat
