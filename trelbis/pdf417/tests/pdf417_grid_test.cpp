// The grey zone cut out of pages of every depth and row order, and the
// module grid read from symbols drawn straight into page bitmaps.

#include "pdf417/pdf417_grid.h"
#include "pdf417/pdf417_grid_codewords.h"
#include "pdf417/tests/pdf417_symbols.h"

#include <support/bar_error_report.h>

#include <ostrel/ostrel.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPelsPerMeter = 11811; // 300 dpi

struct Dib {
    DibInfo* dib = nullptr;
    explicit Dib(DibInfo* d) : dib(d) {}
    ~Dib() { DibFree(dib); }
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
};

uint8_t* Row(DibInfo* dib, int y)
{
    const int memoryRow = dib->TopDown() ? y : dib->Height() - 1 - y;
    return dib->Bits() + size_t(memoryRow) * size_t(dib->BytesPerLine());
}

// Puts a grey level at (x, y), y from the top, in a page of any depth.
void Put(DibInfo* dib, int x, int y, uint8_t grey)
{
    uint8_t* row = Row(dib, y);
    switch (dib->BitsPerPixel()) {
    case 1:
        if (grey >= 128)
            row[x / 8] |= uint8_t(0x80 >> (x % 8));
        else
            row[x / 8] &= uint8_t(~(0x80 >> (x % 8)));
        break;
    case 8:
        row[x] = grey;
        break;
    case 24:
        std::memset(row + 3 * x, grey, 3);
        break;
    }
}

// A page of the given depth and row order whose pixel (x, y) is
// grey(x, y).
template <typename Grey>
DibInfo* MakePage(int width, int height, int bits, bool topDown, Grey grey)
{
    DibInfo* dib = DibCreate(width, topDown ? -height : height, kPelsPerMeter, kPelsPerMeter, bits);
    for (int y = 0; y < height && dib; ++y)
        for (int x = 0; x < width; ++x)
            Put(dib, x, y, grey(x, y));
    return dib;
}

TEST(Pdf417GreyZone, EveryDepthAndRowOrder)
{
    auto grey = [](int x, int y) { return uint8_t((x * 7 + y * 13) % 2 ? 255 : 0); };
    for (int bits : {1, 8, 24})
        for (bool topDown : {true, false}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, " + (topDown ? "top-down" : "bottom-up"));
            Dib page(MakePage(60, 40, bits, topDown, grey));
            ASSERT_NE(page.dib, nullptr);
            tagRect16 zone{20, 15, 30, 22}; // widened by 10 px, clipped at the top
            Dib cut(CropZoneToGrey(page.dib, &zone));
            ASSERT_NE(cut.dib, nullptr);
            EXPECT_EQ(cut.dib->BitsPerPixel(), 8);
            EXPECT_EQ(cut.dib->XPelsPerMeter(), kPelsPerMeter);
            EXPECT_EQ(zone.left, 10);
            EXPECT_EQ(zone.top, 5);
            EXPECT_EQ(zone.right, 40);
            EXPECT_EQ(zone.bottom, 32);
            // A 1-bit page leaves the zone's last column and row out.
            const int less = bits == 1 ? 1 : 0;
            ASSERT_EQ(cut.dib->Width(), 31 - less);
            ASSERT_EQ(cut.dib->Height(), 28 - less);
            for (int y = 0; y < cut.dib->Height(); ++y)
                for (int x = 0; x < cut.dib->Width(); ++x)
                    // The colour projection may round a level away.
                    ASSERT_NEAR(Row(cut.dib, y)[x], grey(x + 10, y + 5), bits == 24 ? 1 : 0) << x << ", " << y;
        }
}

TEST(Pdf417GreyZone, Refused)
{
    Dib page(MakePage(20, 20, 8, true, [](int, int) { return uint8_t(128); }));
    tagRect16 outside{100, 100, 120, 120};
    EXPECT_EQ(CropZoneToGrey(page.dib, &outside), nullptr);
    EXPECT_EQ(CropZoneToGrey(nullptr, &outside), nullptr);
    // A 4-bit page: the header says so, the block holds its palette and rows.
    std::vector<uint32_t> block(10 + 16 + 20 * 12 / 4, 0);
    auto* fourBits = reinterpret_cast<DibInfo*>(block.data());
    fourBits->biSize = 40;
    fourBits->biWidth = 20;
    fourBits->biHeight = 20;
    fourBits->biPlanes = 1;
    fourBits->biBitCount = 4;
    fourBits->biXPelsPerMeter = fourBits->biYPelsPerMeter = kPelsPerMeter;
    tagRect16 zone{2, 2, 10, 10};
    EXPECT_EQ(CropZoneToGrey(fourBits, &zone), nullptr);
    tagPdf417Area area{};
    area.grey = fourBits;
    area.symbol = zone;
    auto record = std::make_unique<Pdf417SymbolRecord>();
    EXPECT_EQ(ReadModuleGrid(&area, record.get()), kGridNoZone);
}

// zint's symbol drawn into a page: modules of `module` px, rows of `row` px,
// `quiet` px of white around it.
struct DrawnSymbol {
    pdf417test::ZintSymbol z;
    int module, row, quiet;
    int Width() const { return z.s->width * module + 2 * quiet; }
    int Height() const { return z.s->rows * row + 2 * quiet; }
    uint8_t Grey(int x, int y) const
    {
        const int c = (x - quiet) / module, r = (y - quiet) / row;
        if (x < quiet || y < quiet || c >= z.s->width || r >= z.s->rows)
            return 235;
        return z.Module(r, c) ? 25 : 235;
    }
};

// The grid and codewords read from the page around the drawn symbol.
int ReadPage(DibInfo* page, const DrawnSymbol& d, Pdf417SymbolRecord* record)
{
    tagPdf417Area area{};
    area.grey = page;
    area.symbol = {int16_t(d.quiet), int16_t(d.quiet), int16_t(d.Width() - d.quiet - 1),
                   int16_t(d.Height() - d.quiet - 1)};
    const int grid = ReadModuleGrid(&area, record);
    return grid != 0 ? grid : ReadGridCodewords(record);
}

TEST(Pdf417ModuleGrid, EveryDepthAndRowOrderReadsTheSymbol)
{
    const DrawnSymbol d{pdf417test::Draw("EVERY DEPTH", 5, 4), 4, 8, 40};
    const auto want = pdf417test::ReadZint(d.z);
    for (int bits : {1, 8, 24})
        for (bool topDown : {true, false}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, " + (topDown ? "top-down" : "bottom-up"));
            Dib page(MakePage(d.Width(), d.Height(), bits, topDown, [&](int x, int y) { return d.Grey(x, y); }));
            auto record = std::make_unique<Pdf417SymbolRecord>();
            ASSERT_EQ(ReadPage(page.dib, d, record.get()), 0);
            ASSERT_EQ(record->rowsFound, d.z.s->rows);
            for (int r = 0; r < d.z.s->rows; ++r)
                for (int c = 0; c < d.z.columns + 2; ++c)
                    EXPECT_EQ(record->matrix[r][c], want->record.matrix[r][c]) << r << ", " << c;
        }
}

// A grid of more module columns or rows than the maps hold is read as
// nothing: both maps empty, the step itself still done.
TEST(Pdf417ModuleGrid, GridsLargerThanTheMaps)
{
    struct Case {
        const char* what;
        int columns, quiet, row;
    };
    const Case cases[] = {
        {"wider than 816 module columns", 30, 400, 8},
        {"more than 106 rows", 2, 200, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DrawnSymbol d{pdf417test::Draw(std::string(c.columns == 2 ? 400 : 60, 'A'), 2, c.columns), 4, c.row,
                            c.quiet};
        Dib page(MakePage(d.Width(), d.Height(), 8, true, [&](int x, int y) { return d.Grey(x, y); }));
        auto record = std::make_unique<Pdf417SymbolRecord>();
        record->levels.rows = record->levels.columns = 5;
        BarSetErrorCode(0);
        tagPdf417Area area{};
        area.grey = page.dib;
        area.symbol = {0, 0, int16_t(d.Width() - 1), int16_t(d.Height() - 1)};
        EXPECT_EQ(ReadModuleGrid(&area, record.get()), 0);
        EXPECT_EQ(BarErrorCode(), -1);
        EXPECT_EQ(record->levels.rows, 0);
        EXPECT_EQ(record->levels.columns, 0);
        EXPECT_EQ(record->greys.columns, 0);
        EXPECT_EQ(ReadGridCodewords(record.get()), -1);
    }
}

} // namespace
