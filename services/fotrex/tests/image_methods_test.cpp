// The grey image's reading and writing methods, through the handshake and
// against a consumer that asks for its own line order and alignment; and a
// grey image from another library's row reader.

#include <gmock/gmock.h>

#include <cstring>

#include "fotrex/image_methods.h"
#include "fotrex/raster_transfer.h"
#include "fotrex_testing.h"
#include "pexlo/image_access.h"

namespace {

using fotrex_testing::Fill;
using fotrex_testing::FotrexTest;
using fotrex_testing::Values;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// At 8 bits the 133 values used below all differ, so a misplaced pixel shows; at 1 bit the pattern
// 1 0 1 repeats, and its period of 3 does not line up with bytes.
std::vector<int> Counting(int n, int bits)
{
    std::vector<int> values;
    for (int i = 0; i < n; ++i)
        values.push_back(bits == 8 ? (i * 11) % 256 : (i % 3) != 1);
    return values;
}

// The area of a raster's values.
std::vector<int> Part(const std::vector<int>& values, int width, const IRect& r)
{
    // Both edges of the rectangle are inclusive: (3, 2, 17, 5) gives 15 columns and 4 rows.
    std::vector<int> out;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            out.push_back(values[size_t(y * width + x)]);
    return out;
}

// Sends a zone through the reading methods of one image into the writing methods of another. The
// target must come out with the size of the zone, not of the source, and take over its depth and
// resolution.
TEST_F(FotrexTest, AZoneTravelsFromOneImageIntoAnother)
{
    for (const int bits : {8, 1}) {
        SCOPED_TRACE(bits);
        TGrey2xx source;
        const std::vector<int> values = Counting(19 * 7, bits);
        Fill(source, 19, 7, bits, values);
        source.Pixels().xDpi = 240;
        const IRect zone(3, 2, 17, 5);  // starts inside a byte at 1 bit
        ASSERT_EQ(source.SetZone(zone), 1);

        TGrey2xx target;
        // Both images are named before the transfer runs: the method tables hold plain functions,
        // which find their image through these two calls.
        ASSERT_EQ(SetupImageToExport(&source), 1);
        ASSERT_EQ(SetupImageToImport(&target), 1);
        tagImgImport reading{}, writing{};
        imgGetReadingMethods(&reading);
        imgGetWritingMethods(&writing);
        // A buffer smaller than a line splits lines between pieces.
        ASSERT_EQ(ImageTransfer(&reading, &writing, 3), 0);
        ASSERT_FALSE(target.isEmpty());
        EXPECT_EQ(target.Bits(), bits);
        EXPECT_EQ(target.XDpi(), 240);
        EXPECT_EQ(Values(target.Pixels()), Part(values, 19, zone));
    }
}

// A consumer of its own: bids lines last first, padded to whole bytes, and
// keeps what it gets.
struct BottomUpBytes {
    static inline tagImgInfo confirmed{};
    static inline std::vector<uint8_t> bytes;
    static int negotiate(tagImgInfo* info)
    {
        // The offer is answered with a bid that changes only line order and alignment; the later
        // call brings the settled description, which is kept for the checks.
        if (info->step == CS_OFFER) {
            info->lineOrder = 1;
            info->alignment = ALIGN_BYTE;
            info->step = CS_BID;
        } else {
            confirmed = *info;
        }
        return 1;
    }
    // Returning the full length tells the transfer that the whole piece was taken.
    static int32_t transfer(void* buffer, int32_t length)
    {
        const auto* p = static_cast<const uint8_t*>(buffer);
        bytes.insert(bytes.end(), p, p + length);
        return length;
    }
};

TEST_F(FotrexTest, ReadingMethodsServeTheLineOrderAndAlignmentBid)
{
    TGrey2xx source;
    Fill(source, 3, 2, 8, {1, 2, 3, 4, 5, 6});
    SetupImageToExport(&source);
    tagImgImport reading{};
    imgGetReadingMethods(&reading);
    tagImgImport sink{BottomUpBytes::negotiate, BottomUpBytes::transfer, nullptr, nullptr};
    BottomUpBytes::bytes.clear();
    ASSERT_EQ(ImageTransfer(&reading, &sink, 64), 0);
    // Byte alignment leaves a line of three 8-bit pixels at 3 bytes, with no padding, and line
    // order 1 puts the second row, 4 5 6, in front.
    EXPECT_EQ(BottomUpBytes::confirmed.bytesPerLine, 3);
    EXPECT_EQ(BottomUpBytes::confirmed.lineOrder, 1);
    EXPECT_THAT(BottomUpBytes::bytes, ElementsAre(4, 5, 6, 1, 2, 3));
}

// A producer whose lines run out early: 2 lines of 4 promised, 1 given.
struct ShortProducer {
    static int negotiate(tagImgInfo* info)
    {
        // A bid is confirmed as it stands; any other step starts over with a fresh offer of 2
        // lines of 4 bytes, 8 bytes in all.
        if (info->step == CS_BID) {
            info->step = CS_CONFIRM;
            return 1;
        }
        *info = tagImgInfo{};
        info->width = 4;
        info->height = 2;
        info->bytesPerLine = 4;
        info->samples = 1;
        info->bitsPerSample = 8;
        info->planes = 1;
        info->polarity = 1;
        info->version = IMGINFO_VERSION;
        info->alignment = ALIGN_DWORD;
        info->step = CS_OFFER;
        return 1;
    }
    // Counts calls across transfers, so a test has to set it to 0 first or no line is given at
    // all.
    static inline int calls = 0;
    static int32_t transfer(void* buffer, int32_t length)
    {
        // Only the first call delivers, and only into a buffer with room for a whole line; the 0
        // after it ends the data 4 bytes short.
        if (calls++ > 0 || length < 4)
            return 0;
        std::memset(buffer, 9, 4);
        return 4;
    }
    static void close() {}
};

TEST_F(FotrexTest, AnImageWhoseLinesStopShortStaysEmpty)
{
    TGrey2xx target;
    // The target starts with a pixel of its own. Unlike a refused file read, which keeps the old
    // image, a failed transfer has to leave the target empty.
    Fill(target, 1, 1, 8, {3});
    ShortProducer::calls = 0;
    EXPECT_EQ(GcntFromPalkorCallbacks(&target, ShortProducer::negotiate, ShortProducer::close,
                                      ShortProducer::transfer),
              0);
    EXPECT_TRUE(target.isEmpty());
}

// The export setup is given a bare pointer. Deleting the image has to withdraw it, so that opening
// the export reports not ready instead of touching freed memory.
TEST_F(FotrexTest, ADeletedImageIsNeverRead)
{
    auto* image = new TGrey2xx;
    Fill(*image, 2, 2, 8, {1, 2, 3, 4});
    SetupImageToExport(image);
    delete image;
    tagImgInfo info{};
    EXPECT_EQ(ExportImageOpen(&info), 0);
    EXPECT_EQ(info.status, ER_NOTREADY);
}

// A 4 x 2 picture of 8-bit palette indices through pexlo's image access.
struct Picture {
    // RGBQUAD stores blue, green, red, so the first entry is pure red, followed by white and a
    // dark grey.
    static inline RGBQUAD palette[3] = {{0, 0, 255, 0}, {255, 255, 255, 0}, {40, 40, 40, 0}};
    static inline uint8_t lines[2][4] = {{0, 1, 2, 1}, {2, 2, 0, 0}};
    static int GetLine(tagImageAccess*, int32_t line, uint8_t* buffer, uint32_t size)
    {
        // Copies no more than the 4 bytes a line has, even when the caller's buffer is larger.
        std::memcpy(buffer, lines[line], std::min<uint32_t>(size, 4));
        return 1;
    }
};

TEST_F(FotrexTest, Imxs2GrMakesGreysOfColours)
{
    tagImageAccess access{};
    access.size = sizeof access;
    access.width = 4;
    access.height = 2;
    access.bitsPerPixel = 8;
    access.bytesPerLine = 4;
    access.xDpi = 96;
    access.colorCount = 3;
    access.colors = Picture::palette;
    access.GetLine = Picture::GetLine;
    XImageAccess reader(&access);
    // The image returned belongs to the caller, which deletes it below. Indices 0 1 2 1 and 2 2 0
    // 0 are looked up in the palette: red gives 255 * 77 / 256 = 76.7, expected as 77, and the
    // grey 40 stays 40.
    TGrey2xx* image = Imxs2Gr(&reader);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Bits(), 8);
    EXPECT_EQ(image->XDpi(), 96);
    // Pure red weighs 77 of 256; white stays 255, greys stay themselves.
    EXPECT_THAT(Values(image->Pixels()), ElementsAreArray({77, 255, 40, 255, 40, 40, 77, 77}));
    delete image;
    EXPECT_EQ(Imxs2Gr(nullptr), nullptr);
}

} // namespace
