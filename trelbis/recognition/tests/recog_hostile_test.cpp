// Hostile pages through every symbology name: noise, random bars and blobs,
// zones across or outside the page, zones of one pixel across and of
// 8,000 pixels a side, bars at the end of the 16-bit coordinates. Under a
// small page limit every field ends, by its own or by the limit (-9).

#include "pdf417/pdf417_decode.h"
#include "pdf417/pdf417_grid.h"
#include "pdf417/pdf417_grid_codewords.h"
#include "pdf417/pdf417_locate.h"
#include "recognition/bar_decode_record.h"
#include "recognition/line_fragments.h"
#include "recognition/recog_params.h"
#include "support/bar_error_report.h"
#include "support/bar_library.h"
#include "tests/dib_reader_access.h"
#include "tests/recog_test_support.h"

#include <trelbis/recog.h>

#include <engine_testing/scoped_env.h>
#include <engine_testing/scratch_dir.h>
#include <ostrel/ostrel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace recog_testing;

constexpr int kPageLimitMs = 300;
// What the sanitizers may add past the limit before a stage asks again.
constexpr int kOverrunMs = 3000;

const char* const kNames[] = {"CODABAR", "CODE39", "CODE128", "EAN", "I2OF5", "IND2OF5", "PDF417", "AZTEC", "QR"};

// A page in two forms: grey levels and their black-and-white.
struct HostilePage {
    DibInfo* grey = nullptr;
    DibInfo* bw = nullptr;
    HostilePage(int width, int height)
    {
        grey = DibCreate(width, -height, 11811, 11811, 8);
        bw = DibCreate(width, -height, 11811, 11811, 1);
    }
    ~HostilePage()
    {
        DibFree(grey);
        DibFree(bw);
    }
    HostilePage(const HostilePage&) = delete;
    HostilePage& operator=(const HostilePage&) = delete;
    int Width() const { return grey->Width(); }
    int Height() const { return grey->Height(); }
    void Put(int x, int y, uint8_t level)
    {
        grey->Bits()[size_t(y) * size_t(grey->BytesPerLine()) + size_t(x)] = level;
        uint8_t& byte = bw->Bits()[size_t(y) * size_t(bw->BytesPerLine()) + size_t(x / 8)];
        const uint8_t bit = uint8_t(0x80 >> (x % 8));
        byte = level >= 128 ? uint8_t(byte | bit) : uint8_t(byte & ~bit); // a set bit is white
    }
    void Fill(int x0, int y0, int x1, int y1, uint8_t level)
    {
        for (int y = std::max(y0, 0); y <= std::min(y1, Height() - 1); ++y)
            for (int x = std::max(x0, 0); x <= std::min(x1, Width() - 1); ++x)
                Put(x, y, level);
    }
};

enum class Look { Noise, Bars, Blobs };

void Paint(HostilePage& page, Look look, std::mt19937& random)
{
    auto below = [&](int n) { return int(random() % unsigned(std::max(n, 1))); };
    page.Fill(0, 0, page.Width() - 1, page.Height() - 1, 255);
    switch (look) {
    case Look::Noise:
        for (int y = 0; y < page.Height(); ++y)
            for (int x = 0; x < page.Width(); ++x)
                page.Put(x, y, uint8_t(random()));
        break;
    case Look::Bars:
        // Tall enough for the line extractor; some in rows like a stacked code.
        for (int i = 0; i < 150; ++i) {
            const int x = below(page.Width()), y = below(page.Height() / 2);
            page.Fill(x, y, x + below(12), y + 70 + below(page.Height()), uint8_t(below(60)));
        }
        break;
    case Look::Blobs:
        for (int i = 0; i < 40; ++i) {
            const int x = below(page.Width()), y = below(page.Height());
            page.Fill(x, y, x + below(120), y + below(120), uint8_t(below(100)));
        }
        break;
    }
}

class RecogHostile : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        std::vector<std::string> lines = DefaultParameterLines();
        lines.push_back("[LIMITS]");
        lines.push_back("PageTimeLimitMs = " + std::to_string(kPageLimitMs));
        WriteText(dir_.file("struct.ini"), CrLf(lines));
        fs::create_directories(dir_.path() / "home");
        fs::create_directories(dir_.path() / "fixbin");
        home_.emplace("BASLO_HOME", (dir_.path() / "home").string());
        ResetPdf417Locator();
        BarSetLibraryFolder(dir_.path().c_str());
        ASSERT_EQ(BAR_Init(), 1);
    }
    void TearDown() override
    {
        BAR_Done();
        BarSetLibraryFolder(nullptr);
        ResetPdf417Locator();
        home_.reset();
        // The shipped parameters and a page without a limit, so that later
        // fields do not run out of this page's time.
        init_par(TRELBIS_STRUCT_INI, 0);
        BAR_PageStart(nullptr);
    }

    // Every name over the zone, each on a page of its own time, with the
    // page's lines extracted once as a caller would: no crash, a result the
    // interface knows, and the field over within the limit.
    void RecogniseEverywhere(HostilePage& page, tagRect16 zone, int32_t skew, std::mt19937& random)
    {
        tagBarField field{};
        field.zone = zone;
        field.skew = skew;
        field.greyImage = page.grey;
        field.bwImage = page.bw;
        // The page itself is at hand too, for the linear driver's raster
        // attempts.
        DibImxsReader reader(page.bw, false);
        tagImageAccess access = dib_reader_access::ReaderAccess(reader, true);
        WithFieldLines(&field, [&] {
            for (const char* name : kNames)
                RecogniseOne(&access, field, name, int32_t(random() % 2));
            return 1;
        });
    }

    void RecogniseOne(tagImageAccess* access, tagBarField field, const char* name, int32_t flags)
    {
        SCOPED_TRACE(name);
        tagBarPage record{};
        record.dpi = 300;
        BAR_PageStart(&record);
        std::strcpy(field.name, name);
        field.flags = flags; // PDF417: an unconfirmed zone is still read
        tagBarResult result{};
        BarSetErrorCode(0);
        const auto start = std::chrono::steady_clock::now();
        const int recognised = BAR_RecogField(access, &field, &result);
        const auto spent = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(recognised == 0 || recognised == 1) << recognised;
        if (recognised == 0) {
            const int16_t code = BAR_GetErrorCode();
            // The linear driver ends a field with the code of the row
            // extraction or raster attempt that failed (-15000 to -19000).
            const bool driverStep = code <= -15000 && code >= -19000 && code % 1000 == 0;
            EXPECT_TRUE(code == BAR_ERR_TIME_LIMIT || code == BAR_ERR_NO_RECOGNIZER || code == BAR_ERR_ENTRY ||
                        driverStep)
                << code;
        }
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(spent).count(), kPageLimitMs + kOverrunMs);
    }

    engine_testing::ScratchDir dir_;
    std::optional<engine_testing::ScopedEnv> home_;
};

TEST_F(RecogHostile, NoiseBarsAndBlobsInEveryZone)
{
    std::mt19937 random(62);
    HostilePage page(400, 300);
    for (Look look : {Look::Noise, Look::Bars, Look::Blobs}) {
        SCOPED_TRACE(int(look));
        Paint(page, look, random);
        const int w = page.Width(), h = page.Height();
        const tagRect16 zones[] = {
            {0, 0, int16_t(w - 1), int16_t(h - 1)},          // the page
            {-60, -60, int16_t(w / 2), int16_t(h / 2)},       // across its corner
            {int16_t(w + 10), 0, int16_t(w + 300), int16_t(h)}, // beside it
            {int16_t(w / 2), 0, int16_t(w / 2), int16_t(h - 1)}, // one pixel across
            {0, int16_t(h / 2), int16_t(w - 1), int16_t(h / 2)}, // one pixel high
            {0, 0, 7999, 7999},                                // 8,000 a side
            {int16_t(w - 1), int16_t(h - 1), 0, 0},            // corners swapped
        };
        for (const tagRect16& zone : zones) {
            SCOPED_TRACE(std::to_string(zone.left) + " " + std::to_string(zone.top) + " " +
                         std::to_string(zone.right) + " " + std::to_string(zone.bottom));
            RecogniseEverywhere(page, zone, random() % 2 ? int32_t(random() % 81) - 40 : kSkewUnknown, random);
        }
    }
}

TEST_F(RecogHostile, BarsAtTheEndOfSixteenBitCoordinates)
{
    std::mt19937 random(63);
    HostilePage page(32767, 120);
    page.Fill(0, 0, page.Width() - 1, page.Height() - 1, 255);
    // A start-like and a stop-like group of tall bars right at the edge.
    for (int x = 32600; x + 8 < 32767; x += 4 + int(random() % 10))
        page.Fill(x, 5, x + 1 + int(random() % 6), 114, 0);
    page.Fill(32760, 5, 32766, 114, 0);
    for (const tagRect16 zone : {tagRect16{32500, 0, 32767, 119}, tagRect16{32700, -5, 32767, 32767}}) {
        SCOPED_TRACE(std::to_string(zone.left) + " " + std::to_string(zone.bottom));
        RecogniseEverywhere(page, zone, 0, random);
        RecogniseEverywhere(page, zone, kSkewUnknown, random);
    }
}

// The grid, codewords and decoding straight over hostile zones of both page
// forms, as the road takes a zone it could not confirm.
TEST_F(RecogHostile, TheModuleGridOverHostileZones)
{
    std::mt19937 random(64);
    HostilePage page(300, 200);
    const int expected[] = {0,
                            kGridNoZone,
                            kGridNoCodewordPeriod,
                            kGridCodewordsNotFitted,
                            kGridDamagedModules,
                            kGridNoRowPeriod,
                            kGridRowsNotFitted,
                            kGridDamagedRows,
                            kGridNotSampled,
                            kGridNotQuantised,
                            kGridNotTrimmed};
    for (Look look : {Look::Noise, Look::Bars, Look::Blobs}) {
        Paint(page, look, random);
        for (int i = 0; i < 4; ++i) {
            const int16_t left = int16_t(int(random() % 400) - 50), top = int16_t(int(random() % 300) - 50);
            const int16_t symbol[4] = {left, top, int16_t(left + int(random() % 300)),
                                       int16_t(top + int(random() % 250))};
            SCOPED_TRACE(std::to_string(int(look)) + ": " + std::to_string(symbol[0]) + " " + std::to_string(symbol[1]) +
                         " " + std::to_string(symbol[2]) + " " + std::to_string(symbol[3]));
            tagPdf417Area area{};
            area.symbol = {symbol[0], symbol[1], symbol[2], symbol[3]};
            area.skew = int32_t(random() % 81) - 40;
            area.grey = i % 2 ? page.bw : page.grey;
            auto record = std::make_unique<Pdf417SymbolRecord>();
            const int grid = ReadModuleGrid(&area, record.get());
            EXPECT_NE(std::find(std::begin(expected), std::end(expected), grid), std::end(expected)) << grid;
            if (grid != 0 || ReadGridCodewords(record.get()) != 0)
                continue;
            EXPECT_LE(record->rowsFound, kPdf417MaxRows);
            BarDecodeRecord decode{};
            RecogPDF417(record.get(), &decode);
        }
    }
}

} // namespace
