#pragma once
// Makes every allocation above `limit` bytes fail while it lives, so a test
// can walk the out-of-memory paths.

#include <cstddef>

#include <baslo/baslo.h>

namespace hh_testing {

class ScopedBlockLimit {
public:
    explicit ScopedBlockLimit(std::size_t limit) : old_(basloSetBlockLimit(limit)) {}
    ~ScopedBlockLimit() { basloSetBlockLimit(old_); }
    ScopedBlockLimit(const ScopedBlockLimit&) = delete;
    ScopedBlockLimit& operator=(const ScopedBlockLimit&) = delete;

private:
    std::size_t old_;
};

} // namespace hh_testing
