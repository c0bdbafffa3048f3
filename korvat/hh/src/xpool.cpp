#include "hh/xpool.h"

#include <cstring>
#include <utility>

#include <baslo/baslo.h>

#include "hh/assertion.h"
#include "hh/byteorder.h"

int XPool::Create(int n)
{
    if (n == size && data != nullptr)
        return 1;
    Destroy();
    if (n <= 0)
        return n == 0 ? 1 : 0;
    data = static_cast<uint8_t*>(basloMalloc(static_cast<size_t>(n)));
    if (!data)
        return 0;
    size = Volume = n;
    return 1;
}

void XPool::Destroy()
{
    basloFree(data);
    data = nullptr;
    size = Volume = 0;
}

int XPool::SetSize(int n)
{
    if (!HH_CHECK(n>=0))
        return 0;
    if (n == 0) {
        // An empty pool holds no block: keeping one would make it bad.
        Destroy();
        return 1;
    }
    if (n > Volume) {
        auto* grown = static_cast<uint8_t*>(basloRealloc(data, static_cast<size_t>(n), static_cast<size_t>(Volume)));
        if (!grown) {
            HH_REPORT_FAILURE();
            return 0;
        }
        data = grown;
        Volume = n;
    }
    size = n;
    return 1;
}

uint8_t* XPool::At(int offset)
{
    if (!HH_CHECK(data!=NULL&&offset>=0&&offset<=size))
        return nullptr;
    return data + offset;
}

int XPool::IsBad() const
{
    return (size > 0) != (data != nullptr) || size > Volume || size < 0;
}

void XPool::Fill(uint8_t byte)
{
    if (data)
        std::memset(data, byte, static_cast<size_t>(size));
}

int16_t XPool::Read(XFile& file, int swap)
{
    if (!HH_CHECK(file.IsOpen()))
        return hh::ER_READ;
    uint32_t count;
    if (!HH_CHECK(XFileReadLong(file, count)))
        return hh::ER_READ;
    if (swap)
        count = SwapWord32(count);

    // The count comes from the file: never trust it with more memory than
    // the file still holds.
    int32_t position = file.Tell();
    int32_t length = file.FileLength();
    if (!HH_CHECK(position>=0&&length>=position))
        return hh::ER_READ;
    uint32_t remaining = static_cast<uint32_t>(length - position);
    if (!HH_CHECK(count<=remaining))
        return hh::ER_STRUCTURE;

    XPool block;
    if (!HH_CHECK(block.Create(static_cast<int>(count))))
        return hh::ER_NOMEMORY;
    if (count > 0 && !HH_CHECK(file.ReadExact(block.data, static_cast<int>(count))))
        return hh::ER_READ;
    Swap(block);
    return hh::ER_NONE;
}

int XPool::Write(XFile& file, int n) const
{
    HH_CHECK(size <= Volume);
    if (n == -1)
        n = size;
    if (!HH_CHECK(n>=0&&n<=size))
        return 0;
    if (!HH_CHECK(file.IsOpen()))
        return 0;
    if (!HH_CHECK(XFileWriteLong(file, static_cast<uint32_t>(n))))
        return 0;
    if (n == 0)
        return 1;
    return file.WriteExact(data, n);
}

void XPool::Swap(XPool& other) noexcept
{
    std::swap(data, other.data);
    std::swap(size, other.size);
    std::swap(Volume, other.Volume);
}
