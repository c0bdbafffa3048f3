// Files of a few bytes whose headers ask for gigabytes: each must be refused
// before its pixels are allocated, quickly and with its code.

#include "test_support.h"

#include <engine_testing/heap_peak.h>

namespace imagekit_test {
namespace {

using namespace imagekit;
using engine_testing::ScratchDir;

struct HostileCase {
    const char* file;  // written by fixtures/make_hostile.py
    ErrorCode info;    // what describing the first page gives
    ErrorCode load;    // what decoding it gives
};

const HostileCase kHostile[] = {
    {"png_30000x25000.png", ErrorCode::TooLarge, ErrorCode::TooLarge},
    {"bmp_rle8_65535x11000.bmp", ErrorCode::TooLarge, ErrorCode::TooLarge},
    {"bmp_rle4_523x64771.bmp", ErrorCode::TooLarge, ErrorCode::TooLarge},
    {"gif_screen_65535x11000.gif", ErrorCode::TooLarge, ErrorCode::TooLarge},
    {"tiff_g4_60000x60000.tif", ErrorCode::TooLarge, ErrorCode::TooLarge},
    {"tiff_rgba16_32000x4.tif", ErrorCode::TooLarge, ErrorCode::TooLarge},
    // The header alone is sound: describing the file works, decoding does not start.
    {"png_20000x20000_in_69_bytes.png", ErrorCode::None, ErrorCode::Truncated},
    {"bmp_8bit_20000x20000_no_pixels.bmp", ErrorCode::None, ErrorCode::Truncated},
    {"tiff_plain_20000x20000_no_pixels.tif", ErrorCode::None, ErrorCode::Truncated},
    {"tga_grey_20000x20000_no_pixels.tga", ErrorCode::None, ErrorCode::Truncated},
    // A chunk's length alone asks for the memory.
    {"png_text_chunk_2gib.png", ErrorCode::TooLarge, ErrorCode::TooLarge},
    {"gif_5000_frames.gif", ErrorCode::TooLarge, ErrorCode::TooLarge},
};

TEST(ImagekitHostile, HeadersAskingForMoreThanAPageAreRefusedBeforeAllocation)
{
    ScratchDir dir;
    ASSERT_TRUE(makeFixtures("make_hostile.py", {dir.path().string()}));
    for (const HostileCase& c : kHostile) {
        SCOPED_TRACE(c.file);
        const auto bytes = engine_testing::readBytes(dir.file(c.file));
        ASSERT_FALSE(bytes.empty());
        engine_testing::HeapPeak heap;
        auto info = readInfoFromMemory(bytes);
        auto image = loadImageFromMemory(bytes);
        const std::size_t peak = heap.bytes();
        EXPECT_EQ(info.code(), c.info) << (info.ok() ? "" : info.error().message);
        ASSERT_FALSE(image.ok());
        EXPECT_EQ(image.code(), c.load) << image.error().message;
        if (heap.measured()) {
            EXPECT_LT(peak, std::size_t{1} << 20);
        }
    }
    clearErrors();
}

// Each call walks the frames once and keeps of those it passes only where
// they lie (8 bytes a frame, twice that while the list grows), no record of
// giflib's for every frame.
TEST(ImagekitHostile, ManyTinyFramesCostOnlyTheirPlaceInTheFile)
{
    ScratchDir dir;
    ASSERT_TRUE(makeFixtures("make_hostile.py", {dir.path().string()}));
    const auto bytes = engine_testing::readBytes(dir.file("gif_2500_frames.gif"));
    ASSERT_FALSE(bytes.empty());
    engine_testing::HeapPeak heap;
    auto info = readInfoFromMemory(bytes);
    ASSERT_TRUE(info.ok()) << info.error().message;
    EXPECT_EQ(info->pageCount, 2500);
    for (const int page : {0, 2499}) {
        auto image = loadImageFromMemory(bytes, page);
        ASSERT_TRUE(image.ok()) << image.error().message;
        EXPECT_EQ(image->width(), 1);
    }
    EXPECT_EQ(loadImageFromMemory(bytes, 2500).code(), ErrorCode::NoSuchPage);
    if (heap.measured()) {
        EXPECT_LT(heap.bytes(), (std::size_t{32} << 10) + 2500 * 16) << "a record kept for every frame passed";
    }
    clearErrors();
}

TEST(ImagekitHostile, TheLimitsStopAtTheSideThePixelCountAndTheRow)
{
    // One row of 8-bit pixels at the widest allowed, and one pixel wider.
    EXPECT_TRUE(Image::create(kMaxImageSide, 1, 8).ok());
    EXPECT_EQ(Image::create(kMaxImageSide + 1, 1, 8).code(), ErrorCode::TooLarge);
    EXPECT_EQ(Image::create(1, kMaxImageSide + 1, 8).code(), ErrorCode::TooLarge);
    // The largest page passes its pixel count; a pixel more does not.
    Limits counted;
    counted.maxImageBytes = UINT64_MAX;
    EXPECT_EQ(Image::create(kLargestPageLongSide, kLargestPageShortSide + 1, 1, counted).code(),
              ErrorCode::TooLarge);
    Limits narrow;
    narrow.maxRowBytes = 100;
    EXPECT_TRUE(Image::create(100, 2, 8, narrow).ok());
    EXPECT_EQ(Image::create(101, 2, 8, narrow).code(), ErrorCode::TooLarge); // a stride of 104
    clearErrors();
}

} // namespace
} // namespace imagekit_test
