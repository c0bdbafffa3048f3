/*
 * Checks the bar link test on both sides of its limits, and the BMP writer against the expected
 * file layout and a separate image reader. The limits are shared state, so the link test sets them
 * before its first call and tightens one midway. The writer test builds a bitmap in global memory,
 * saves it to a scratch directory, then compares the decoded pixels with the block it came from.
 */
#include "cluster/frag_cluster.h"

#include <imagekit/imagekit.h>
#include <engine_testing/scratch_dir.h>
#include <win/global_memory.h>
#include <win/types.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

ClustBox Box(int left, int top, int right, int bottom)
{
    return ClustBox{{0, 0, 0, 0}, int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
}

TEST(FragCluster, BarFragmentsLinkSideBySideAtOneHeight)
{
    // The bottom limit is out of reach here, so the cases turn on top, gap, overlap and width
    // alone.
    BarFragLinkLimits() = FragLinkLimits{5, 32000, 50, 0.5, 10.0};
    // The bar is 4 wide, so a neighbour 36 wide has a quotient of 9 and links, while one 40 wide
    // reaches the limit of 10.
    const ClustBox bar = Box(100, 100, 103, 200);
    struct Case {
        const char* what;
        ClustBox other;
        bool linked;
    };
    const Case cases[] = {
        {"a neighbour at the same height", Box(110, 100, 113, 200), true},
        {"tops 4 apart", Box(110, 104, 113, 204), true},
        {"tops 5 apart", Box(110, 105, 113, 205), false},
        {"a gap of 49", Box(152, 100, 155, 200), true},
        {"a gap of 50", Box(153, 100, 156, 200), false},
        // Overlaps of 1 of 2 rows and of 2 of 3 rows.
        {"overlapping half the shorter", Box(110, 104, 113, 105), false},
        {"overlapping more than half", Box(110, 104, 113, 106), true},
        {"nine times as wide", Box(110, 100, 145, 200), true},
        {"ten times as wide", Box(110, 100, 149, 200), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FragmentLink(nullptr, nullptr, &c.other, &bar), c.linked);
        // The link must be symmetric, so each pair is tried in both orders.
        EXPECT_EQ(FragmentLink(nullptr, nullptr, &bar, &c.other), c.linked);
    }
    BarFragLinkLimits().bottomDiffMax = 3;
    const ClustBox longer = Box(110, 100, 113, 203);
    // The bottoms 203 and 200 differ by exactly 3, and the limit is exclusive.
    EXPECT_FALSE(FragmentLink(nullptr, nullptr, &longer, &bar));
    // The overlap is 200 - 100, one less than the 101 rows the boxes share.
    EXPECT_EQ(BoxVerticalOverlap(&bar, &longer), 100);
}

TEST(FragCluster, WriteDibBmpSavesABitmapTheKitReadsBack)
{
    engine_testing::ScratchDir dir;
    const int width = 21, height = 5, stride = 4;
    // Header, two palette entries and rows make 68 bytes. GHND zeroes the block, so the padding
    // byte of each row stays 0, and it is movable, so it must be locked to get a pointer.
    HGLOBAL block = GlobalAlloc(GHND, 40 + 8 + stride * height);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 1;
    std::memcpy(bytes, &h, sizeof h);
    const uint8_t palette[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    std::memcpy(bytes + 40, palette, sizeof palette);
    // The pattern differs from row to row, so a flipped or shifted picture would not match.
    for (int y = 0; y < height; ++y)
        for (int b = 0; b < 3; ++b)
            bytes[48 + y * stride + b] = uint8_t(0x3C ^ (y * 37 + b * 11));
    const std::string path = dir.file("frame.bmp");
    ASSERT_EQ(WriteDibBmp(reinterpret_cast<DibInfo*>(bytes), path.c_str()), 1);

    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 14u + 48 + 20);
    EXPECT_EQ(file.substr(0, 2), "BM");
    uint32_t size = 0, offset = 0;
    std::memcpy(&size, file.data() + 2, 4);
    std::memcpy(&offset, file.data() + 10, 4);
    EXPECT_EQ(size, file.size());
    // The pixels follow the 14-byte file header, the 40-byte info header and the 8-byte palette.
    EXPECT_EQ(offset, 62u);

    auto image = imagekit::loadImage(path);
    ASSERT_TRUE(image) << path;
    ASSERT_EQ(image->width(), width);
    ASSERT_EQ(image->height(), height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The file is bottom-up: its first stored row is the picture's last.
            const bool set = (bytes[48 + (height - 1 - y) * stride + (x >> 3)] >> (7 - (x & 7))) & 1;
            const bool read = (image->row(y)[x >> 3] >> (7 - (x & 7))) & 1;
            const auto pal = image->palette();
            // Colours are compared through the loaded palette, so the test does not depend on
            // which index the reader gives to white.
            ASSERT_EQ(pal[read].red, set ? 255 : 0) << x << "," << y;
        }
    // The pixel loop still reads the block through bytes, so it can be freed only now.
    GlobalFree(block);

    EXPECT_EQ(WriteDibBmp(nullptr, path.c_str()), 0);
}

} // namespace
