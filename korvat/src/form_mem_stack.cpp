#include "form_mem_stack.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <hh/assertion.h>


namespace korvat {

int FormMemStack::Reserve(int k)
{
    const long long need = 1LL * BytesUsed + k;
    if (!HH_CHECK(!IsBad()) || need > INT32_MAX)
        return 0;
    if (need <= pool.GetSize())
        return 1;
    const long long grown = std::min<long long>(std::max(2LL * pool.GetSize(), need), INT32_MAX);
    if (!pool.SetSize(static_cast<int>(grown))) {
        HH_REPORT_FAILURE();
        return 0;
    }
    return HH_CHECK(need <= GetVolume()) ? 1 : 0;
}

int FormMemStack::PushZS(const char* text, int length, int* offset)
{
    if (!HH_CHECK(length >= 0))
        return 0;
    // A caller copying one of our own texts hands us a pointer into the
    // store, which growing may move: follow it by its offset.
    const auto* base = reinterpret_cast<const char*>(pool.GetData());
    const auto at = reinterpret_cast<std::uintptr_t>(text);
    const bool inside = base && at >= reinterpret_cast<std::uintptr_t>(base)
        && at < reinterpret_cast<std::uintptr_t>(base) + static_cast<std::uintptr_t>(pool.GetSize());
    const std::ptrdiff_t from = inside ? text - base : 0;
    if (!Reserve(length + 1))
        return 0;
    if (inside)
        text = At(static_cast<int>(from));
    char* to = At(BytesUsed);
    if (text && length > 0)
        std::memmove(to, text, static_cast<size_t>(length));
    else
        std::memset(to, 0, static_cast<size_t>(length)); // room for a text to come
    to[length] = '\0';
    if (offset)
        *offset = BytesUsed;
    BytesUsed += length + 1;
    return 1;
}

int FormMemStack::PushBytes(const void* bytes, int length)
{
    if (!HH_CHECK(length >= 0) || !Reserve(length))
        return 0;
    if (length > 0) {
        if (bytes)
            std::memcpy(At(BytesUsed), bytes, static_cast<size_t>(length));
        else
            std::memset(At(BytesUsed), 0, static_cast<size_t>(length));
    }
    BytesUsed += length;
    return 1;
}

int FormMemStack::PushTag(const void* tag, int length)
{
    return PushBytes(tag, length);
}

void* FormMemStack::PopTag(int length)
{
    const int taglen = length;
    if (!HH_CHECK(taglen >= 0) || !HH_CHECK(BytesUsed >= taglen))
        return nullptr;
    BytesUsed -= taglen;
    return At(BytesUsed);
}

void FormMemStack::PopTag(void* tag, int length)
{
    void* ptag = tag;
    HH_CHECK(ptag);
    const void* popped = PopTag(length);
    if (ptag && popped && length > 0)
        std::memcpy(ptag, popped, static_cast<size_t>(length));
}

int FormMemStack::PushWord32(uint32_t value)
{
    return PushBytes(&value, sizeof value);
}

int FormMemStack::PushWord16(uint16_t value)
{
    return PushBytes(&value, sizeof value);
}

int FormMemStack::PushWord8(uint8_t value)
{
    return PushBytes(&value, sizeof value);
}

namespace {

// The names the reports give the word sizes.
using Word32 = uint32_t;
using Word16 = uint16_t;
using Word8 = uint8_t;

bool CanPopWord(std::size_t BytesUsed, std::size_t size)
{
    switch (size) {
    case 4: return HH_CHECK(BytesUsed >= sizeof(Word32));
    case 2: return HH_CHECK(BytesUsed >= sizeof(Word16));
    default: return HH_CHECK(BytesUsed >= sizeof(Word8));
    }
}

} // namespace

template <typename Word>
Word FormMemStack::PopWord()
{
    Word value = 0;
    if (!CanPopWord(static_cast<std::size_t>(BytesUsed), sizeof value))
        return 0;
    BytesUsed -= static_cast<int>(sizeof value);
    std::memcpy(&value, At(BytesUsed), sizeof value);
    return value;
}

uint32_t FormMemStack::PopWord32()
{
    return PopWord<uint32_t>();
}

uint16_t FormMemStack::PopWord16()
{
    return PopWord<uint16_t>();
}

uint8_t FormMemStack::PopWord8()
{
    return PopWord<uint8_t>();
}

void FormMemStack::Release(int offset)
{
    if (HH_CHECK(offset >= 0 && offset <= BytesUsed))
        BytesUsed = offset;
}

int16_t FormMemStack::Read(BlockReader& reader)
{
    int bytes = 0;
    if (int16_t code = reader.ReadSize(1, bytes); code != ER_NONE)
        return code;
    if (!pool.Create(bytes)) {
        HH_REPORT_FAILURE();
        return ER_NOMEMORY;
    }
    BytesUsed = 0;
    if (!reader.ReadBytes(pool.GetData(), bytes)) {
        pool.Destroy();
        return ER_READ;
    }
    BytesUsed = bytes;
    return ER_NONE;
}

int FormMemStack::Write(XFile& file) const
{
    return WriteBlock(file, pool.GetData(), BytesUsed);
}

} // namespace korvat
