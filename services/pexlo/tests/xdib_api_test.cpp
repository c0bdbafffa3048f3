// The bitmap block: its one layout, the size caps, and who owns a block.

#include "test_images.h"

#include <pexlo/xdib_api.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using pexlo_test::Quad;

std::vector<uint8_t> BlockBytes(HGLOBAL block)
{
    const auto* data = static_cast<const uint8_t*>(GlobalLock(block));
    std::vector<uint8_t> bytes(data, data + GlobalSize(block));
    GlobalUnlock(block);
    return bytes;
}

bool IsLiveBlock(HGLOBAL block) { return (GlobalFlags(block) & GMEM_INVALID_HANDLE) == 0; }

// A packed DIB as a caller might hand one over, in a block of its own.
HGLOBAL PackedDib(const BITMAPINFOHEADER& header, const std::vector<RGBQUAD>& colors, const std::vector<uint8_t>& bits)
{
    const std::size_t size = sizeof header + colors.size() * 4 + bits.size();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    auto* data = static_cast<uint8_t*>(GlobalLock(block));
    std::memcpy(data, &header, sizeof header);
    std::copy(colors.begin(), colors.end(), reinterpret_cast<RGBQUAD*>(data + sizeof header));
    std::copy(bits.begin(), bits.end(), data + sizeof header + colors.size() * 4);
    GlobalUnlock(block);
    return block;
}

BITMAPINFOHEADER Header(int32_t width, int32_t height, uint16_t bits, uint32_t clrUsed)
{
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = BI_RGB;
    h.biXPelsPerMeter = 11811;  // 300 dpi
    h.biYPelsPerMeter = 7874;   // 200 dpi
    h.biClrUsed = clrUsed;
    return h;
}

TEST(PexloCreateDib, LaysOutHeaderFullPaletteAndPaddedRows)
{
    // 10 x 3 at 4 bits: 5 bytes of pixels a row, padded to 8; 16 palette entries.
    HGLOBAL block = pexlo::CreateDib({10, 3, 4, 300, 200}, std::vector<RGBQUAD>{Quad(1, 2, 3), Quad(4, 5, 6)});
    ASSERT_NE(block, nullptr);
    const auto bytes = BlockBytes(block);
    ASSERT_EQ(bytes.size(), 40u + 16 * 4 + 3 * 8);
    BITMAPINFOHEADER h{};
    std::memcpy(&h, bytes.data(), sizeof h);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 10);
    EXPECT_EQ(h.biHeight, 3);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 4);
    EXPECT_EQ(h.biCompression, BI_RGB);
    EXPECT_EQ(h.biSizeImage, 24u);
    EXPECT_EQ(h.biXPelsPerMeter, 11811);
    EXPECT_EQ(h.biYPelsPerMeter, 7874);
    EXPECT_EQ(h.biClrUsed, 16u);
    // The palette given, then black; then zeroed rows.
    EXPECT_THAT(std::vector<uint8_t>(bytes.begin() + 40, bytes.begin() + 52),
                testing::ElementsAre(3, 2, 1, 0, 6, 5, 4, 0, 0, 0, 0, 0));
    EXPECT_TRUE(std::all_of(bytes.begin() + 40 + 64, bytes.end(), [](uint8_t b) { return b == 0; }));
    GlobalFree(block);
}

TEST(PexloCreateDib, RefusesShapesBeyondTheCapsBeforeAllocating)
{
    struct Case {
        pexlo::DibShape shape;
        bool allowed;
    };
    const Case cases[] = {
        {{1, 1, 1}, true},
        {{32767, 1, 24}, true},
        {{32768, 1, 1}, false},   // side cap: the engine's rectangles are 16-bit
        {{1, 32768, 1}, false},
        {{0, 5, 8}, false},
        {{5, -1, 8}, false},
        {{5, 5, 2}, false},       // depth the library does not hold
        {{5, 5, 32}, false},
        {{19866, 28087, 1}, true},    // A0 at 600 dpi, the largest page: 70 MB of rows
        {{19867, 28087, 1}, false},   // a column more: pixel cap
        {{19866, 28087, 24}, false},  // 1.7 GB of rows: byte cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shape.width << "x" << c.shape.height << "x" << c.shape.bitsPerPixel);
        EXPECT_EQ(pexlo::DibShapeAllowed(c.shape), c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(pexlo::CreateDib(c.shape, {}), nullptr);
        }
    }
}

TEST(PexloXDibAPI, ReadsItsBitmapAndHandsItOverUnlocked)
{
    XDibAPI dib;
    EXPECT_FALSE(dib.IsLoaded());
    EXPECT_EQ(dib.GetWidth(), 0);
    EXPECT_EQ(dib.GetLine(0), nullptr);
    EXPECT_TRUE(dib.GetColors().empty());

    HGLOBAL block = pexlo::CreateDib({9, 2, 1, 300, 200}, pexlo_test::kBlackWhite);
    ASSERT_TRUE(dib.Set(block));
    EXPECT_EQ(dib.GetHandle(), block);  // the library's own layout is taken as it is
    EXPECT_EQ(dib.GetWidth(), 9);
    EXPECT_EQ(dib.GetHeight(), 2);
    EXPECT_EQ(dib.GetBitsPerPixel(), 1);
    EXPECT_EQ(dib.GetByteWidth(), 4u);
    EXPECT_EQ(dib.GetXResolution(), 300);
    EXPECT_EQ(dib.GetYResolution(), 200);
    EXPECT_EQ(dib.GetColorCount(), 2u);
    // Row 0 is the top row: the last in memory.
    EXPECT_EQ(dib.GetLine(0), dib.GetBits() + 4);
    EXPECT_EQ(dib.GetLine(1), dib.GetBits());
    EXPECT_EQ(dib.GetLine(2), nullptr);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 1u);

    HGLOBAL out = dib.Get();
    EXPECT_EQ(out, block);
    EXPECT_FALSE(dib.IsLoaded());
    EXPECT_EQ(GlobalFlags(out) & GMEM_LOCKCOUNT, 0u);
    GlobalFree(out);
}

TEST(PexloXDibAPI, TakesEveryBlockItIsGivenAndFreesOneThatIsNoBitmap)
{
    XDibAPI dib;
    ASSERT_TRUE(dib.Set(pexlo::CreateDib({4, 4, 8}, {})));
    HGLOBAL kept = dib.GetHandle();

    HGLOBAL junk = GlobalAlloc(GHND, 64);
    EXPECT_FALSE(dib.Set(junk));
    EXPECT_FALSE(IsLiveBlock(junk));
    EXPECT_EQ(dib.GetHandle(), kept);  // the old bitmap stays

    // A header that promises more rows than the block holds.
    HGLOBAL shortBlock = PackedDib(Header(100, 100, 8, 256), std::vector<RGBQUAD>(256), std::vector<uint8_t>(50));
    EXPECT_FALSE(dib.Set(shortBlock));
    EXPECT_FALSE(IsLiveBlock(shortBlock));

    EXPECT_FALSE(dib.Set(nullptr));
    EXPECT_EQ(dib.GetHandle(), kept);
}

TEST(PexloXDibAPI, RebuildsOtherLayoutsOfAPackedDib)
{
    // A 2 x 2 top-down 1-bit DIB with biClrUsed 0: top row "black white".
    HGLOBAL topDown = PackedDib(Header(2, -2, 1, 0), pexlo_test::kBlackWhite, {0x40, 0, 0, 0, 0x80, 0, 0, 0});
    XDibAPI dib;
    ASSERT_TRUE(dib.Set(topDown));
    EXPECT_FALSE(IsLiveBlock(topDown));  // replaced by the rebuilt block
    EXPECT_EQ(dib.GetHeight(), 2);
    EXPECT_EQ(dib.GetLine(0)[0], 0x40);
    EXPECT_EQ(dib.GetLine(1)[0], 0x80);
    EXPECT_EQ(dib.GetXResolution(), 300);

    // biClrUsed 0 and biSizeImage 0 mean "full palette" and "as the rows need":
    // the block is kept and its header filled in.
    HGLOBAL plain = PackedDib(Header(3, 1, 8, 0), std::vector<RGBQUAD>(256, Quad(9, 9, 9)), {1, 2, 3, 0});
    ASSERT_TRUE(dib.Set(plain));
    EXPECT_EQ(dib.GetHandle(), plain);
    EXPECT_EQ(dib.GetInfo()->bmiHeader.biClrUsed, 256u);
    EXPECT_EQ(dib.GetInfo()->bmiHeader.biSizeImage, 4u);

    // A 16-bit (5-5-5) DIB becomes 24-bit: one white pixel.
    HGLOBAL rgb555 = PackedDib(Header(1, 1, 16, 0), {}, {0xFF, 0x7F, 0, 0});
    ASSERT_TRUE(dib.Set(rgb555));
    EXPECT_EQ(dib.GetBitsPerPixel(), 24);
    EXPECT_THAT(std::vector<uint8_t>(dib.GetLine(0), dib.GetLine(0) + 3), testing::Each(testing::Ge(0xF8)));
}

} // namespace
