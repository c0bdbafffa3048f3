#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "filters.h"
#include "format_stack.h"
#include "format_tables.h"
#include "scripted_sides.h"

namespace {

using nimbet_testing::NimbetTest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class FormatTablesTest : public NimbetTest {};

const char kReadFilter[] =
    "All Files|*.*|TIFF Files|*.tif|RAW Files|*.raw|MS Windows Bitmap|*.bmp;*.rle|MS Windows DIB|**.dib|"
    "MS Windows PCX|*.pcx|TrueVision TARGA|*.tga|CompuServe GIF|*.gif|WordPerfect Graphics|*.wpg|"
    "Windows Metafile|*.wmf|DCX Fax multipage format|*.dcx|JPEG compressed image|*.jpg|"
    "Encapsulated PostScript|*.eps|CALS|*.cal|X-Window Bitmap|*.xbm|GX2|*.gx2|Kofax format|*.kfx|"
    "Icon file|*.ico|CLIP|*.clp|MSP|*.msp|HALO Cut|*.cut|X-Window Bitmap|*.xpm|XWD|*.xwd|"
    "Kodak Photo CD|*.pcd|Adobe PhotoShop|*.psd|";

const char kWriteFilter[] =
    "Type determined by extension|*.*|TIFF Uncompressed|*.tif;*.raw|TIFF Huffman Packed|*.tif|"
    "TIFF Group 3 Fax|*.tif|TIFF LZW Compressed|*.tif|TIFF Group 4 Fax|*.tif|TIFF JPEG Compressed|*.tif|"
    "TIFF PackBits|*.tif|Windows Bitmap|*.bmp;*.dib|CCITT_G3 Compressed Bitmap|*.bmp|"
    "RLE Compressed Bitmap|*.rle|Windows PCX|*.pcx|Windows Metafile|*.wmf|DCX Fax multipage format|*.dcx|"
    "Clipboard format|*.clp|TrueVision TARGA|*.tga|CompuServe GIF|*.gif|JPEG compressed image|*.jpg|"
    "JPEG progress compressed|*.jpg|Macintosh PICT|*.pct|CALS Raster|*.cal|X-Window Bitmap|*.xbm|"
    "X-Window pixmap|*.xpm|X-Window dump|*.xwd|Adobe PhotoShop|*.psd|Lumbrix 2xx|*.2xx|";

// Format number and flags of every record, in table order.
struct Pinned {
    uint32_t number;
    uint32_t flags;
};

const Pinned kReadable[] = {
    {0, 0x1D},  {40, 0x3D}, {58, 0x3D}, {2, 0x21D}, {9, 0x21D}, {31, 0x1D}, {39, 0x21D}, {14, 0x1D}, {42, 0x1D},
    {44, 0x1D}, {8, 0x29},  {21, 0x15}, {10, 0x9},  {4, 0x9},   {43, 0x9},  {15, 0x9},  {22, 0x9},   {17, 0x9},
    {5, 0x9},   {25, 0x9},  {7, 0x9},   {45, 0x9},  {47, 0x9},  {29, 0x15}, {36, 0x9},
};

const Pinned kWritable[] = {
    {0, 0x1F},          {40, 0x3F},          {40 + 2 * 65536, 0xB},  {40 + 3 * 65536, 0xB},   {40 + 8 * 65536, 0x3F},
    {40 + 4 * 65536, 0xB}, {40 + 6 * 65536, 0x17}, {40 + 1 * 65536, 0xB}, {2, 0xA1F},           {3 + 3 * 65536, 0xA1F},
    {2 + 7 * 65536, 0x21F}, {31, 0x81F},        {44, 0x21F},          {8, 0x2B},              {5, 0x20F},
    {39, 0xA17},        {14, 0x17},          {21, 0x817},            {21 + 17 * 65536, 0x817}, {10, 0xD},
    {30, 0x41F},        {4, 0x40B},          {43, 0x40B},            {45, 0xB},              {47, 0xB},
    {36, 0x41F},        {45, 0x3},
};

// The "name|patterns|" pieces of a table, as the filters would list them all.
std::string piecesOf(const tagNimbetFormat* table, int count, uint32_t required)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        if ((table[i].flags & required) == required)
            text += std::string(table[i].name) + "|" + table[i].patterns + "|";
    return text;
}

void expectPinned(const tagNimbetFormat* table, int16_t count, const Pinned* pinned, size_t pinnedCount)
{
    ASSERT_EQ(size_t(count), pinnedCount);
    for (size_t i = 0; i < pinnedCount; ++i) {
        uint32_t firstWord = 0;
        std::memcpy(&firstWord, &table[i], 4); // the number as a caller reads it from the record
        EXPECT_EQ(firstWord, pinned[i].number) << "record " << i;
        EXPECT_EQ(table[i].flags, pinned[i].flags) << "record " << i;
        EXPECT_EQ(table[i].reserved, 0u) << "record " << i;
    }
}

TEST_F(FormatTablesTest, BothTablesStandAsCallersHaveAlwaysSeenThem)
{
    const tagNimbetFormat* table = nullptr;
    int16_t count = 0;
    ASSERT_EQ(nimbetGetAvailFormats(NIMBET_READ_FORMATS, &table, &count), 1);
    expectPinned(table, count, kReadable, std::size(kReadable));
    EXPECT_EQ(piecesOf(table, count, 0), kReadFilter);

    ASSERT_EQ(nimbetGetAvailFormats(NIMBET_WRITE_FORMATS, &table, &count), 1);
    expectPinned(table, count, kWritable, std::size(kWritable));
    EXPECT_EQ(piecesOf(table, count, FD_WRITEAVAIL), kWriteFilter);
    EXPECT_STREQ(table[19].name, "Encapsulated PostScript") << "the one writable record that cannot be written";
    EXPECT_STREQ(table[19].patterns, "*.eps");
    EXPECT_THAT(asserts, IsEmpty());
}

TEST_F(FormatTablesTest, ARecordIsSeventySixLittleEndianBytes)
{
    const tagNimbetFormat* table = nullptr;
    int16_t count = 0;
    ASSERT_EQ(nimbetGetAvailFormats(NIMBET_WRITE_FORMATS, &table, &count), 1);
    std::vector<uint8_t> expected(76, 0);
    const uint8_t head[] = {40, 0, 8, 0, '*', '.', 't', 'i', 'f'};
    std::copy(std::begin(head), std::end(head), expected.begin());
    std::memcpy(expected.data() + 36, "TIFF LZW Compressed", 19);
    expected[68] = 0x3F;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&table[4]);
    EXPECT_THAT(std::vector<uint8_t>(bytes, bytes + 76), ElementsAreArray(expected));
}

TEST_F(FormatTablesTest, AnUnknownTableIsReportedAndGivesNothing)
{
    const tagNimbetFormat* table = nimbet::readableFormats().data();
    int16_t count = 7;
    EXPECT_EQ(nimbetGetAvailFormats(2, &table, &count), 0);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_THAT(asserts, ElementsAre("0"));
}

TEST_F(FormatTablesTest, ReadFilterListsWhatTheSelectorRequires)
{
    const char* text = nullptr;
    EXPECT_EQ(nimbetGetWinFormatsRd(&text, 0), 25);
    EXPECT_STREQ(text, kReadFilter);

    EXPECT_EQ(nimbetGetWinFormatsRd(&text, 0x20), 3);
    EXPECT_STREQ(text, "TIFF Files|*.tif|RAW Files|*.raw|DCX Fax multipage format|*.dcx|");

    // The write bit of a read selector is dropped, the read bit always required.
    EXPECT_EQ(nimbetGetWinFormatsRd(&text, 0x2 | 0x200), 3);
    EXPECT_STREQ(text, "MS Windows Bitmap|*.bmp;*.rle|MS Windows DIB|**.dib|TrueVision TARGA|*.tga|");

    EXPECT_EQ(nimbetGetWinFormatsRd(&text, 0x8000), 0);
    EXPECT_STREQ(text, "");
    EXPECT_THAT(asserts, IsEmpty());
}

TEST_F(FormatTablesTest, WriteFilterListsTheWritableFormatsAndTheirNumbers)
{
    const char* text = nullptr;
    const uint32_t* numbers = nullptr;
    ASSERT_EQ(nimbetGetWinFormatsWr(&text, &numbers, 0), 26);
    EXPECT_STREQ(text, kWriteFilter);
    std::vector<uint32_t> expected;
    for (const Pinned& p : kWritable)
        if (p.flags & FD_WRITEAVAIL)
            expected.push_back(p.number);
    EXPECT_THAT(std::vector<uint32_t>(numbers, numbers + 26), ElementsAreArray(expected));
    EXPECT_EQ(numbers[4], 40u + 8u * 65536u) << "TIFF LZW Compressed";

    // The read bit of a write selector is dropped, the write bit always required.
    ASSERT_EQ(nimbetGetWinFormatsWr(&text, &numbers, 0x800 | 0x1), 6);
    EXPECT_STREQ(text, "Windows Bitmap|*.bmp;*.dib|CCITT_G3 Compressed Bitmap|*.bmp|Windows PCX|*.pcx|"
                       "TrueVision TARGA|*.tga|JPEG compressed image|*.jpg|JPEG progress compressed|*.jpg|");
    EXPECT_THAT(std::vector<uint32_t>(numbers, numbers + 6), ElementsAre(2, 3 + 3 * 65536, 31, 39, 21, 21 + 17 * 65536));
    EXPECT_THAT(asserts, IsEmpty());
}

TEST_F(FormatTablesTest, FormatStackFindsTheFirstRecordOfANumber)
{
    const nimbet::FormatStack writable(nimbet::writableFormats());
    ASSERT_FALSE(!writable);
    EXPECT_EQ(writable.GetCurCnt(), 27u);
    EXPECT_EQ(writable.Find(45), 23) << "the pixmap comes before the record sharing its number";
    EXPECT_EQ(writable.FlagsOf(45), 0xBu);
    EXPECT_EQ(writable.Find(40 + 8 * 65536), 4);
    EXPECT_EQ(writable.Find(60), -1);
    EXPECT_EQ(writable.FlagsOf(60), 0u);
}

TEST_F(FormatTablesTest, AnExtensionNamesTheFirstWritableFormatListingIt)
{
    const struct {
        const char* path;
        uint32_t format;
    } cases[] = {
        {"a.tif", 40},           {"b.raw", 40},         {"c.RLE", 2 + 7 * 65536}, {"d.dib", 2},
        {"e.jpg", 21},           {"f.2xx", 45},         {"g.eps", 0},             {"h.png", 0},
        {"dir.tif/name", 0},     {"noextension", 0},    {"i.tiff", 0},            {"j.", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nimbet::writableFormatByExtension(c.path), c.format) << c.path;
}

TEST_F(FormatTablesTest, TheLibraryHasNoMessagesAndKeepsItsBufferSize)
{
    char buffer[256];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(nimbetGetErrorMessage(buffer), buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(nimbetGetErrorMessage(nullptr), nullptr);

    EXPECT_EQ(nimbetSetBufferSize(65536), 65536u);
    EXPECT_EQ(nimbetGetBufferSize(), 65536u);
}

} // namespace
