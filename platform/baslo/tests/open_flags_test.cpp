#include <fcntl.h>

#include <gtest/gtest.h>

#include "open_flags.h"

namespace {

struct FlagCase {
    int windows;
    int posix; // -1: refused
};

// The Windows run-time numbers are pinned here, independently of the
// header's names for them.
const FlagCase kCases[] = {
    {0x0000, O_RDONLY},
    {0x8000, O_RDONLY},                                 // binary read, as the form model reads
    {0x4000, O_RDONLY},                                 // text read: bytes are not translated
    {0x8301, O_WRONLY | O_CREAT | O_TRUNC},             // the form model's save
    {0x0301, O_WRONLY | O_CREAT | O_TRUNC},             // the rules compiler's stubs
    {0x8102, O_RDWR | O_CREAT},                         // the pack storage
    {0x8009, O_WRONLY | O_APPEND},
    {0x0502, O_RDWR | O_CREAT | O_EXCL},
    {0x8202, O_RDWR | O_TRUNC},
    {0x0080 | 0x0010 | 0x0020, O_RDONLY},               // inheritance and caching hints
    {0x0003, -1},                                       // write-only and read-write at once
    {0x0040, -1},                                       // delete on close: not offered
    {0x1000, -1},                                       // short-lived: not offered
    {0x10000, -1},                                      // wide-character text modes
    {0x20000 | 0x8000, -1},
};

TEST(OpenFlags, TranslatesEveryWindowsBitAndRefusesTheRest)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.windows);
        auto posix = baslo::translateOpenFlags(c.windows);
        if (c.posix < 0) {
            EXPECT_FALSE(posix.has_value());
            continue;
        }
        ASSERT_TRUE(posix.has_value());
        EXPECT_EQ(*posix & ~O_CLOEXEC, c.posix);
        EXPECT_TRUE(*posix & O_CLOEXEC);
    }
}

} // namespace
