// The linear driver over bar fragments laid out from zint's symbols: what
// it reads from the fragments, what it keeps of the clusters, and the
// raster attempts over a page drawn from the same bars.

#include "cluster/clust_engine.h"
#include "linear/linear_decode.h"
#include "linear/linear_driver.h"
#include "linear/tests/linear_widths_support.h"
#include "recognition/line_fragments.h"
#include "recognition/recog_state.h"
#include "recognition/time_limit.h"
#include "records/result_entry.h"
#include "tests/line_source_support.h"
#include "tests/recog_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using barpages::Kind;
using linear_widths::Modules;

// Bar k of a symbol at x, between top and bottom (inclusive), w wide.
BarFragment Bar(int x, int w, int top, int bottom, double slope = 0)
{
    BarFragment f{};
    f.box = {int16_t(x), int16_t(top), int16_t(x + w - 1), int16_t(bottom)};
    f.a = f.idealA = {int16_t(x + w / 2), int16_t(top)};
    f.b = f.idealB = {int16_t(x + w / 2), int16_t(bottom)};
    f.slope = slope;
    f.thickness = w;
    f.idealBox = {int16_t(x), int16_t(top), int16_t(x + w), int16_t(bottom)};
    f.cluster = -1;
    return f;
}

// The bars of a symbol of `modules` at `scale` pixels a module; the bars
// listed in `longer` reach `extra` pixels lower (EAN's guard bars).
void AddSymbol(std::vector<BarFragment>& out, const std::vector<int>& modules, int scale, int x, int top,
               int height, const std::vector<int>& longer = {}, int extra = 0)
{
    for (size_t i = 0; i < modules.size(); ++i) {
        const int w = modules[i] * scale;
        if (i % 2 == 0) {
            const int bar = int(i / 2);
            const bool guard = std::find(longer.begin(), longer.end(), bar) != longer.end();
            out.push_back(Bar(x, w, top, top + height - 1 + (guard ? extra : 0)));
        }
        x += w;
    }
}

struct Run {
    tagBarResultList list{};
    tagBarField field{};
    int result = 0;
};

std::unique_ptr<Run> Drive(std::vector<BarFragment> fragments, int16_t code, tagImageAccess* access = nullptr,
                           int32_t skew = 0)
{
    auto run = std::make_unique<Run>();
    run->field.code = code;
    run->field.skew = skew;
    BarSetResolutionFactor(1.0f);
    run->result = ClustLnsFrag(access, fragments.data(), int32_t(fragments.size()), &run->field, nullptr, &run->list);
    return run;
}

std::string Text(const tagBarResultEntry& entry)
{
    size_t length = 0;
    const char* piece = BarEntryPiece(entry, 1, BAR_RESULT_TEXT, &length);
    return piece ? std::string(piece, length) : std::string();
}

const std::vector<int> kEanGuards13 = {0, 1, 14, 15, 28, 29};

TEST(LinearDriver, ReadsSymbolsFromTheirFragments)
{
    std::vector<BarFragment> bars;
    AddSymbol(bars, Modules(Kind::Code39, "CODE39"), 4, 100, 100, 120);
    AddSymbol(bars, Modules(Kind::Ean13, "590123412345"), 4, 100, 400, 120, kEanGuards13, 20);
    AddSymbol(bars, Modules(Kind::Code128, "Abc123"), 3, 100, 700, 120);
    const auto run = Drive(bars, BAR_ANY);
    EXPECT_EQ(run->result, 0);
    ASSERT_EQ(run->list.count, 3);
    struct Expected {
        const char* text;
        int32_t code;
        int32_t top;
    };
    const Expected expected[] = {{"CODE39", BAR_CODE39, 100}, {"5901234123457", BAR_EAN, 400},
                                 {"Abc123", BAR_CODE128, 700}};
    for (int i = 0; i < 3; ++i) {
        const tagBarResultEntry& entry = run->list.entries[i];
        EXPECT_EQ(Text(entry), expected[i].text);
        EXPECT_EQ(entry.code, expected[i].code);
        EXPECT_EQ(entry.rect[0], 100);
        EXPECT_EQ(entry.rect[1], expected[i].top);
    }
    // By its own code a symbol of another reads as nothing.
    bars.resize(Modules(Kind::Code39, "CODE39").size() / 2 + 1);
    EXPECT_EQ(Drive(bars, BAR_I2OF5)->list.count, 0);
}

// Clusters of 8 bars are not read at all: the page is never looked at.
TEST(LinearDriver, ClustersOfEightBarsAreSkipped)
{
    std::vector<BarFragment> bars;
    for (int k = 0; k < 8; ++k)
        bars.push_back(Bar(100 + 12 * k, 4, 100, 200));
    tagImageAccess none{};
    const auto run = Drive(bars, BAR_ANY, &none);
    EXPECT_EQ(run->result, 0);
    EXPECT_EQ(run->list.count, 0);
}

TEST(LinearDriver, TheTwentyFifthSymbolIsNotKept)
{
    std::vector<BarFragment> bars;
    for (int row = 0; row < 25; ++row)
        AddSymbol(bars, Modules(Kind::Code39, "R" + std::to_string(row)), 4, 50, 50 + 60 * row, 40);
    const auto run = Drive(bars, BAR_CODE39);
    EXPECT_EQ(run->result, 0);
    ASSERT_EQ(run->list.count, 24);
    std::set<std::string> read;
    for (const tagBarResultEntry& entry : run->list.entries)
        read.insert(Text(entry));
    EXPECT_EQ(read.size(), 24u);
    for (const std::string& text : read)
        EXPECT_EQ(text[0], 'R');
}

// A cluster whose bars lean as the field does keeps the ideal boxes the
// fragment filter made; one that leans otherwise is turned by its own skew,
// which the field keeps.
TEST(LinearDriver, TheClusterSkewRebuildsIdealBoxesOnlyWhenItDiffers)
{
    std::vector<BarFragment> bars;
    AddSymbol(bars, Modules(Kind::Code39, "SKEW"), 4, 300, 100, 80);
    for (BarFragment& f : bars) {
        f.idealBox.left += 1000;
        f.idealBox.right += 1000;
    }
    const auto kept = Drive(bars, BAR_CODE39);
    ASSERT_EQ(kept->list.count, 1);
    EXPECT_EQ(kept->list.entries[0].rect[0], 1300);
    EXPECT_EQ(kept->field.skew, 0);

    for (BarFragment& f : bars)
        f.slope = 0.002;
    const auto turned = Drive(bars, BAR_CODE39);
    ASSERT_EQ(turned->list.count, 1);
    EXPECT_EQ(Text(turned->list.entries[0]), "SKEW");
    EXPECT_NEAR(turned->list.entries[0].rect[0], 300, 2);
    EXPECT_EQ(turned->field.skew, 2);
}

// Only EAN has guard bars: with a guard line no other reader is tried.
TEST(LinearDriver, AGuardLineTriesEanAlone)
{
    const linear_widths::Widths w = linear_widths::Scaled(Modules(Kind::Code128, "Abc123"), 4, false);
    tagBarField field{};
    for (bool guard : {false, true}) {
        BarDecodeRecord decode{};
        decode.type = BAR_ANY;
        EXPECT_EQ(AutodetectType(w.pixels.data(), w.real.data(), w.bars, guard, &field, &decode), guard ? 0 : 1);
        EXPECT_EQ(decode.type, guard ? BAR_EAN : BAR_CODE128);
        EXPECT_STREQ(decode.szResult, guard ? "" : "Abc123");
    }
    // The driver finds the guard line where the first and last bars reach lower.
    std::vector<BarFragment> bars;
    AddSymbol(bars, Modules(Kind::Ean8, "9638507"), 4, 100, 100, 120, {0, 1, 10, 11, 20, 21}, 20);
    const auto run = Drive(bars, BAR_ANY);
    ASSERT_EQ(run->list.count, 1);
    EXPECT_EQ(Text(run->list.entries[0]), "96385074");
    EXPECT_EQ(run->list.entries[0].code, BAR_EAN);
}

// A page whose ink is the bars' image boxes.
tagImageAccess PageOf(const std::vector<BarFragment>& bars, int width, int height)
{
    const int lineBytes = (width + 7) / 8;
    std::vector<std::vector<uint8_t>> ink(static_cast<size_t>(height), std::vector<uint8_t>(static_cast<size_t>(lineBytes)));
    for (const BarFragment& f : bars)
        for (int y = f.box.top; y <= f.box.bottom; ++y)
            for (int x = f.box.left; x <= f.box.right; ++x)
                ink[size_t(y)][size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    return line_source::Make(height, lineBytes, width, [&ink](int y, int i) { return ink[size_t(y)][size_t(i)]; });
}

// Bars that no reader takes: every raster attempt runs on rows read once.
TEST(LinearDriver, RowsAreReadOncePerCluster)
{
    std::vector<BarFragment> bars;
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 10; ++k)
            bars.push_back(Bar(60 + 14 * k, 5, 40 + 100 * row, 100 + 100 * row));
    tagImageAccess page = PageOf(bars, 300, 240);
    const auto run = Drive(bars, BAR_CODE39, &page);
    EXPECT_EQ(run->result, 0);
    EXPECT_EQ(run->list.count, 0);
    EXPECT_EQ(line_source::Current().opened, 2);
    EXPECT_EQ(line_source::Current().closed, 2);
}

// The second cluster is 3910 pixels wide and 60 high: its profile fits in
// 4096 entries (width, height and 100 to spare), that of the working zone,
// 20 pixels wider each side, does not. The fourth attempt fails the
// field; the first cluster's symbol stays. The failure line goes to the
// debug log when there is one, never to standard output.
TEST(LinearDriver, AFailedRasterAttemptStopsWithItsCode)
{
    std::vector<BarFragment> bars;
    AddSymbol(bars, Modules(Kind::Code39, "FIRST"), 4, 100, 20, 60);
    for (int k = 0; k < 86; ++k)
        bars.push_back(Bar(60 + int(k * 45.9 + 0.5), 8, 120, 180));
    tagImageAccess page = PageOf(bars, 4300, 220);
    recog_testing::Recording().calls.clear();
    SkarboServices services = recog_testing::RecordingServices();
    SetDrawInterface(&services);
    const auto logged = Drive(bars, BAR_CODE39, &page);
    SetDrawInterface(nullptr);
    EXPECT_EQ(logged->result, -18000);
    ASSERT_EQ(logged->list.count, 1);
    EXPECT_EQ(Text(logged->list.entries[0]), "FIRST");
    EXPECT_EQ(recog_testing::Recording().calls,
              (std::vector<std::string>{"log \nslophist(#2112) Lib=BAR func=ClustLnsFrag #=110 code=-18000 "
                                        "ERR=BarSegmentationByRaster failed 0"}));

    testing::internal::CaptureStdout();
    const auto console = Drive(bars, BAR_CODE39, &page);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(console->result, -18000);
}

} // namespace

namespace {

// Once the page's time is spent nothing is read: the grouping stops first,
// and the field fails with the time limit (the recognition interface sees
// to that).
TEST(LinearDriver, NoClusterIsReadOnceThePageTimeIsSpent)
{
    std::vector<BarFragment> bars;
    AddSymbol(bars, Modules(Kind::Code39, "LATE"), 4, 100, 100, 60);
    BarPageClockStart(1);
    BarFieldClockStart();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto late = Drive(bars, BAR_CODE39);
    BarFieldClockStop();
    BarPageClockStart(0);
    EXPECT_EQ(late->result, kClustOutOfTime - 10000);
    EXPECT_EQ(late->list.count, 0);
    EXPECT_EQ(Drive(bars, BAR_CODE39)->list.count, 1);
}

} // namespace

namespace {

// The driver splits every text it stores at the separators.
TEST(LinearDriver, SeparatorsSplitTheTextIntoPieces)
{
    auto entry = std::make_unique<tagBarResultEntry>();
    EXPECT_EQ(SplitResultText("|a||b|", entry.get()), 4);
    std::vector<std::string> pieces;
    for (int k = 1; k <= entry->pieceCount; ++k)
    {
        size_t length = 0;
        const char* piece = BarEntryPiece(*entry, k, BAR_RESULT_TEXT, &length);
        pieces.push_back(piece ? std::string(piece, length) : std::string("(none)"));
    }
    EXPECT_EQ(pieces, (std::vector<std::string>{"", "a", "", "b"}));
}

} // namespace
