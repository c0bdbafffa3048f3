#include "win/types.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

template <typename T>
std::array<unsigned char, sizeof(T)> bytesOf(const T& value)
{
    std::array<unsigned char, sizeof(T)> out{};
    std::memcpy(out.data(), &value, sizeof(T));
    return out;
}

TEST(Types, ColorrefKeepsRedInTheLowByte)
{
    constexpr COLORREF c = RGB(0x12, 0x34, 0x56);
    static_assert(c == 0x00563412);
    EXPECT_EQ(GetRValue(c), 0x12);
    EXPECT_EQ(GetGValue(c), 0x34);
    EXPECT_EQ(GetBValue(c), 0x56);
    EXPECT_EQ(RGB(255, 255, 255), 0x00FFFFFFu);
}

TEST(Types, BitmapFileHeaderHasTheFileLayout)
{
    BITMAPFILEHEADER h{};
    h.bfType = BITMAP_FILE_TYPE;
    h.bfSize = 0x11223344;
    h.bfReserved1 = 0x5566;
    h.bfReserved2 = 0x7788;
    h.bfOffBits = 0x99AABBCC;
    const std::array<unsigned char, 14> golden = {'B', 'M', 0x44, 0x33, 0x22, 0x11, 0x66, 0x55,
                                                  0x88, 0x77, 0xCC, 0xBB, 0xAA, 0x99};
    EXPECT_EQ(bytesOf(h), golden);
}

TEST(Types, CoreHeaderAndPaletteEntriesHaveTheFileLayout)
{
    BITMAPCOREHEADER core{12, 0x0102, 0x0304, 1, 8};
    const std::array<unsigned char, 12> golden = {12, 0, 0, 0, 0x02, 0x01, 0x04, 0x03, 1, 0, 8, 0};
    EXPECT_EQ(bytesOf(core), golden);

    RGBQUAD q{1, 2, 3, 0};
    EXPECT_EQ(bytesOf(q), (std::array<unsigned char, 4>{1, 2, 3, 0}));
}

TEST(Types, LogFontFaceFollowsTheEightBytes)
{
    LOGFONTA f{};
    f.lfHeight = -11;
    f.lfCharSet = 204;
    f.lfPitchAndFamily = 18;
    std::memcpy(f.lfFaceName, "Arial", 6);
    const auto bytes = bytesOf(f);
    EXPECT_EQ(bytes[0], 0xF5);
    EXPECT_EQ(bytes[3], 0xFF);
    EXPECT_EQ(bytes[23], 204);
    EXPECT_EQ(bytes[27], 18);
    EXPECT_EQ(std::memcmp(bytes.data() + 28, "Arial", 6), 0);
}

} // namespace
