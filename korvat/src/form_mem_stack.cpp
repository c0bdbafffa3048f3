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
