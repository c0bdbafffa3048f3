// Packed bitmaps read line by line: the header accessors of both header
// forms, and the reader in both row orders.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <win/global_memory.h>
#include <win/types.h>

#include "image/dib_reader.h"
#include "image/rec_bmp.h"
#include "tests/aztec_test_support.h"
#include "tests/dib_reader_access.h"

namespace {

// A packed bitmap in a locked movable block: header, palette, rows.
struct Dib {
    // Builds packed bitmaps in global memory and checks how they are measured, read and freed. Dib
    // lays out header, palette and rows in one block, and Picture fills the rows so that the same
    // image can be stored top-down or bottom-up. The header accessors are compared with
    // hand-computed sizes, then DibImxsReader is opened, read in sequence and by position, and
    // closed. Ownership runs through it all: either Dib or a reader frees a block, so a reader on
    // a borrowed bitmap must be told not to.
    HGLOBAL block = nullptr;
    uint8_t* bytes = nullptr;

    // GHND makes the block movable and zero-filled, so pixel bytes not set by a test are 0.
    // Palette byte i is 0x10 + i, which makes the first 4-byte entry 0x13121110 when read as a
    // little-endian integer.
    Dib(const void* header, size_t headerBytes, size_t paletteBytes, size_t pixelBytes)
    {
        block = GlobalAlloc(GHND, headerBytes + paletteBytes + pixelBytes);
        bytes = static_cast<uint8_t*>(GlobalLock(block));
        std::memcpy(bytes, header, headerBytes);
        for (size_t i = 0; i < paletteBytes; ++i)
            bytes[headerBytes + i] = uint8_t(0x10 + i);
    }
    ~Dib() { GlobalFree(block); }
    DibInfo* info() { return reinterpret_cast<DibInfo*>(bytes); }
    // Hands the block to the caller: with block null the destructor no longer frees the bitmap.
    // bytes keeps its value, so info() still works after the exchange.
    DibInfo* release() { return std::exchange(block, nullptr), info(); }
};

// The defaults differ by axis so that swapped resolutions show: 11811 pixels per metre x 0.0254 is
// just under 300 dpi and 3937 just under 100, so the expected values also need rounding, not
// truncation.
BITMAPINFOHEADER InfoHeader(int width, int height, int bits, int pelsPerMetre = 11811, uint32_t used = 0)
{
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = WORD(bits);
    h.biXPelsPerMeter = pelsPerMetre;
    h.biYPelsPerMeter = 3937;
    h.biClrUsed = used;
    return h;
}

TEST(DibHeaders, BothHeaderFormsAreMeasured)
{
    struct Case {
        const char* what;
        BITMAPINFOHEADER info;
        int colours, paletteBytes, dpiX, dpiY;
    };
    // Palette entries take 4 bytes here: 256 x 4 = 1024, 17 x 4 = 68, 2 x 4 = 8. The 17-colour
    // case has no horizontal resolution and is expected to report 300 dpi. The first case has a
    // negative height, which the header accessor returns as it is and the holder as 3.
    const Case cases[] = {
        {"8-bit, no colours used", InfoHeader(5, -3, 8), 256, 1024, 300, 100},
        {"8-bit, 17 colours used", InfoHeader(5, 3, 8, 0, 17), 17, 68, 300, 100},
        {"24-bit", InfoHeader(5, 3, 24, 2835), 0, 0, 72, 100},
        {"1-bit", InfoHeader(9, 2, 1, 11811), 2, 8, 300, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dib dib(&c.info, 40, size_t(c.paletteBytes), 64);
        EXPECT_EQ(DibHdrWidth(dib.bytes), c.info.biWidth);
        EXPECT_EQ(DibHdrHeight(dib.bytes), c.info.biHeight);
        EXPECT_EQ(DibHdrColors(dib.bytes), c.colours);
        EXPECT_EQ(DibHdrPaletteBytes(dib.bytes), c.paletteBytes);
        EXPECT_EQ(DibHdrBits(dib.bytes), dib.bytes + 40 + c.paletteBytes);
        const DibHolder holder(dib.info());
        EXPECT_EQ(holder.DpiX(), c.dpiX);
        EXPECT_EQ(holder.DpiY(), c.dpiY);
        EXPECT_EQ(holder.Height(), std::abs(c.info.biHeight));
    }

    // The 12-byte core header has 3-byte palette entries, so 16 colours take 48 bytes and the
    // pixels start at 60. Ten 4-bit pixels fill 5 bytes, padded to 8 a line. The form carries no
    // resolution, and 300 is reported.
    BITMAPCOREHEADER core{12, 10, 4, 1, 4};
    Dib dib(&core, 12, 48, 32);
    const DibHolder holder(dib.info());
    EXPECT_TRUE(holder.IsCore());
    EXPECT_EQ(DibHdrWidth(dib.bytes), 10);
    EXPECT_EQ(DibHdrHeight(dib.bytes), 4);
    EXPECT_EQ(DibHdrColors(dib.bytes), 16);
    EXPECT_EQ(DibHdrPaletteBytes(dib.bytes), 48);
    EXPECT_EQ(DibHdrBits(dib.bytes), dib.bytes + 60);
    EXPECT_EQ(holder.DpiX(), 300);
    EXPECT_EQ(holder.BytesPerLine(), 8);
    EXPECT_EQ(holder.Compression(), 0);
    EXPECT_EQ(holder.BitCount(), 4);
    IntArray palette;
    ASSERT_TRUE(holder.Palette(palette));
    ASSERT_EQ(palette.count, 16);
    EXPECT_EQ(palette.values[1], 0x151413); // blue, green, red from 3 bytes

    EXPECT_EQ(DibHolder().DpiX(), -1);
}

// A 1-bit picture of 12 x 5 pixels stored in either row order: row y from
// the top holds the byte 0x11 * (y + 1) and then y.
struct Picture {
    // Must stay declared before dib: members are initialised in declaration order, and dib copies
    // this header.
    BITMAPINFOHEADER header;
    Dib dib;
    explicit Picture(bool topDown)
        : header(InfoHeader(12, topDown ? -5 : 5, 1)), dib(&header, 40, 8, 20)
    {
        for (int y = 0; y < 5; ++y) {
            // Row y from the top sits at 4 - y in a bottom-up block. Rows are 4 bytes, 12 bits
            // padded to 32, and start at 48, after the 40-byte header and two palette entries.
            const int stored = topDown ? y : 4 - y;
            dib.bytes[48 + 4 * stored] = uint8_t(0x11 * (y + 1));
            dib.bytes[48 + 4 * stored + 1] = uint8_t(y << 4);
        }
    }
};

TEST(DibImxsReader, ReadsInStorageOrderAndLinesFromTheTop)
{
    for (const bool topDown : {true, false}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        Picture picture(topDown);
        // false leaves the bitmap with picture, whose destructor frees it.
        DibImxsReader reader(picture.dib.info(), false);
        ImxsInfo info;
        ASSERT_EQ(reader.Open(&info), 1);
        EXPECT_EQ(info.height, 5);
        EXPECT_EQ(info.width, 12);
        EXPECT_EQ(info.bytesPerLine, 4);
        EXPECT_EQ(info.bitCount, 1);
        EXPECT_EQ(info.planes, 1);
        EXPECT_EQ(info.dpiX, 300);
        EXPECT_EQ(info.dpiY, 100);
        EXPECT_EQ(info.invert, 255); // a set bit of a packed bitmap is white
        ASSERT_EQ(reader.Palette().count, 2);
        EXPECT_EQ(reader.Palette().values[0], 0x13121110);

        // In sequence: storage order, so a bottom-up bitmap starts with its
        // bottom row. A 9-byte buffer takes two lines.
        uint8_t buffer[9];
        ASSERT_EQ(reader.Read(buffer, 9), 8);
        EXPECT_EQ(buffer[0], topDown ? 0x11 : 0x55);
        EXPECT_EQ(buffer[4], topDown ? 0x22 : 0x44);
        // At a position: counted from the top either way.
        ASSERT_EQ(reader.ReadLines(buffer, 3, 2), 2);
        EXPECT_EQ(buffer[0], 0x44);
        EXPECT_EQ(buffer[4], 0x55);

        // Rows 4 and 5 are asked for but row 4 is the last: the request is refused whole, not cut
        // to the one row that exists.
        EXPECT_EQ(reader.ReadLines(buffer, 4, 2), 0);
        EXPECT_EQ(reader.LastError(), kImxsBadRead);
        // A buffer smaller than one 4-byte line counts as a bad read, not as the end of the data.
        EXPECT_EQ(reader.Read(buffer, 3), 0);
        EXPECT_EQ(reader.LastError(), kImxsBadRead);
        EXPECT_EQ(reader.Open(nullptr), 0); // open already
        EXPECT_EQ(reader.LastError(), kImxsFailed);
        EXPECT_EQ(reader.Close(), 1);
        EXPECT_EQ(reader.Read(buffer, 9), 0);
    }
}

TEST(DibImxsReader, AZoneComesFromTheSameRowsInEitherOrder)
{
    std::vector<std::vector<uint8_t>> zones;
    for (const bool topDown : {true, false}) {
        Picture picture(topDown);
        DibImxsReader reader(picture.dib.info(), false);
        tagImageAccess access = dib_reader_access::ReaderAccess(reader, true);
        tagRecBmp zone{};
        const tagRect16 r{2, 1, 9, 3};
        ASSERT_EQ(ReadZoneToRecBmp(&zone, &access, &r), 1);
        // Pixels 2 to 9 touch bytes 0 and 1, so three rows give 6 bytes. They are copied out
        // before the zone is freed.
        zones.emplace_back(zone.bits, zone.bits + 3 * zone.rowBytes);
        FreeRecBmp(&zone);
    }
    EXPECT_EQ(zones[0], zones[1]);
    // Rows 1 to 3 from the top, inverted (the reader's polarity says so),
    // pixels 2 to 9.
    EXPECT_EQ(zones[0], (std::vector<uint8_t>{0x1D, 0xC0, 0x0C, 0xC0, 0x3B, 0xC0}));
}

TEST(DibImxsReader, RefusesWhatItCannotReadAndFreesWhatItOwns)
{
    struct Case {
        const char* what;
        void (*spoil)(BITMAPINFOHEADER&);
        size_t pixelBytes;
        int16_t error;
    };
    // Formats the reader does not handle and bitmaps that are malformed give different codes. Five
    // rows of 4 bytes need 20, so 19 is one byte short.
    const Case cases[] = {
        {"compressed", [](BITMAPINFOHEADER& h) { h.biCompression = 1; }, 20, kImxsUnsupported},
        {"two planes", [](BITMAPINFOHEADER& h) { h.biPlanes = 2; }, 20, kImxsUnsupported},
        {"2 bits a pixel", [](BITMAPINFOHEADER& h) { h.biBitCount = 2; }, 20, kImxsUnsupported},
        {"rows past the block", [](BITMAPINFOHEADER&) {}, 19, kImxsFailed},
        {"no width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }, 20, kImxsFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BITMAPINFOHEADER header = InfoHeader(12, 5, 1);
        c.spoil(header);
        Dib dib(&header, 40, 8, c.pixelBytes);
        aztec_testing::ConsoleLines console;
        DibImxsReader reader(dib.info(), false);
        EXPECT_EQ(reader.Open(nullptr), 0);
        EXPECT_EQ(reader.LastError(), c.error);
        EXPECT_EQ(console.lines().size(), 1u);
    }
    DibImxsReader none(nullptr);
    EXPECT_EQ(none.Open(nullptr), 0);

    // A reader built on a bitmap frees it, unless told not to.
    BITMAPINFOHEADER header = InfoHeader(12, 5, 1);
    Dib kept(&header, 40, 8, 20), freed(&header, 40, 8, 20);
    {
        // The readers live in an inner scope so that their destructors have run before the blocks
        // are looked up. Without SetFreeDib(false) both keeps and kept would free the same block.
        DibImxsReader keeps(kept.info());
        keeps.SetFreeDib(false);
        DibImxsReader frees(freed.release());
    }
    EXPECT_NE(GlobalHandle(kept.bytes), nullptr);
    // The old address serves as a lookup key and is not read through.
    EXPECT_EQ(GlobalHandle(freed.bytes), nullptr);
}

TEST(IntArray, KeepsItsValidity)
{
    IntArray a;
    EXPECT_FALSE(a.IsValid()); // nothing allocated: count -1
    EXPECT_TRUE(a.Resize(0));
    EXPECT_TRUE(a.IsValid());
    EXPECT_FALSE(a.Resize(-2));
    EXPECT_FALSE(a.IsValid());
    // Starts after the refused Resize, so the two lines counted below come from Set: one on the
    // invalid array, one for index 3 of 3 values.
    aztec_testing::ConsoleLines console;
    EXPECT_FALSE(a.Set(0, 1));
    ASSERT_TRUE(a.Resize(3));
    EXPECT_TRUE(a.Set(2, 7));
    EXPECT_FALSE(a.Set(3, 7));
    EXPECT_EQ(console.lines().size(), 2u);
    IntArray b;
    ASSERT_TRUE(b.CopyFrom(a));
    EXPECT_EQ(b.count, 3);
    EXPECT_EQ(b.values[2], 7);
    b.Release();
    EXPECT_EQ(b.count, -1);
    // Release has put b back to count -1, and an invalid array cannot be copied, unlike a valid
    // one of count 0.
    EXPECT_FALSE(a.CopyFrom(b));
}

} // namespace
