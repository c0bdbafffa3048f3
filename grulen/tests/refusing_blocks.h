#pragma once
// Stands in for the allocator's block source: counts the blocks asked for
// and refuses them on demand, so tests reach the paths of a full memory and
// can tell whether a reader allocated at all. Puts the real source back.

#include <cstdint>

#include "block_source.h"

namespace grulen_testing {

class RefusingBlocks {
public:
    // Blocks after the first `granted` are refused (-1: none refused).
    explicit RefusingBlocks(int granted = 0) : saved_(grulen::detail::blockSource())
    {
        real() = saved_;
        granted_() = granted;
        asked() = 0;
        grulen::detail::blockSource().alloc = [](uint32_t size) -> void* {
            ++asked();
            if (granted_() == 0)
                return nullptr;
            if (granted_() > 0)
                --granted_();
            return real().alloc(size);
        };
    }
    ~RefusingBlocks() { grulen::detail::blockSource() = saved_; }
    RefusingBlocks(const RefusingBlocks&) = delete;
    RefusingBlocks& operator=(const RefusingBlocks&) = delete;

    // Refuse from now on, or grant again.
    void refuse() { granted_() = 0; }
    void grant() { granted_() = -1; }
    static int& asked()
    {
        static int count = 0;
        return count;
    }

private:
    static grulen::detail::BlockSource& real()
    {
        static grulen::detail::BlockSource source;
        return source;
    }
    static int& granted_()
    {
        static int count = 0;
        return count;
    }
    grulen::detail::BlockSource saved_;
};

} // namespace grulen_testing
