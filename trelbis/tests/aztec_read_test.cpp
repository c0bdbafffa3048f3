// Reading Aztec symbols off pages as a caller does: the line extractor runs
// over the page, then BAR_RecogField("AZTEC") reads the field. zint and our
// own builder draw the symbols, and zxing-cpp reads every page first, so
// that a page our reader gets wrong cannot pass for one that was never
// readable.

#include "aztec_layers.h"
#include "aztec_recog.h"
#include "aztec_test_support.h"
#include "line_source_support.h"

#include <bar_library.h>
#include <time_limit.h>

#include <trelbis/recog.h>

#include <barpages/bar_pages.h>
#include <common/cp1251_literal.h>
#include <hh/rect16.h>
#include <engine_testing/aztec_reader.h>
#include <engine_testing/scratch_dir.h>
#include <telvar/telvar.h>

#include <zint.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

bool Near(const tagRect16& a, const tagRect16& b, int pixels)
{
    return std::abs(a.left - b.left) <= pixels && std::abs(a.top - b.top) <= pixels &&
           std::abs(a.right - b.right) <= pixels && std::abs(a.bottom - b.bottom) <= pixels;
}

using namespace common::literals;

// A text of every text mode with digits and punctuation, cut to length.
std::string Phrase(size_t length)
{
    const std::string words = "Invoice 2024-117, Total: $1,280.50; ship to Box 77 (urgent)! ";
    std::string text;
    while (text.size() < length)
        text += words;
    return text.substr(0, length);
}

// A symbol as modules, [row][column], true dark.
using Modules = std::vector<std::vector<bool>>;

// Our builder's full-range symbol of exactly `layers` layers.
Modules BuilderSymbol(const std::string& text, int layers)
{
    BarSetLibraryFolder(AZTEN_FOLDER);
    tagBarPrnAztec context;
    aztec_testing::OpenWith(context, text);
    context.params.length = static_cast<int32_t>(text.size());
    context.params.layers = layers;
    tagAztecBitmap bitmap{};
    Modules modules;
    if (BAR_PRN_BuildAztec(&context, &bitmap)) {
        const aztec_testing::Symbol symbol(bitmap);
        modules.assign(size_t(symbol.height), std::vector<bool>(size_t(symbol.width)));
        for (int y = 0; y < symbol.height; ++y)
            for (int x = 0; x < symbol.width; ++x)
                modules[size_t(y)][size_t(x)] = symbol.dark(x, y);
    }
    BAR_PRN_CloseAztec(&context);
    return modules;
}

Modules TurnedRight(const Modules& m)
{
    const size_t n = m.size();
    Modules turned(n, std::vector<bool>(n));
    for (size_t y = 0; y < n; ++y)
        for (size_t x = 0; x < n; ++x)
            turned[x][n - 1 - y] = m[y][x];
    return turned;
}

// zint's smallest symbol of the form asked that holds the text.
Modules ZintModules(const std::string& text, bool compact)
{
    for (int size = compact ? 1 : 5; size <= (compact ? 4 : 36); ++size) {
        std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
        s->symbology = BARCODE_AZTEC;
        s->option_2 = size;
        if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size())) >= 5)
            continue;
        Modules m(size_t(s->rows), std::vector<bool>(size_t(s->width)));
        for (int y = 0; y < s->rows; ++y)
            for (int x = 0; x < s->width; ++x)
                m[size_t(y)][size_t(x)] = (s->encoded_data[y][x >> 3] >> (x & 7)) & 1;
        return m;
    }
    return {};
}

std::optional<std::string> ZxingReads(const Modules& m)
{
    return engine_testing::ReadAztec(engine_testing::DrawModules(
        int(m.size()), int(m.size()), [&](int x, int y) { return bool(m[size_t(y)][size_t(x)]); }));
}

// A one-bit page of the modules at `scale` pixels on a quiet zone of
// `quiet` modules, set bits dark, read through the test's line source.
struct ModulePage {
    tagImageAccess access;
    tagRect16 symbol;
};

ModulePage DrawPage(const std::vector<const Modules*>& symbols, int scale, int quiet)
{
    int width = quiet * scale, height = 0;
    for (const Modules* m : symbols) {
        width += (int(m->size()) + quiet) * scale;
        height = std::max(height, (int(m->size()) + 2 * quiet) * scale);
    }
    const int lineBytes = (width + 31) / 32 * 4;
    std::vector<std::vector<uint8_t>> lines(size_t(height), std::vector<uint8_t>(size_t(lineBytes), 0));
    int left = quiet * scale;
    for (const Modules* m : symbols) {
        for (int y = 0; y < int(m->size()) * scale; ++y)
            for (int x = 0; x < int(m->size()) * scale; ++x)
                if ((*m)[size_t(y / scale)][size_t(x / scale)]) {
                    const int px = left + x, py = quiet * scale + y;
                    lines[size_t(py)][size_t(px >> 3)] |= uint8_t(0x80u >> (px & 7));
                }
        left += (int(m->size()) + quiet) * scale;
    }
    ModulePage page;
    page.access = line_source::Make(height, lineBytes, width, [&](int y, int i) { return lines[size_t(y)][size_t(i)]; });
    page.symbol = {int16_t(quiet * scale), int16_t(quiet * scale), int16_t(left - quiet * scale - 1),
                   int16_t(height - quiet * scale - 1)};
    return page;
}

struct Outcome {
    int returned = 0;
    bool read = false;
    std::string text;
    tagRect16 rect{};
};

class AztecRead : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override
    {
        BarPageClockStart(0);
        BAR_Done();
        BarSetLibraryFolder(nullptr);
    }
    // A folder without an outside recognizer, so the built-in road reads.
    void Start()
    {
        BarSetLibraryFolder(dir_.path().c_str());
        ASSERT_EQ(BAR_Init(), 1);
    }
    Modules Built(const std::string& text, int layers)
    {
        Modules m = BuilderSymbol(text, layers);
        BarSetLibraryFolder(dir_.path().c_str());
        return m;
    }

    // The extractor over the whole page, then the field `zone` as a caller
    // recognises it; hand-drawn pages lack a bitmap and reach the field
    // through the reader alone.
    static Outcome Recognise(tagImageAccess access, int dpi, tagRect16 zone, int32_t timeLimitMs = 0)
    {
        EXPECT_EQ(TelvarPageStart(&access), 1);
        int bars = 0, lines = 0;
        EXPECT_EQ(TelvarExtractLines(dpi * 70 / 300, dpi * 50 / 300, &bars, &lines), 1);
        tagBarPage record{};
        record.dpi = static_cast<int16_t>(dpi);
        BAR_PageStart(&record);
        if (timeLimitMs)
            BarPageClockStart(timeLimitMs);
        tagBarField field{};
        std::strcpy(field.name, "AZTEC");
        field.zone = zone;
        tagBarResult result;
        std::memset(&result, 'Z', sizeof result);
        Outcome out;
        out.returned = BAR_RecogField(&access, &field, &result);
        out.read = !(result.text[0] == 'Z' && result.text[1] == 'Z');
        if (out.read) {
            out.text = result.text;
            out.rect = result.rect;
        }
        TelvarPageFinish();
        return out;
    }

    static Outcome Recognise(const barpages::Page& page)
    {
        const tagRect16 box = page.truth().box;
        const int margin = page.Dpi() * 5 / 25; // 5 mm
        return Recognise(page.Access(), page.Dpi(),
                         {int16_t(box.left - margin), int16_t(box.top - margin), int16_t(box.right + margin),
                          int16_t(box.bottom + margin)});
    }

    static Outcome Recognise(const ModulePage& page, int32_t timeLimitMs = 0)
    {
        return Recognise(page.access, 300, Rect16Inflate(page.symbol, 40), timeLimitMs);
    }

    engine_testing::ScratchDir dir_;
};

barpages::Page ZintPage(const std::string& text, int dpi, int modulePixels)
{
    barpages::PageSpec spec;
    spec.kind = barpages::Kind::Aztec;
    spec.payload = text;
    spec.dpi = dpi;
    spec.moduleMm = modulePixels * 25.4 / dpi;
    std::string why;
    auto page = barpages::Page::Make(spec, &why);
    if (!page)
        throw std::runtime_error(why);
    return std::move(*page);
}

// Every character of the Upper, Lower, Mixed, Punct and Digit tables,
// the two-character Punct entries among them.
std::string EveryTextCharacter()
{
    std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789,. ";
    for (int c = 1; c <= 13; ++c)
        text += char(c);
    for (int c = 27; c <= 31; ++c)
        text += char(c);
    text += "@\\^_`~\x7f";
    text += "\r!\"#$%&'()*+,-./:;<=>?[]{}\r\n. , : ";
    return text + Phrase(560);
}

TEST_F(AztecRead, ZintSymbolsGiveExactlyTheirText)
{
    struct Case {
        const char* what;
        std::string text;
        int dpi, modulePixels, side;
    };
    const Case cases[] = {
        {"12 layers at 300 dpi, every text character", EveryTextCharacter(), 300, 6, 71},
        {"12 layers at 600 dpi", Phrase(600), 600, 10, 67},
        {"20 layers, dark sides on the centre lines", Phrase(1400), 300, 7, 101},
        {"28 layers at 200 dpi", Phrase(2600), 200, 5, 135},
    };
    for (const Case& c : cases) {
        const Modules symbol = ZintModules(c.text, false);
        EXPECT_EQ(symbol.size(), size_t(c.side)) << c.what;
        ASSERT_EQ(ZxingReads(symbol), c.text) << c.what;
        const ModulePage page = DrawPage({&symbol}, c.modulePixels, 6);
        const Outcome out = Recognise(page.access, c.dpi, Rect16Inflate(page.symbol, 40));
        EXPECT_EQ(out.returned, 1) << c.what;
        EXPECT_EQ(out.text, c.text) << c.what;
        // The result's rectangle is the symbol's; the trim keeps the first
        // light column after it.
        EXPECT_TRUE(Near(out.rect, page.symbol, 1)) << c.what;
    }
}

TEST_F(AztecRead, AZintPageAsScannedAt200Dpi)
{
    const std::string text = Phrase(600);
    const barpages::Page page = ZintPage(text, 200, 5);
    ASSERT_EQ(barpages::ZxingRead(page, barpages::Kind::Aztec, true), text);
    const Outcome out = Recognise(page);
    EXPECT_EQ(out.returned, 1);
    EXPECT_EQ(out.text, text);
    EXPECT_TRUE(Near(out.rect, page.truth().box, 5)); // a module
}

TEST_F(AztecRead, BuilderSymbolsFrom12To31Layers)
{
    // Windows-1251 letters come as bytes behind a binary shift.
    const std::string text = "Счёт № 117: итого 1 280,50 руб. "_cp1251.c_str() + Phrase(60);
    for (int layers : {12, 16, 22, 23, 31}) {
        const Modules symbol = Built(text, layers);
        ASSERT_EQ(symbol.size(), size_t(AztecLayerTable[layers - 1].side)) << layers;
        ASSERT_EQ(ZxingReads(symbol), text) << layers;
        const Outcome out = Recognise(DrawPage({&symbol}, 6, 6));
        EXPECT_EQ(out.returned, 1) << layers;
        EXPECT_EQ(out.text, text) << layers;
    }
}

TEST_F(AztecRead, ReadableSymbolsOutsideTheDesignAreNotReadNorMisread)
{
    const std::string text = Phrase(120);
    const Modules symbol = Built(text, 14);
    const int cx = int(symbol.size()) / 2;
    Modules dataFlip = symbol, modeFlip = symbol;
    dataFlip[size_t(cx - 9)][size_t(cx + 3)] = !dataFlip[size_t(cx - 9)][size_t(cx + 3)]; // layer 1
    modeFlip[size_t(cx - 7)][size_t(cx - 4)] = !modeFlip[size_t(cx - 7)][size_t(cx - 4)]; // mode message
    const Modules turned = TurnedRight(symbol);
    const std::pair<const char*, const Modules*> spoiled[] = {{"one data module flipped", &dataFlip},
                                                             {"one mode message module flipped", &modeFlip},
                                                             {"turned by 90 degrees", &turned}};
    for (const auto& [what, modules] : spoiled) {
        ASSERT_EQ(ZxingReads(*modules), text) << what;
        const Outcome out = Recognise(DrawPage({modules}, 6, 6));
        EXPECT_EQ(out.returned, 1) << what;
        EXPECT_FALSE(out.read) << what << " gave " << out.text;
    }
    struct Case {
        const char* what;
        std::string text;
        bool compact;
    };
    // zxing-cpp reads both; ours reads neither: no reference lines at 32
    // modules, no full-range mode message.
    for (const Case& c : {Case{"compact", "COMPACT 42", true}, Case{"full range of 10 layers", Phrase(300), false}}) {
        const Modules zint = ZintModules(c.text, c.compact);
        ASSERT_EQ(ZxingReads(zint), c.text) << c.what;
        const Outcome out = Recognise(DrawPage({&zint}, 7, 6));
        EXPECT_EQ(out.returned, 1) << c.what;
        EXPECT_FALSE(out.read) << c.what << " gave " << out.text;
    }
}

TEST_F(AztecRead, EverySymbolOfTheZoneBecomesAnEntry)
{
    const Modules first = Built("FIRST " + Phrase(40), 12), second = Built("second " + Phrase(50), 13);
    const ModulePage page = DrawPage({&first, &second}, 6, 8);
    tagImageAccess access = page.access;
    ASSERT_EQ(TelvarPageStart(&access), 1);
    int bars = 0, lines = 0;
    ASSERT_EQ(TelvarExtractLines(70, 50, &bars, &lines), 1);
    tagBarPage record{};
    record.dpi = 300;
    BAR_PageStart(&record);
    tagBarField field{};
    field.code = BAR_AZTEC;
    field.zone = Rect16Inflate(page.symbol, 40);
    auto list = std::make_unique<tagBarResultList>();
    EXPECT_EQ(BarAztecStage(&access, &field, list.get()), 1);
    TelvarPageFinish();
    ASSERT_EQ(list->count, 2);
    std::vector<std::string> texts;
    for (int i = 0; i < 2; ++i) {
        const tagBarResultEntry& entry = list->entries[i];
        EXPECT_EQ(entry.code, BAR_AZTEC);
        ASSERT_EQ(entry.pieceCount, 1);
        texts.push_back(entry.pieces[0]);
        // Each entry has its own symbol's area: 67 modules a side for 12
        // layers, 71 for 13.
        const int side = texts.back()[0] == 'F' ? 67 : 71;
        EXPECT_NEAR(entry.rect[2] - entry.rect[0], side * 6, 6) << texts.back();
        EXPECT_NEAR(entry.rect[3] - entry.rect[1], side * 6, 6) << texts.back();
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"FIRST " + Phrase(40), "second " + Phrase(50)}));
}

TEST_F(AztecRead, NoBoxOrNoTimeLeft)
{
    // A blank zone: nothing to read, the caller's result untouched.
    const Modules symbol = Built(Phrase(80), 12);
    const ModulePage page = DrawPage({&symbol}, 6, 6);
    const Outcome blank = Recognise(page.access, 300, {0, 0, 20, 20});
    EXPECT_EQ(blank.returned, 1);
    EXPECT_FALSE(blank.read);

    // A page whose time runs out while the symbol is read fails the field.
    const Outcome late = Recognise(page, 1);
    EXPECT_EQ(late.returned, 0);
    EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_TIME_LIMIT);
    EXPECT_FALSE(late.read);
}

} // namespace
