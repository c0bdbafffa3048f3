#pragma once
// A scratch block of T for the length of one call, taken from the same
// source as every other block of the library so that a full memory shows
// up as a NULL block (and tests can make one). Freed when it goes out of
// scope, on every path.

#include <cstdint>

#include "block_source.h"

namespace grulen::detail {

template <class T>
class WorkBlock {
public:
    // NULL (see ok()) when the block cannot be had or count is 0.
    explicit WorkBlock(uint32_t count)
    {
        const uint64_t bytes = uint64_t(count) * sizeof(T);
        if (bytes != 0 && bytes <= UINT32_MAX)
            data_ = static_cast<T*>(blockSource().alloc(uint32_t(bytes)));
    }
    ~WorkBlock()
    {
        if (data_)
            blockSource().free(data_);
    }
    WorkBlock(const WorkBlock&) = delete;
    WorkBlock& operator=(const WorkBlock&) = delete;

    bool ok() const { return data_ != nullptr; }
    T* get() const { return data_; }
    T& operator[](uint32_t i) const { return data_[i]; }

private:
    T* data_ = nullptr;
};

} // namespace grulen::detail
