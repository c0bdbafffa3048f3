// Zones of a test page as byte rows: polarity, the page's ink, the margin
// of a skewed zone and the deskewing through the image source.

#include <gtest/gtest.h>

#include <barpages/bar_pages.h>
#include <morvane/morvane.h>

#include <cstdlib>
#include <vector>

#include "image/byte_rows.h"
#include "image/dib_reader.h"
#include "tests/dib_reader_access.h"
#include "tests/line_source_support.h"

namespace {

using barpages::Kind;
using barpages::Page;
using barpages::PageSpec;

Page MakePage(PageSpec spec)
{
    std::string why;
    std::optional<Page> page = Page::Make(spec, &why);
    if (!page)
        throw std::runtime_error(why);
    return std::move(*page);
}

struct Rows {
    int32_t count = 0;
    uint8_t** rows = nullptr;
    ~Rows() { FreeByteRows(count, &rows); }
};

// The zone's rows through `access`, or nothing.
bool Extract(tagImageAccess access, tagRect16 zone, int16_t skew, Rows& out)
{
    out.count = zone.bottom - zone.top + 1;
    return ExtractRectFromBitBmpToByteBmp(&access, {zone.left, zone.top}, {zone.right, zone.bottom},
                                          zone.right - zone.left + 1, out.count, &out.rows, skew)
        == 1;
}

void ExpectInk(const Page& page, tagRect16 zone, const Rows& rows)
{
    int black = 0;
    for (int y = zone.top; y <= zone.bottom; ++y)
        for (int x = zone.left; x <= zone.right; ++x) {
            const uint8_t want = page.Ink(x, y) ? 1 : 0;
            black += want;
            ASSERT_EQ(rows.rows[y - zone.top][x - zone.left], want) << x << ", " << y;
        }
    EXPECT_GT(black, 0);
}

tagRect16 Around(const tagRect16& r, int dx, int dy)
{
    return tagRect16{int16_t(r.left - dx), int16_t(r.top - dy), int16_t(r.right + dx), int16_t(r.bottom + dy)};
}

// Lines in either polarity give byte 1 for black: a packed bitmap's (a set
// bit white, so bInvert non-zero), read through the bitmap reader or the
// page's own reader, and lines in the library's polarity (a set bit black,
// bInvert 0).
TEST(ByteRows, BlackIsOneWhateverThePolarityOfTheLines)
{
    PageSpec spec;
    spec.kind = Kind::Code128;
    spec.payload = "polarity";
    const Page page = MakePage(spec);
    const tagRect16 zone = Around(page.truth().box, 3, 2);

    Rows fromPage;
    ASSERT_TRUE(Extract(page.Access(), zone, 0, fromPage));
    ExpectInk(page, zone, fromPage);

    DibImxsReader reader(page.BlackWhite(), false);
    ImxsInfo info;
    ASSERT_EQ(reader.Open(&info), 1);
    EXPECT_EQ(info.invert, 255);
    reader.Close();
    Rows fromReader;
    ASSERT_TRUE(Extract(dib_reader_access::ReaderAccess(reader, false), zone, 0, fromReader));
    ExpectInk(page, zone, fromReader);

    const int lineBytes = (page.Width() + 7) / 8;
    tagImageAccess library = line_source::Make(page.Height(), lineBytes, page.Width(), [&page](int y, int i) {
        uint8_t byte = 0;
        for (int b = 0; b < 8 && 8 * i + b < page.Width(); ++b)
            byte |= page.Ink(8 * i + b, y) ? uint8_t(0x80 >> b) : 0;
        return byte;
    });
    Rows fromLibrary;
    ASSERT_TRUE(Extract(library, zone, 0, fromLibrary));
    ExpectInk(page, zone, fromLibrary);
}

TEST(ByteRows, AZoneOfASpoiledPageIsItsInk)
{
    PageSpec spec;
    spec.kind = Kind::Pdf417;
    spec.payload = "ink mask";
    spec.rotationDegrees = -4;
    spec.noiseSigma = 25;
    spec.blurSigma = 0.7;
    spec.speckle = 0.001;
    spec.seed = 11;
    const Page page = MakePage(spec);
    for (const bool atPosition : {true, false}) {
        Rows rows;
        const tagRect16 zone{13, 7, int16_t(page.Width() - 6), int16_t(page.Height() - 9)};
        ASSERT_TRUE(Extract(page.Access(atPosition), zone, 0, rows));
        ExpectInk(page, zone, rows);
    }
}

// A producer that only counts its openings.
struct Untouched {
    static inline int opened = 0;
    static int16_t open(tagBarImageInfo*)
    {
        ++opened;
        return 0;
    }
    static int16_t read(uint8_t*, int32_t) { return 0; }
};

TEST(ByteRows, OnlyASkewedZoneIsWidenedAndTurned)
{
    PageSpec spec;
    spec.kind = Kind::Code39;
    spec.payload = "EDGE";
    const Page page = MakePage(spec);
    const tagRect16 top{0, 0, int16_t(page.Width() - 1), 20};

    // Skew 0: no margin, so a zone at the page's top is read, and the
    // image source is not asked.
    ASSERT_EQ(MorvaneInit(5, Untouched::open, Untouched::read, nullptr), 1);
    Rows straight;
    ASSERT_TRUE(Extract(page.Access(), top, 0, straight));
    EXPECT_EQ(Untouched::opened, 0);
    // Rows already there are kept as they are.
    uint8_t** kept = straight.rows;
    EXPECT_EQ(ExtractRectFromBitBmpToByteBmp(nullptr, {0, 0}, {1, 1}, 1, 1, &straight.rows, 9), 1);
    EXPECT_EQ(straight.rows, kept);

    // A skew widens the zone upwards past the page: nothing is read.
    Rows skewed;
    EXPECT_FALSE(Extract(page.Access(), top, 10, skewed));
    EXPECT_EQ(skewed.rows, nullptr);
    // Rows asked beyond the zone are refused too.
    EXPECT_EQ(ExtractRectFromBitBmpToByteBmp(nullptr, {0, 0}, {9, 9}, 11, 10, &skewed.rows, 0), 0);
}

// Below 512 pixels the rotation by the smallest skew, 1/1024 radian, moves
// nothing and widens nothing: the zone must come back through the image
// source exactly, whatever bit of its first byte it starts at.
TEST(ByteRows, AZoneTurnedByNothingThroughTheImageSourceIsItsInk)
{
    PageSpec spec;
    spec.kind = Kind::Ean8;
    spec.payload = "5512345";
    spec.rotationDegrees = -1;
    const Page page = MakePage(spec);
    for (const int16_t left : {13, 16, 21}) {
        SCOPED_TRACE(left);
        const tagRect16 zone{left, 9, int16_t(std::min(page.Width() - 1, left + 400)), int16_t(page.Height() - 5)};
        Rows rows;
        ASSERT_TRUE(Extract(page.Access(), zone, 1, rows));
        ExpectInk(page, zone, rows);
    }
}

// Columns where a row changes between white and black.
std::vector<int> Edges(const uint8_t* row, int width)
{
    std::vector<int> edges;
    for (int x = 1; x < width; ++x)
        if (row[x] != row[x - 1])
            edges.push_back(x);
    return edges;
}

// Over the middle half of the symbol's rows, the largest distance of an
// edge from the same edge in the middle row; -1 when a row's edges do not
// pair with the middle row's.
int EdgeDrift(const Rows& rows, int width)
{
    int first = -1, last = -1;
    for (int y = 0; y < rows.count; ++y)
        if (Edges(rows.rows[y], width).size() > 20) {
            first = first < 0 ? y : first;
            last = y;
        }
    const int middle = (first + last) / 2, quarter = (last - first) / 4;
    const std::vector<int> reference = Edges(rows.rows[middle], width);
    int drift = 0;
    for (int y = middle - quarter; y <= middle + quarter; ++y) {
        const std::vector<int> edges = Edges(rows.rows[y], width);
        if (edges.size() != reference.size())
            return -1;
        for (size_t i = 0; i < edges.size(); ++i)
            drift = std::max(drift, std::abs(edges[i] - reference[i]));
    }
    return drift;
}

TEST(ByteRows, ASkewedCode128ComesOutUpright)
{
    PageSpec spec;
    spec.kind = Kind::Code128;
    spec.payload = "BAR2";
    spec.moduleMm = 4 * 25.4 / 300;
    spec.barHeightMm = 25;
    spec.rotationDegrees = 2;
    const Page page = MakePage(spec);
    ASSERT_EQ(page.truth().skew, 36);
    // Turning about the zone's top-left corner moves the bars a few pixels
    // right: the zone takes in some quiet zone on both sides.
    const tagRect16 zone = Around(page.truth().box, 12, 0);
    const int width = zone.right - zone.left + 1;

    Rows upright;
    ASSERT_TRUE(Extract(page.Access(), zone, int16_t(page.truth().skew), upright));
    EXPECT_LE(EdgeDrift(upright, width), 1);
    EXPECT_GE(EdgeDrift(upright, width), 0);

    // Read without the skew the same bars lean by 2 degrees: over half of
    // their 295 rows their edges move about 2.6 pixels either way from
    // where they cross the middle row.
    Rows leaning;
    ASSERT_TRUE(Extract(page.Access(), zone, 0, leaning));
    EXPECT_GE(EdgeDrift(leaning, width), 3);
}

} // namespace
