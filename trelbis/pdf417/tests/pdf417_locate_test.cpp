// Locating PDF417 symbols on drawn pages: the look-up table beside the home
// folder, and the symbol's area read from the black-and-white page.

#include "pdf417/pdf417_locate.h"
#include "pdf417/pdf417_scan.h"
#include "pdf417/pdf417_table_places.h"

#include <support/bar_library.h>

#include <image/byte_rows.h>
#include <recognition/line_fragments.h>
#include <recognition/recog_params.h>
#include <recognition/recog_state.h>
#include <support/bar_error_report.h>

#include <trelbis/recog.h>

#include <barpages/bar_pages.h>
#include <baslo/baslo.h>
#include <engine_testing/scoped_env.h>
#include <engine_testing/scratch_dir.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

barpages::Page MakePage(int dpi, double degrees, int rowHeight = 2)
{
    barpages::PageSpec spec;
    spec.kind = barpages::Kind::Pdf417;
    spec.payload = "1|2|";
    spec.dpi = dpi;
    spec.moduleMm = 4 * 25.4 / 300;
    spec.rotationDegrees = degrees;
    spec.pdfColumns = 1;
    spec.pdfLevel = 2;
    spec.pdfRowHeight = rowHeight;
    spec.quietModules = 20; // room for a zone 5 mm wider than the symbol
    auto page = barpages::Page::Make(spec);
    if (!page)
        throw std::runtime_error("no page");
    return std::move(*page);
}

struct Located {
    int result = 0;
    tagPdf417Area area{};
    Pdf417Stats stats{};
    int32_t skew = 0;
    int32_t height = 0;
    tagRect16 symbol{}, trims{};
    ~Located()
    {
        uint8_t** rows = area.rows;
        FreeByteRows(height, &rows);
    }
};

// The page's bars through the line extractor, then the locator.
void Locate(barpages::Page& page, int dpi, bool skewGiven, Located* out, int32_t flags = 0)
{
    tagBarPage pageRecord{};
    pageRecord.dpi = dpi;
    BAR_PageStart(&pageRecord);
    tagBarField field{};
    field.code = BAR_PDF417;
    field.flags = flags;
    const tagRect16 box = page.truth().box;
    const int margin = dpi * 5 / 25; // 5 mm
    field.zone = {int16_t(box.left - margin), int16_t(box.top - margin), int16_t(box.right + margin),
                  int16_t(box.bottom + margin)};
    field.skew = skewGiven ? page.truth().skew : kSkewUnknown;
    field.bwImage = page.BlackWhite();
    field.greyImage = page.Grey();
    Pdf417WorkRecord work{};
    field.pdfWork = &work;
    field.pdfStats = &out->stats;
    BarFragment* fragments = nullptr;
    int32_t count = 0;
    ASSERT_EQ(ExtractFieldFragments(&field, &fragments, &count), 1);
    out->result = LocatePdf417(fragments, count, &field, &out->area);
    out->skew = field.skew;
    out->height = out->area.area.bottom - out->area.area.top + 1;
    out->symbol = out->area.symbol;
    out->trims = out->area.trims;
    basloFree(fragments);
}

class Pdf417Locate : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(scratch.path() / "home");
        home_.emplace("BASLO_HOME", (scratch.path() / "home").string());
        ResetPdf417Locator();
        init_par(TRELBIS_STRUCT_INI, 0);
    }
    void TearDown() override
    {
        home_.reset();
        ResetPdf417Locator();
        BarSetResolutionFactor(factor_); // the tests' pages start at 600 dpi too
    }
    fs::path Fixbin() const { return scratch.path() / "fixbin"; }
    engine_testing::ScratchDir scratch;
    std::optional<engine_testing::ScopedEnv> home_;
    const float factor_ = BarResolutionFactor();
};

// The table is looked for beside the library, one folder up from it (the
// build tree), where the build wrote it and beside the home folder, in this
// order; the first whole file is taken. With none, the locator refuses with
// its own code and names every file it looked for.
TEST_F(Pdf417Locate, TheTableIsLookedForFromTheLibraryToTheHome)
{
    const fs::path library = scratch.path() / "prefix" / "lib";
    const fs::path built = scratch.path() / "build" / "fixbin" / "LookTbl0.417";
    fs::create_directories(library);
    BarSetLibraryFolder(library.c_str());
    SetPdf417BuiltTable(built.c_str());
    struct Restore {
        ~Restore()
        {
            BarSetLibraryFolder(nullptr);
            SetPdf417BuiltTable(nullptr);
        }
    } restore;
    const std::vector<std::string> places = {(library / "fixbin" / "LookTbl0.417").string(),
                                             (scratch.path() / "prefix" / "fixbin" / "LookTbl0.417").string(),
                                             built.string(), (Fixbin() / "LookTbl0.417").string()};
    ASSERT_EQ(Pdf417TablePlaces(), places);

    auto page = MakePage(300, 0);
    auto write = [](const fs::path& file, size_t bytes) {
        fs::create_directories(file.parent_path());
        if (bytes == 0) {
            fs::copy_file(PDF417_LOOK_TABLE, file, fs::copy_options::overwrite_existing);
        } else {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << std::string(bytes, '\0');
        }
    };
    std::vector<std::string> console;
    basloSetConsoleHandler([](const char* line, void* lines) { static_cast<std::vector<std::string>*>(lines)->push_back(line); },
                           &console, BASLO_CONSOLE_HANDLER_ONLY);
    Located none;
    Locate(page, 300, true, &none);
    basloSetConsoleHandler(nullptr, nullptr, 0);
    EXPECT_EQ(none.result, BAR_ERR_NO_TABLE);
    EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_NO_TABLE);
    EXPECT_FALSE(Pdf417LookTableLoaded());
    for (const std::string& place : places)
        EXPECT_EQ(std::count_if(console.begin(), console.end(), [&](const std::string& line) { return line.ends_with(": " + place); }), 1)
            << place;

    for (size_t whole = 0; whole < places.size(); ++whole) {
        SCOPED_TRACE(places[whole]);
        for (const std::string& place : places)
            fs::remove(place);
        if (whole > 0)
            write(places[whole - 1], 786431); // a short file is no table: the next place is tried
        write(places[whole], 0);
        ResetPdf417Locator();
        Located found;
        Locate(page, 300, true, &found);
        EXPECT_EQ(found.result, 1);
        EXPECT_TRUE(Pdf417LookTableLoaded());
    }
}

TEST_F(Pdf417Locate, SymbolsOnPages)
{
    fs::create_directories(Fixbin());
    struct Case {
        int dpi;
        double degrees;
        bool skewGiven;
    };
    const Case cases[] = {{300, 0, true}, {600, 0, true}, {300, 1, true}, {300, -1, true}, {300, 1, false},
                          {300, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi at " + std::to_string(c.degrees) +
                     (c.skewGiven ? " skew given" : " skew unknown"));
        auto page = MakePage(c.dpi, c.degrees);
        Located got;
        SCOPED_TRACE("rows " + std::to_string(page.truth().rows));
        // The page holds a symbol an outside reader takes.
        ASSERT_EQ(barpages::ZxingRead(page, barpages::Kind::Pdf417), "1|2|");
        Locate(page, c.dpi, c.skewGiven, &got);
        ASSERT_EQ(got.result, 1);
        const barpages::Truth& t = page.truth();
        SCOPED_TRACE("rows " + std::to_string(t.rows));
        const double f = c.dpi / 300.0;
        EXPECT_EQ(+got.area.compact, 0);
        EXPECT_NEAR(got.skew, t.skew, 3);
        // The symbol rectangle is the start pattern's left to the stop's right.
        const int slack = int(4 * f) + std::abs(t.box.bottom - t.box.top) / 40;
        EXPECT_NEAR(got.symbol.left, t.box.left, slack);
        EXPECT_NEAR(got.symbol.right, t.box.right, slack);
        EXPECT_NEAR(got.symbol.top, t.box.top, slack);
        EXPECT_NEAR(got.symbol.bottom, t.box.bottom, slack);
        EXPECT_NEAR(got.stats.moduleWidth, t.modulePixels, 1);
        EXPECT_NEAR(got.area.lowModule, 90 * t.modulePixels, 10 * f);
        EXPECT_NEAR(got.area.highModule, 110 * t.modulePixels, 12 * f);
        uint8_t** const rows = got.area.rows; // the record is packed
        ASSERT_NE(rows, nullptr);
        // The exact area starts at the left row indicator, after the start
        // pattern's last bar and its space of three modules, and ends at the
        // space before the stop pattern, whose first bar the area reaches
        // 10 pixels into. Bars stand upright in the map: the row indicator's
        // first bar is dark from the first symbol row to the last.
        // The area's sides come from the page boxes of slanted bars: the
        // upright map may lie off by the slant over the symbol's height.
        const double m = t.modulePixels;
        const int slant = int(std::ceil(got.height * std::abs(t.skew) / 1024.0)) + 1;
        EXPECT_NEAR(got.trims.left, 3 * m + 1, 2 * f + slant);
        EXPECT_NEAR(got.trims.right, 11, 2 * f + slant);
        const int width = got.area.area.right - got.area.area.left + 1;
        const int firstRow = got.trims.top + 1, lastRow = got.height - 1 - got.trims.bottom - 1;
        ASSERT_LT(firstRow, lastRow);
        auto darkWithin = [&](int y, int from, int to) {
            for (int x = std::max(from, 0); x <= std::min(to, width - 1); ++x)
                if (rows[y][x])
                    return true;
            return false;
        };
        for (int y : {firstRow, (firstRow + lastRow) / 2, lastRow}) {
            SCOPED_TRACE("row " + std::to_string(y));
            EXPECT_TRUE(darkWithin(y, got.trims.left, got.trims.left + slant));
            if (t.skew == 0) {
                EXPECT_FALSE(darkWithin(y, got.trims.left - 2, got.trims.left - 1));
            }
            EXPECT_TRUE(darkWithin(y, width - got.trims.right, width - got.trims.right + slant));
        }
    }
}

TEST_F(Pdf417Locate, UnconfirmedFieldWithFlagTakesItsZone)
{
    fs::create_directories(Fixbin());
    barpages::PageSpec spec;
    spec.kind = barpages::Kind::Code128;
    spec.payload = "not a stacked code";
    spec.moduleMm = 4 * 25.4 / 300;
    spec.quietModules = 20;
    auto page = barpages::Page::Make(spec);
    ASSERT_TRUE(page);
    Located plain, flagged;
    Locate(*page, 300, true, &plain);
    EXPECT_EQ(plain.result, 0);
    Locate(*page, 300, true, &flagged, 1);
    EXPECT_EQ(flagged.result, 1);
    EXPECT_EQ(+flagged.area.rows, nullptr);
    const int margin = 300 * 5 / 25;
    EXPECT_EQ(flagged.symbol.left, page->truth().box.left - margin);
    EXPECT_EQ(flagged.symbol.bottom, page->truth().box.bottom + margin);
}

} // namespace
