// The row reader of an image, the image-access adapters and the invertor.

#include "test_images.h"

#include <pexlo/image_access.h>
#include <pexlo/ximxs_invertor.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace pexlo_test;
using testing::ElementsAre;

// Runs a whole reading session, Open to Close, fetching one row per call, and leaves the reader's
// description in info for the caller to check.
std::vector<std::vector<uint8_t>> ReadAll(IImxs& reader, tagImxsInfo& info)
{
    std::vector<std::vector<uint8_t>> rows;
    EXPECT_TRUE(reader.Open(IMXS_READ));
    EXPECT_TRUE(reader.GetInfo(info));
    for (int32_t y = 0; y < info.height; ++y) {
        // The 0xEE filling makes any byte the reader leaves unwritten, padding included, show up
        // in the comparison.
        std::vector<uint8_t> row(info.rowBytes, 0xEE);
        EXPECT_EQ(reader.Read(row.data(), y, 1), 1);
        rows.push_back(row);
    }
    reader.Close();
    return rows;
}

// 10 x 2, 1 bit: top row has pixels 0 and 9 set, bottom row pixel 1.
Grid MonoGrid()
{
    Grid g{10, 2, std::vector<uint32_t>(20, 0)};
    // Values run row by row, so index 11 is pixel 1 of the second row (1 * 10 + 1).
    g.values[0] = g.values[9] = g.values[11] = 1;
    return g;
}

TEST(PexloXDibReader, GivesRowsTopFirstWithZeroPadding)
{
    XDib dib;
    Fill(dib, Positions(3, 2), 8, Greys(8), 300);
    tagImxsInfo info;
    const auto rows = ReadAll(dib, info);
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.bitsPerPixel, 8);
    // Three 8-bit pixels take 3 bytes, rounded up to a multiple of 4.
    EXPECT_EQ(info.rowBytes, 4u);
    EXPECT_EQ(info.xDpi, 300);
    EXPECT_EQ(info.colorCount, 256u);
    EXPECT_THAT(rows, ElementsAre(ElementsAre(0, 1, 2, 0), ElementsAre(10, 11, 12, 0)));
}

// The top row has pixels 0 and 9 set, which gives 0x80, 0x40 with black first. With white first
// the picture bits flip to 0x7F, 0x80: only the upper two bits of the second byte belong to the 10
// pixels, and the rest stay zero.
TEST(PexloXDibReader, OneBitRowsReadZeroAsBlackWhateverThePaletteOrder)
{
    for (const auto& palette : {kBlackWhite, kWhiteBlack}) {
        XDib dib;
        Fill(dib, MonoGrid(), 1, palette);
        tagImxsInfo info;
        const auto rows = ReadAll(dib, info);
        const bool whiteFirst = palette[0].rgbRed == 255;
        SCOPED_TRACE(whiteFirst ? "white first" : "black first");
        // Value 1 is white with black first, black with white first.
        if (whiteFirst)
            EXPECT_THAT(rows, ElementsAre(ElementsAre(0x7F, 0x80, 0, 0), ElementsAre(0xBF, 0xC0, 0, 0)));
        else
            EXPECT_THAT(rows, ElementsAre(ElementsAre(0x80, 0x40, 0, 0), ElementsAre(0x40, 0x00, 0, 0)));
        // The reported palette is black first in both rounds, in step with the rows.
        EXPECT_EQ(info.colors[0].rgbRed, 0);
        EXPECT_EQ(info.colors[1].rgbRed, 255);

        // SetBlock takes rows in the same form, so a row read and written back is unchanged.
        std::vector<uint8_t> row(4);
        ASSERT_TRUE(dib.Open(IMXS_READ));
        ASSERT_EQ(dib.Read(row.data(), 1, 1), 1);
        dib.Close();
        // The values are taken before SetBlock, so the comparison shows whether writing the row
        // back changed any pixel.
        const Grid before = Values(dib);
        ASSERT_TRUE(dib.SetBlock(row.data(), 1, 1));
        EXPECT_EQ(Values(dib).values, before.values);
    }
}

TEST(PexloXDibReader, KeepsToItsProtocol)
{
    XDib empty;
    EXPECT_FALSE(empty.Open(IMXS_READ));

    XDib dib;
    Fill(dib, Positions(2, 3), 8, Greys(8));
    tagImxsInfo info;
    // Room for three rows of 4 bytes; what a short read does not fill keeps its 0xEE.
    std::vector<uint8_t> rows(3 * 4, 0xEE);
    EXPECT_FALSE(dib.GetInfo(info));                 // before Open
    EXPECT_EQ(dib.Read(rows.data(), 0, 1), 0);
    EXPECT_FALSE(dib.Open(1));                       // unknown mode
    ASSERT_TRUE(dib.Open(IMXS_READ));
    // Five rows are asked for from row 1 of 3, so only rows 1 and 2 are delivered and the last
    // four bytes stay untouched.
    EXPECT_EQ(dib.Read(rows.data(), 1, 5), 2);       // the picture ends first
    EXPECT_THAT(rows, ElementsAre(10, 11, 0, 0, 20, 21, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE));
    EXPECT_EQ(dib.Read(rows.data(), 3, 1), 0);
    EXPECT_EQ(dib.Read(rows.data(), -1, 1), 0);
    dib.Close();
    EXPECT_EQ(dib.Read(rows.data(), 0, 1), 0);

    // Rows 2 and 3 are asked for, but the last row is 2; the block is refused as a whole, not cut
    // short as Read does.
    EXPECT_FALSE(dib.SetBlock(rows.data(), 2, 2));   // past the last row
    EXPECT_FALSE(dib.SetBlock(rows.data(), -1, 1));
}

TEST(PexloXDibReader, LoadBuildsTheSamePictureFromAReader)
{
    for (const int32_t bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        XDib source;
        // A width of 7 leaves the last byte of a row partly used at 1 and 4 bits.
        Grid grid = Positions(7, 3);
        // At 24 bits the factor gives the three channels different values, so swapped channels
        // would show: 12 becomes 0x0C1824. At lower depths the value is reduced to fit: 12 becomes
        // 0 at 1 bit and stays 12 at 4 bits.
        for (auto& v : grid.values)
            v = bits == 24 ? v * 0x010203 : v % (1u << bits);
        Fill(source, grid, bits, bits == 24 ? std::vector<RGBQUAD>{} : Greys(bits), 150);
        XDib copy;
        ASSERT_TRUE(copy.Load(source));
        EXPECT_EQ(Values(copy).values, grid.values);
        EXPECT_EQ(copy.API().GetXResolution(), 150);
    }
}

TEST(PexloImageAccess, RoundTripsAnImageThroughTheRecord)
{
    XDib source;
    Fill(source, MonoGrid(), 1, kWhiteBlack, 200);
    XImxs2TImageAccess record(source);
    tagImageAccess* access = record.Access();
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->width, 10);
    EXPECT_EQ(access->bitsPerPixel, 1);
    // Ten 1-bit pixels need 2 bytes, padded to 4.
    EXPECT_EQ(access->bytesPerLine, 4u);
    EXPECT_EQ(access->colors[0].rgbRed, 0);  // the reader's form: black first

    XImageAccess reader(access);
    XDib copy;
    ASSERT_TRUE(copy.Load(reader));
    // Same picture: every pixel shows the same colour.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            // Colours are compared, not raw values, because the source palette is white first and
            // the record's is black first. Red alone is enough, as the picture holds only black
            // and white.
            RGBQUAD a{}, b{};
            ASSERT_TRUE(source.GetPixel(POINT{x, y}, a));
            ASSERT_TRUE(copy.GetPixel(POINT{x, y}, b));
            EXPECT_EQ(a.rgbRed, b.rgbRed) << x << "," << y;
        }
    EXPECT_EQ(copy.API().GetYResolution(), 200);

    XDib empty;
    // An image without a bitmap cannot be opened for reading, so there is no record to hand out.
    EXPECT_EQ(XImxs2TImageAccess(empty).Access(), nullptr);
}

// A provider of lines from a buffer, for records a test sets up by hand.
struct Lines {
    // Lines lie back to back, top line first, each lineBytes long.
    std::vector<uint8_t> bytes;
    uint32_t lineBytes;
    // These count the calls of the record's Open and Close, so a test can check that they pair up.
    int opened = 0;
    int closed = 0;
};

// The record keeps bare pointers to lines and colors, so both must outlive it. Its callbacks
// capture nothing, as plain function pointers require, and find the buffer through context.
tagImageAccess Record(Lines& lines, int32_t width, int32_t height, int32_t bits, const RGBQUAD* colors, uint32_t count)
{
    tagImageAccess a{};
    a.size = sizeof a;
    a.context = &lines;
    a.width = width;
    a.height = height;
    a.bitsPerPixel = bits;
    a.bytesPerLine = lines.lineBytes;
    a.colorCount = count;
    a.colors = colors;
    // The comma operator counts the call and then returns 1 for success.
    a.Open = [](tagImageAccess* self) { return ++static_cast<Lines*>(self->context)->opened, 1; };
    a.GetLine = [](tagImageAccess* self, int32_t line, uint8_t* buffer, uint32_t size) {
        auto* l = static_cast<Lines*>(self->context);
        // A buffer too small for a whole line is refused with 0, before anything is copied.
        if (size < l->lineBytes)
            return 0;
        std::copy_n(l->bytes.begin() + line * l->lineBytes, l->lineBytes, buffer);
        return 1;
    };
    a.Close = [](tagImageAccess* self) { ++static_cast<Lines*>(self->context)->closed; };
    return a;
}

TEST(PexloImageAccess, ReadsAProvidersLinesPaddedToRows)
{
    // 3 x 2 at 8 bits, lines of 5 bytes whose last bytes are junk; a palette of two colours.
    Lines lines{{1, 0, 1, 0xAA, 0xBB, 0, 1, 1, 0xCC, 0xDD}, 5};
    const RGBQUAD colors[2] = {Quad(10, 20, 30), Quad(40, 50, 60)};
    tagImageAccess a = Record(lines, 3, 2, 8, colors, 2);
    XImageAccess reader(&a);
    tagImxsInfo info;
    const auto rows = ReadAll(reader, info);
    // Each 5-byte line becomes a 4-byte row: three pixels are kept, and the junk in the fourth
    // byte is replaced by zero.
    EXPECT_THAT(rows, ElementsAre(ElementsAre(1, 0, 1, 0), ElementsAre(0, 1, 1, 0)));
    EXPECT_EQ(info.colorCount, 256u);  // padded with black
    EXPECT_EQ(info.colors[1].rgbRed, 40);
    EXPECT_EQ(info.colors[2].rgbRed, 0);
    // ReadAll opens and closes the reader once, and each call must reach the provider exactly
    // once.
    EXPECT_EQ(lines.opened, 1);
    EXPECT_EQ(lines.closed, 1);
}

TEST(PexloImageAccess, RefusesARecordItCannotTrust)
{
    const RGBQUAD colors[2] = {Quad(0, 0, 0), Quad(255, 255, 255)};
    struct Case {
        const char* what;
        // Damages one field of a record that is otherwise in order, so a refusal can be traced to
        // that field.
        void (*spoil)(tagImageAccess&);
    };
    const Case cases[] = {
        {"another layout", [](tagImageAccess& a) { a.size = 8; }},
        {"no line reader", [](tagImageAccess& a) { a.GetLine = nullptr; }},
        {"depth 2", [](tagImageAccess& a) { a.bitsPerPixel = 2; }},
        {"no width", [](tagImageAccess& a) { a.width = 0; }},
        {"too tall", [](tagImageAccess& a) { a.height = 70000; }},
        {"line shorter than its pixels", [](tagImageAccess& a) { a.bytesPerLine = 0; }},
        {"line absurdly long", [](tagImageAccess& a) { a.bytesPerLine = 1u << 30; }},
        {"no palette", [](tagImageAccess& a) { a.colors = nullptr; }},
        {"palette too long", [](tagImageAccess& a) { a.colorCount = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two lines of 4 bytes match the 8 x 2 record at 1 bit. Lines and record are built anew
        // for each case, so no damage carries over.
        Lines lines{std::vector<uint8_t>(8, 0), 4};
        tagImageAccess a = Record(lines, 8, 2, 1, colors, 2);
        c.spoil(a);
        XImageAccess reader(&a);
        EXPECT_FALSE(reader.Open(IMXS_READ));
        // The record must be refused before the provider's own Open is called.
        EXPECT_EQ(lines.opened, 0);
    }
    XImageAccess none(nullptr);
    EXPECT_FALSE(none.Open(IMXS_READ));
}

TEST(PexloInvertor, GivesTheNegative)
{
    // 1 bit: rows inverted (in the reader's form), palette kept.
    XDib mono;
    Fill(mono, MonoGrid(), 1, kBlackWhite);
    XImxsInvertor negative(mono);
    tagImxsInfo info;
    // The plain rows are 0x80, 0x40 and 0x40, 0x00. Inverting the second bytes gives 0xBF and
    // 0xFF, and clearing all but their two picture bits leaves 0x80 and 0xC0.
    EXPECT_THAT(ReadAll(negative, info), ElementsAre(ElementsAre(0x7F, 0x80, 0, 0), ElementsAre(0xBF, 0xC0, 0, 0)));

    // 8 bits: indices kept, palette complemented.
    XDib grey;
    Fill(grey, Positions(2, 1), 8, Greys(8));
    XImxsInvertor greyNegative(grey);
    EXPECT_THAT(ReadAll(greyNegative, info), ElementsAre(ElementsAre(0, 1, 0, 0)));
    // Grey levels 0 and 1 become 255 and 254, while the indices in the row stay 0 and 1.
    EXPECT_EQ(info.colors[0].rgbRed, 255);
    EXPECT_EQ(info.colors[1].rgbGreen, 254);

    // 24 bits: every byte complemented, padding still zero.
    XDib colour;
    Fill(colour, Grid{1, 1, {0x102030}}, 24);
    XImxsInvertor colourNegative(colour);
    // The pixel is stored blue first as 0x30, 0x20, 0x10, whose complements are 0xCF, 0xDF, 0xEF;
    // the fourth byte is padding.
    EXPECT_THAT(ReadAll(colourNegative, info), ElementsAre(ElementsAre(0xCF, 0xDF, 0xEF, 0)));
}

} // namespace
