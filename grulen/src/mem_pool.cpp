#include "grulen/mem_pool.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "grulen/assert_report.h"

MemPool::MemPool() = default;

MemPool::MemPool(uint32_t size)
{
    Create(size);
}

MemPool::~MemPool()
{
    Destroy();
}

MemPool& MemPool::operator=(const MemPool& src)
{
    AssignFrom(src);
    return *this;
}

// Blocks always come from the base allocator; only the failure hooks are
// the derived class's to change.
int MemPool::Create(uint32_t size)
{
    if (size != Volume)
        Destroy();
    Volume = size;
    if (!Data)
        Data = FAllocator::AllocPtr(Volume);
    return !operator!();
}

void MemPool::Destroy()
{
    FAllocator::FreePtr(Data);
    Volume = 0;
}

int MemPool::Realloc(uint32_t size)
{
    if (!Data)
        return Create(size);
    if (size == Volume)
        return 1;
    if (size == 0) {
        Destroy();
        return 1;
    }
    void* block = FAllocator::AllocPtr(size);
    if (!block) {
        GRULEN_REPORT("0");
        return 0;
    }
    std::memcpy(block, Data, std::min(Volume, size));
    FAllocator::FreePtr(Data);
    Data = block;
    Volume = size;
    return 1;
}

int MemPool::operator!() const
{
    return (Data == nullptr) != (Volume == 0);
}

namespace {

// The count a copy moves, or -1 when the request is refused.
int64_t copyCount(int32_t n, uint32_t volume, const char* negativeText)
{
    if (n == -1)
        return volume;
    if (n < 0) {
        GRULEN_REPORT(negativeText);
        return -1;
    }
    return std::min<int64_t>(n, volume);
}

} // namespace

void MemPool::CopyFrom(const void* src, int32_t n)
{
    if (!src) {
        GRULEN_REPORT("src");
        return;
    }
    const int64_t count = copyCount(n, Volume, "size>=0");
    if (count > 0 && Data)
        std::memcpy(Data, src, size_t(count));
}

void MemPool::CopyTo(void* dst, int32_t n) const
{
    if (!dst) {
        GRULEN_REPORT("dst");
        return;
    }
    const int64_t count = copyCount(n, Volume, "size >=0");
    if (count > 0 && Data)
        std::memcpy(dst, Data, size_t(count));
}

void MemPool::MemSet(unsigned char c)
{
    if (Data)
        std::memset(Data, c, Volume);
}

int MemPool::AssignFrom(const MemPool& src)
{
    if (&src == this)
        return 1;
    if (!src || !*this) {
        GRULEN_REPORT("0");
        return 0;
    }
    if (!Create(src.Volume)) {
        GRULEN_REPORT("0");
        return 0;
    }
    if (src.Data) {
        if (!Data) {
            GRULEN_REPORT("Data!=NULL");
            return 0;
        }
        std::memcpy(Data, src.Data, src.Volume);
    }
    return 1;
}

MemPool& MemPool::operator+=(const MemPool& src)
{
    if (!src || !*this) {
        GRULEN_REPORT("0");
        return *this;
    }
    if (!src.Data)
        return *this;
    // Taken before growing: when src is this pool its volume changes below,
    // and its bytes are then the first `added` bytes of the grown block.
    const uint32_t added = src.Volume;
    const uint32_t old = Volume;
    if (uint64_t(old) + added > UINT32_MAX || !Realloc(old + added)) {
        GRULEN_REPORT("0");
        return *this;
    }
    if (!Data) {
        GRULEN_REPORT("Data!=NULL");
        return *this;
    }
    std::memcpy(BPtr(old), src.Data, added);
    return *this;
}

short MemPool::ReadBlock(BinFile& f, uint32_t unit)
{
    if (!f) {
        GRULEN_REPORT("0");
        return ER_READ;
    }
    uint32_t count = 0;
    if (!f.bRead(&count, sizeof count)) {
        GRULEN_REPORT("0");
        return ER_READ;
    }
    const int32_t length = f.FileLength();
    const int32_t position = f.Tell();
    if (length < 0 || position < 0) {
        GRULEN_REPORT("0");
        GrulenObject::SetError(ER_READ);
        return ER_READ;
    }
    // A count the file cannot hold is a damaged file, not a reason to ask
    // for gigabytes of memory.
    if (count > uint32_t(std::max(length - position, 0)) || count % unit != 0) {
        GRULEN_REPORT("0");
        return ER_STRUCTURE;
    }
    MemPool fresh;
    if (count != 0) {
        fresh.Data = FAllocator::AllocPtr(count);
        if (!fresh.Data) {
            GRULEN_REPORT("0");
            return ER_NOMEMORY;
        }
        fresh.Volume = count;
        if (!f.blRead(fresh.Data, count)) {
            GRULEN_REPORT("0");
            return ER_READ;
        }
    }
    SwapBlock(fresh);
    return ER_NONE;
}

short MemPool::bRead(BinFile& f)
{
    return ReadBlock(f, 1);
}

int MemPool::Read(BinFile& f, short& err)
{
    err = bRead(f);
    return err == ER_NONE;
}

int MemPool::Read(BinFile& f)
{
    short err;
    return Read(f, err);
}

int MemPool::WriteCount(BinFile& f, uint32_t n) const
{
    if (!f) {
        GRULEN_REPORT("0");
        return 0;
    }
    if (!f.bWrite(&n, sizeof n)) {
        GRULEN_REPORT("0");
        return 0;
    }
    return n == 0 ? 1 : f.blWrite(Data, n);
}

int MemPool::Write(BinFile& f, int32_t n) const
{
    const int64_t count = n == -1 ? int64_t(Volume) : int64_t(n);
    // Writing past the block would put memory that is not ours into the file.
    if (count < 0 || count > Volume || (count > 0 && !Data)) {
        GRULEN_REPORT("size <= Volume");
        return 0;
    }
    return WriteCount(f, uint32_t(count));
}

void MemPool::SwapBlock(MemPool& other) noexcept
{
    std::swap(Data, other.Data);
    std::swap(Volume, other.Volume);
}
