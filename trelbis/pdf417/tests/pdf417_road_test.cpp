// PDF417 symbols read from drawn pages through the line extractor and
// BAR_RecogField, and the module grid and codewords of the symbols on the
// way there.

#include "pdf417_grid.h"
#include "pdf417_grid_codewords.h"
#include "pdf417_locate.h"
#include "pdf417_symbols.h"

#include <bar_error.h>
#include <byte_rows.h>
#include <line_fragments.h>
#include <recog_params.h>

#include <trelbis/recog.h>

#include <barpages/bar_pages.h>
#include <baslo/baslo.h>
#include <engine_testing/scratch_dir.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kColumns = 16, kLevel = 6; // the engine's own print

barpages::PageSpec Spec(const std::string& payload, int dpi, double degrees = 0)
{
    barpages::PageSpec spec;
    spec.kind = barpages::Kind::Pdf417;
    spec.payload = payload;
    spec.dpi = dpi;
    spec.moduleMm = 4 * 25.4 / 300;
    spec.rotationDegrees = degrees;
    spec.pdfColumns = kColumns;
    spec.pdfLevel = kLevel;
    spec.pdfRowHeight = 2;
    spec.quietModules = 20; // room for a zone 5 mm wider than the symbol
    return spec;
}

barpages::Page MakePage(const barpages::PageSpec& spec)
{
    auto page = barpages::Page::Make(spec);
    if (!page)
        throw std::runtime_error("no page");
    return std::move(*page);
}

tagBarField FieldOn(const barpages::Page& page, bool skewGiven)
{
    tagBarField field{};
    std::strcpy(field.name, "PDF417");
    const tagRect16 box = page.truth().box;
    const int margin = page.Dpi() * 5 / 25; // 5 mm
    field.zone = {int16_t(box.left - margin), int16_t(box.top - margin), int16_t(box.right + margin),
                  int16_t(box.bottom + margin)};
    field.skew = skewGiven ? page.truth().skew : kSkewUnknown;
    field.bwImage = page.BlackWhite();
    field.greyImage = page.Grey();
    return field;
}

void StartPage(int dpi)
{
    tagBarPage record{};
    record.dpi = int16_t(dpi);
    BAR_PageStart(&record);
}

class Pdf417Road : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(scratch.path() / "home");
        fs::create_directories(scratch.path() / "fixbin");
        setenv("BASLO_HOME", (scratch.path() / "home").c_str(), 1);
        ResetPdf417Locator();
        init_par(TRELBIS_STRUCT_INI, 0);
        BarSetErrorCode(0);
    }
    void TearDown() override
    {
        unsetenv("BASLO_HOME");
        ResetPdf417Locator();
    }
    engine_testing::ScratchDir scratch;
};

// The located symbol's grid, read into a symbol record.
struct GridRead {
    int located = 0, grid = 1, codewords = 1;
    std::unique_ptr<pdf417test::Symbol> symbol = std::make_unique<pdf417test::Symbol>();
};

GridRead ReadGrid(const barpages::Page& page, bool skewGiven)
{
    GridRead out;
    StartPage(page.Dpi());
    tagBarField field = FieldOn(page, skewGiven);
    BarFragment* fragments = nullptr;
    int32_t count = 0;
    if (ExtractFieldFragments(&field, &fragments, &count) != 1)
        return out;
    tagPdf417Area area{};
    out.located = LocatePdf417(fragments, count, &field, &area);
    basloFree(fragments);
    uint8_t** rows = area.rows;
    FreeByteRows(area.area[3] - area.area[1] + 1, &rows);
    if (out.located != 1)
        return out;
    area.grey = page.Grey();
    out.grid = ReadModuleGrid(&area, &out.symbol->record);
    if (out.grid == 0)
        out.codewords = ReadGridCodewords(&out.symbol->record);
    return out;
}

TEST_F(Pdf417Road, GridCodewordsAreTheDrawnOnes)
{
    for (int dpi : {300, 600}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        const auto page = MakePage(Spec("1|2|", dpi));
        ASSERT_EQ(barpages::ZxingRead(page, barpages::Kind::Pdf417), "1|2|");
        const GridRead got = ReadGrid(page, true);
        ASSERT_EQ(got.located, 1);
        ASSERT_EQ(got.grid, 0);
        ASSERT_EQ(got.codewords, 0);
        const auto drawn = pdf417test::ReadZint(pdf417test::Draw("1|2|", kLevel, kColumns));
        const Pdf417SymbolRecord& want = drawn->record;
        const Pdf417SymbolRecord& read = got.symbol->record;
        ASSERT_EQ(read.rowsFound, want.rowsFound);
        for (int r = 0; r < want.rowsFound; ++r) {
            ASSERT_EQ(read.nCodewords[r], want.nCodewords[r]) << "row " << r;
            for (int c = 0; c < want.nCodewords[r]; ++c)
                EXPECT_EQ(read.matrix[r][c], want.matrix[r][c]) << "row " << r << " codeword " << c;
        }
    }
}

} // namespace
