#include "form_str_pool.h"

#include <cstring>

#include <hh/assertion.h>

#include "form_block_io.h"

namespace korvat {

namespace {

// Lengths of texts are 16-bit values however they are passed.
int AsLength(int length)
{
    return static_cast<uint16_t>(length);
}

} // namespace

int FormStrPool::Push(const char* text, int length, int* index)
{
    length = AsLength(length);
    int offset = 0;
    if (!texts.PushZS(text, length, &offset))
        return 0;
    const StrPoolEntry entry{static_cast<uint32_t>(length), static_cast<uint32_t>(offset)};
    if (!entries.Push(&entry, index)) {
        texts.Release(offset);
        return 0;
    }
    return 1;
}

int FormStrPool::Replace(const char* text, int length, int* index)
{
    if (!HH_CHECK(index != nullptr) || !HH_CHECK(IsHandleValid(*index)))
        return 0;
    length = AsLength(length);
    const int old = *index;
    const int stored = StrLen(old);
    if (length < stored) {
        char* to = texts.At(static_cast<int>(Entry(old)->offset));
        const size_t kept = text ? strnlen(text, static_cast<size_t>(length)) : 0;
        if (kept > 0)
            std::memmove(to, text, kept); // the text may be this very slot
        std::memset(to + kept, 0, static_cast<size_t>(stored) - kept);
        return 1;
    }
    int added = 0;
    if (!Push(text, length, &added)) {
        HH_REPORT_FAILURE();
        return 0;
    }
    StrDelete(old);
    *index = added;
    return 1;
}

void FormStrPool::StrDelete(int i)
{
    if (!HH_CHECK(IsHandleValid(i)))
        return;
    StrPoolEntry* entry = Entry(i);
    std::memset(texts.At(static_cast<int>(entry->offset)), 0, entry->length);
    entry->length = 0;
}

int FormStrPool::StrLen(int i) const
{
    if (!IsHandleValid(i)) {
        HH_REPORT_FAILURE();
        return 0;
    }
    return static_cast<int>(Entry(i)->length);
}

const char* FormStrPool::StrPtr(int i) const
{
    return IsHandleValid(i) ? texts.At(static_cast<int>(Entry(i)->offset)) : nullptr;
}

int FormStrPool::StrCpy(int i, char* buffer) const
{
    if (!HH_CHECK(IsHandleValid(i)))
        return 0;
    if (!buffer)
        return 1;
    const size_t stored = Entry(i)->length;
    const size_t kept = strnlen(StrPtr(i), stored);
    std::memcpy(buffer, StrPtr(i), kept);
    std::memset(buffer + kept, 0, stored - kept);
    if (kept == stored)
        buffer[stored] = '\0';
    return 1;
}

int FormStrPool::MemCpy(int i, char* buffer) const
{
    if (!HH_CHECK(IsHandleValid(i)) || !HH_CHECK(buffer != nullptr))
        return 0;
    std::memcpy(buffer, StrPtr(i), Entry(i)->length);
    return 1;
}

int FormStrPool::FileOffset(int i, int* offset) const
{
    if (!IsHandleValid(i) || !offset) {
        HH_REPORT_FAILURE();
        return 0;
    }
    *offset = textAreaOffset + static_cast<int>(Entry(i)->offset) + 4;
    return 1;
}

bool FormStrPool::EntriesAreSound() const
{
    const uint32_t used = static_cast<uint32_t>(texts.GetBytesUsed());
    for (int i = 0; i < GetCount(); ++i) {
        const StrPoolEntry entry = *Entry(i);
        const bool inside = entry.length <= 0xFFFF && entry.offset < used && entry.length < used - entry.offset;
        if (!inside || *texts.At(static_cast<int>(entry.offset + entry.length)) != '\0')
            return false;
        if (i > 0 && Entry(i - 1)->offset >= entry.offset)
            return false;
    }
    return true;
}

int16_t FormStrPool::Read(BlockReader& reader)
{
    int16_t code = reader.ReadSection(entries);
    if (code == ER_NONE) {
        textAreaOffset = reader.Position();
        code = texts.Read(reader);
    }
    if (code == ER_NONE && !EntriesAreSound()) {
        HH_REPORT_FAILURE();
        code = ER_STRUCTURE;
    }
    // Entries without their texts must never be followed.
    if (code != ER_NONE) {
        entries.Destroy();
        texts.Clear();
    }
    return code;
}

int FormStrPool::Write(XFile& file) const
{
    if (!WriteBlock(file, entries.GetData(), GetCount() * XStack<StrPoolEntry>::kElementSize)
        || !texts.Write(file)) {
        HH_REPORT_FAILURE();
        return 0;
    }
    return 1;
}

} // namespace korvat
