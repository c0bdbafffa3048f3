/*
 * Checks the bitmap maker and both dumps against fixed bytes, against libtiff and against a drawn
 * picture. The dump tests share one small symbol whose rows carry a spare byte, so a wrong row
 * size would shift the second and third rows. The TIFF is checked twice, byte for byte and through
 * a reader, which tells a changed layout from an unreadable one. Files go to a scratch folder made
 * anew in each test.
 */
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <engine_testing/scratch_dir.h>
#include <engine_testing/tool_run.h>
#include <win/global_memory.h>
#include <win/types.h>

#include "print/black_white.h"

namespace {

using engine_testing::readBytes;
using engine_testing::ScratchDir;

// 15 modules by 3 rows, rows of 3 bytes (one more than the modules need).
const std::vector<unsigned char> kBits = {0xA5, 0x5A, 0x00, 0x0F, 0xF0, 0x00, 0xFF, 0xFE, 0x00};

// Takes two digits a byte and ignores an odd one at the end; stoi throws when a pair does not
// start with a hex digit.
std::vector<unsigned char> FromHex(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Written by an independent Python struct script from the file's layout.
const std::string kGoldenTiff =
    "49492a00080000001200ff000300010000000100000000010300010000001800"
    "0000010103000100000003000000020103000100000001000000030103000100"
    "0000010000000601030001000000000000000701030001000000010000000a01"
    "030001000000010000001101040001000000f600000012010300010000000100"
    "0000150103000100000001000000160104000100000003000000170104000100"
    "0000090000001801030001000000000000001901030001000000010000001a01"
    "050001000000e60000001b01050001000000ee0000001c010300010000000100"
    "0000000000002c01000001000000c800000001000000a55a000ff000fffe00";

// The expected file is 255 bytes: 246 of head and 9 of pixels. Width 15 appears in it as 24, since
// the padding counts as pixels.
TEST(BlackWhiteTiff, WritesTheLayoutByteForByte)
{
    ScratchDir dir;
    const std::string path = dir.file("symbol.tif");
    ASSERT_TRUE(WriteBlackWhiteTiff(path.c_str(), 15, 3, 300, 200, kBits.data()));
    EXPECT_EQ(readBytes(path), FromHex(kGoldenTiff));

    // libtiff's own lister sees one directory of 18 entries.
    const engine_testing::ToolRun tiffdump = engine_testing::runTool({"tiffdump", path});
    ASSERT_TRUE(engine_testing::succeeded(tiffdump));
    const std::string& listing = tiffdump.out;
    // Matches one listed entry a line, from the tag name up to the opening bracket of its values,
    // so counting the matching lines counts the entries.
    const std::regex entry(R"(^\w+ \(\d+\) [A-Z]+ \(\d+\) \d+<)");
    int entries = 0;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
        entries += std::regex_search(line, entry) ? 1 : 0;
    EXPECT_EQ(entries, 18) << listing;
    EXPECT_NE(listing.find("ImageWidth (256) SHORT (3) 1<24>"), std::string::npos) << listing;
}

TEST(BlackWhiteTiff, LibtiffReadsTheBitsBack)
{
    ScratchDir dir;
    const std::string path = dir.file("symbol.tif");
    ASSERT_TRUE(WriteBlackWhiteTiff(path.c_str(), 15, 3, 300, 200, kBits.data()));
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    uint32_t width = 0, height = 0;
    // PHOTOMETRIC_MINISWHITE is 0, so a start value of 0 would hide a tag that could not be read.
    uint16_t photometric = 99;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    EXPECT_EQ(width, 24u);
    EXPECT_EQ(height, 3u);
    EXPECT_EQ(photometric, PHOTOMETRIC_MINISWHITE); // a set bit is black
    std::vector<unsigned char> line(TIFFScanlineSize(tiff));
    ASSERT_EQ(line.size(), 3u);
    for (uint32_t row = 0; row < height; ++row) {
        ASSERT_EQ(TIFFReadScanline(tiff, line.data(), row), 1);
        // Row 1 is compared with bytes 3 to 5 of kBits, the spare byte included.
        EXPECT_TRUE(std::equal(line.begin(), line.end(), kBits.begin() + row * 3)) << "row " << row;
    }
    TIFFClose(tiff);
}

TEST(BlackWhiteText, DrawsEachRowOnALine)
{
    ScratchDir dir;
    const std::string path = dir.file("symbol.txt");
    // In the first row 0xA5 is 10100101 and gives "X X  X X"; the next seven bits, from 0x5A, give
    // " X XX X". The sixteenth bit and the spare byte are not drawn.
    ASSERT_TRUE(WriteBlackWhiteText(path.c_str(), 15, 3, kBits.data()));
    const std::vector<unsigned char> bytes = readBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "X X  X X X XX X\n"
              "    XXXXXXXX   \n"
              "XXXXXXXXXXXXXXX\n");
}

TEST(BlackWhiteDumps, RefuseWhatTheyCannotWrite)
{
    ScratchDir dir;
    // Widths 1024 and 1023 both need 129 bytes a row, so one buffer of 387 bytes serves the
    // refused and the accepted case.
    const std::vector<unsigned char> wide(3 * ((1024 + 15) >> 3), 0xFF);
    EXPECT_FALSE(WriteBlackWhiteText(dir.file("wide.txt").c_str(), 1024, 3, wide.data()));
    EXPECT_FALSE(std::filesystem::exists(dir.file("wide.txt")));
    EXPECT_TRUE(WriteBlackWhiteText(dir.file("widest.txt").c_str(), 1023, 3, wide.data()));

    // The dumps do not create missing folders; they report failure.
    const std::string missingFolder = dir.file("no/such/folder/x");
    EXPECT_FALSE(WriteBlackWhiteText(missingFolder.c_str(), 15, 3, kBits.data()));
    EXPECT_FALSE(WriteBlackWhiteTiff(missingFolder.c_str(), 15, 3, 300, 300, kBits.data()));
    EXPECT_FALSE(WriteBlackWhiteTiff(dir.file("empty.tif").c_str(), 0, 3, 300, 300, kBits.data()));
    EXPECT_FALSE(WriteBlackWhiteTiff(dir.file("negative.tif").c_str(), 15, -3, 300, 300, kBits.data()));
}

// Covers a top-down bitmap and widths on both sides of a 4-byte line, then the sizes that must be
// refused.
TEST(CreateBlackWhite, MakesAZeroedOneBitBitmapInALockedBlock)
{
    struct Case {
        int width;
        int height;
        uint32_t lineBytes;
    };
    // 33 pixels need 5 bytes and so take an 8-byte line, and the height of -5 still counts as 5
    // rows: 48 + 5 * 8 = 88 bytes in all.
    for (const Case c : {Case{24, 3, 4}, Case{33, -5, 8}, Case{1, 1, 4}}) {
        DibInfo* dib = CreateBlackWhite(c.width, c.height, 11811, 5906);
        ASSERT_NE(dib, nullptr);
        HGLOBAL block = GlobalHandle(dib);
        ASSERT_NE(block, nullptr);
        // Exactly one lock, so a single GlobalUnlock is enough before the block is freed.
        EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 1u);
        const uint32_t rows = static_cast<uint32_t>(std::abs(c.height));
        EXPECT_EQ(GlobalSize(block), 48 + rows * c.lineBytes);

        BITMAPINFOHEADER header;
        std::memcpy(&header, dib, sizeof header);
        EXPECT_EQ(header.biSize, 40u);
        EXPECT_EQ(header.biWidth, c.width);
        // The sign is kept in the header, where a negative height marks a top-down image; only the
        // sizes use the absolute value.
        EXPECT_EQ(header.biHeight, c.height);
        EXPECT_EQ(header.biPlanes, 1);
        EXPECT_EQ(header.biBitCount, 1);
        EXPECT_EQ(header.biCompression, BI_RGB);
        EXPECT_EQ(header.biSizeImage, rows * c.lineBytes);
        EXPECT_EQ(header.biXPelsPerMeter, 11811);
        EXPECT_EQ(header.biYPelsPerMeter, 5906);
        EXPECT_EQ(header.biClrUsed, 2u);
        EXPECT_EQ(header.biClrImportant, 2u);
        const auto* bytes = reinterpret_cast<const unsigned char*>(dib);
        const unsigned char palette[8] = {0, 0, 0, 0, 255, 255, 255, 0};
        EXPECT_EQ(std::memcmp(bytes + 40, palette, 8), 0);
        for (uint32_t i = 48; i < 48 + rows * c.lineBytes; ++i)
            ASSERT_EQ(bytes[i], 0) << i;

        GlobalUnlock(block);
        // GlobalFree returns null on success.
        EXPECT_EQ(GlobalFree(block), nullptr);
    }
    EXPECT_EQ(CreateBlackWhite(0, 3, 0, 0), nullptr);
    EXPECT_EQ(CreateBlackWhite(8, 0, 0, 0), nullptr);
    EXPECT_EQ(CreateBlackWhite(-8, 3, 0, 0), nullptr);
    // 16 lines of 268435456 bytes make exactly 2^32, which would wrap to 0 in 32 bits and slip
    // past the size limit.
    EXPECT_EQ(CreateBlackWhite(INT32_MAX, 16, 0, 0), nullptr); // 4 GiB of bits
    EXPECT_EQ(CreateBlackWhite(8, INT32_MIN, 0, 0), nullptr);
}

} // namespace
