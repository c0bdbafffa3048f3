#include <cstring>

#include <gtest/gtest.h>

#include "hh/byteorder.h"

namespace {

TEST(ByteOrder, SwapsWordsAndRecords)
{
    static_assert(SwapWord16(0x1234) == 0x3412);
    static_assert(SwapWord32(0x11223344u) == 0x44332211u);
    EXPECT_EQ(SwapWord32(SwapWord32(0xDEADBEEFu)), 0xDEADBEEFu);

    // A value unaligned inside a buffer, as it lies in a packed record.
    unsigned char bytes[7] = {0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    SwapWord32InPlace(bytes + 1);
    SwapWord16InPlace(bytes + 5);
    const unsigned char expected[7] = {0, 0x04, 0x03, 0x02, 0x01, 0x06, 0x05};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);

    tagRect16 r{1, -2, 0x0102, 0x7F00};
    SwapRect16(r);
    EXPECT_EQ(r.left, 0x0100);
    EXPECT_EQ(r.top, static_cast<int16_t>(0xFEFF));
    EXPECT_EQ(r.right, 0x0201);
    EXPECT_EQ(r.bottom, 0x007F);

    tagPoint16 p{0x0001, static_cast<int16_t>(0x8000)};
    SwapPoint16(p);
    EXPECT_EQ(p.x, 0x0100);
    EXPECT_EQ(p.y, 0x0080);

    tagRect32 q{1, -1, 0x01020304, static_cast<int32_t>(0x80000000u)};
    SwapRect32(q);
    EXPECT_EQ(q.left, 0x01000000);
    EXPECT_EQ(q.top, -1);
    EXPECT_EQ(q.right, 0x04030201);
    EXPECT_EQ(q.bottom, 0x00000080);
}

} // namespace
