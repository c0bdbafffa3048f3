// Reading Aztec symbols off pages as a caller does: the line extractor runs
// over the page, then BAR_RecogField("AZTEC") reads the field. zint and our
// own builder draw the symbols, and zxing-cpp reads every page first, so
// that a page our reader gets wrong cannot pass for one that was never
// readable.

#include "aztec/aztec_layers.h"
#include "aztec/aztec_locate.h"
#include "aztec/aztec_recog.h"
#include "linear/linear_debug.h"
#include "linear/linear_driver.h"
#include "tests/aztec_test_support.h"
#include "tests/line_source_support.h"

#include <recognition/time_limit.h>
#include <support/bar_library.h>

#include <trelbis/recog.h>

#include <barpages/bar_pages.h>
#include <common/cp1251_literal.h>
#include <hh/rect16.h>
#include <engine_testing/aztec_reader.h>
#include <engine_testing/log_line.h>
#include <engine_testing/scratch_dir.h>
#include <telvar/telvar.h>

#include <zint.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <deque>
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
    const std::optional<aztec_testing::Symbol> symbol = aztec_testing::BuildSymbol(text, layers);
    Modules modules;
    if (symbol) {
        modules.assign(size_t(symbol->height), std::vector<bool>(size_t(symbol->width)));
        for (int y = 0; y < symbol->height; ++y)
            for (int x = 0; x < symbol->width; ++x)
                modules[size_t(y)][size_t(x)] = symbol->dark(x, y);
    }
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

// zint's symbol of the text, without an ECI, at its size option (1-4
// compact layers, 5-36 full-range layers 1-32); empty when it does not fit.
Modules ZintModulesAt(const std::string& text, int size)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
    s->symbology = BARCODE_AZTEC;
    s->option_2 = size;
    if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size())) >= 5)
        return {};
    Modules m(size_t(s->rows), std::vector<bool>(size_t(s->width)));
    for (int y = 0; y < s->rows; ++y)
        for (int x = 0; x < s->width; ++x)
            m[size_t(y)][size_t(x)] = (s->encoded_data[y][x >> 3] >> (x & 7)) & 1;
    return m;
}

// zint's smallest symbol of the form asked that holds the text.
Modules ZintModules(const std::string& text, bool compact)
{
    for (int size = compact ? 1 : 5; size <= (compact ? 4 : 36); ++size) {
        Modules m = ZintModulesAt(text, size);
        if (!m.empty())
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
    static Outcome Recognise(tagImageAccess access, int dpi, tagRect16 zone, int32_t timeLimitMs = 0, int skew = 0)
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
        field.skew = static_cast<int16_t>(skew);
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

    static Outcome Recognise(const barpages::Page& page, int skew = 0)
    {
        const tagRect16 box = page.truth().box;
        const int margin = page.Dpi() * 5 / 25; // 5 mm
        return Recognise(page.Access(), page.Dpi(),
                         {int16_t(box.left - margin), int16_t(box.top - margin), int16_t(box.right + margin),
                          int16_t(box.bottom + margin)},
                         0, skew);
    }

    static Outcome Recognise(const ModulePage& page, int32_t timeLimitMs = 0)
    {
        return Recognise(page.access, 300, Rect16Inflate(page.symbol, 40), timeLimitMs);
    }

    engine_testing::ScratchDir dir_;
};

barpages::Page ZintPage(const std::string& text, int dpi, int modulePixels, double degrees = 0)
{
    barpages::PageSpec spec;
    spec.rotationDegrees = degrees;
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

// The page's skew, given, turns the symbol's area back upright: the area is
// cut and its rings are moved into it the same way round.
TEST_F(AztecRead, ASlightlyTurnedSymbolReadsWithThePageSkewGiven)
{
    const std::string text = Phrase(600);
    for (double degrees : {1.0, -0.5}) {
        const barpages::Page page = ZintPage(text, 300, 6, degrees);
        ASSERT_EQ(barpages::ZxingRead(page, barpages::Kind::Aztec, true), text) << degrees;
        const int skew = page.truth().skew;
        ASSERT_NE(AztecByteMapSkew(skew, page.truth().box.right - page.truth().box.left), 0) << degrees;
        const Outcome out = Recognise(page, skew);
        EXPECT_EQ(out.returned, 1) << degrees;
        EXPECT_EQ(out.text, text) << degrees;
    }
}

TEST_F(AztecRead, BuilderSymbolsFrom12To31Layers)
{
    // Signs of ISO 8859-1 come as bytes behind a binary shift; Windows-1251
    // has them at the same bytes.
    const std::string text = "\xAB" "Invoice\xA0" "117\xBB: \xB1 1 280,50 \xA7 7 \xA9 " + Phrase(60);
    for (int layers : {12, 16, 22, 23, 31}) {
        const Modules symbol = Built(text, layers);
        ASSERT_EQ(symbol.size(), size_t(AztecLayerTable[layers - 1].side)) << layers;
        ASSERT_EQ(ZxingReads(symbol), text) << layers;
        const Outcome out = Recognise(DrawPage({&symbol}, 6, 6));
        EXPECT_EQ(out.returned, 1) << layers;
        EXPECT_EQ(out.text, text) << layers;
    }
    // The builder's Windows-1251 letters go under their ECI and come back
    // as written.
    const std::string cyrillic = "«Счёт» № 117, Ёлкин"_cp1251.c_str() + Phrase(60);
    const Modules symbol = Built(cyrillic, 12);
    ASSERT_EQ(ZxingReads(symbol), cyrillic);
    const Outcome out = Recognise(DrawPage({&symbol}, 6, 6));
    EXPECT_EQ(out.returned, 1);
    EXPECT_EQ(out.text, cyrillic);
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

// The symbols the stage reads off the page, each text with its area.
std::vector<std::pair<std::string, tagRect16>> StageReads(const ModulePage& page, const tagRect16& zone)
{
    tagImageAccess access = page.access;
    EXPECT_EQ(TelvarPageStart(&access), 1);
    int bars = 0, lines = 0;
    EXPECT_EQ(TelvarExtractLines(70, 50, &bars, &lines), 1);
    tagBarPage record{};
    record.dpi = 300;
    BAR_PageStart(&record);
    tagBarField field{};
    field.code = BAR_AZTEC;
    field.zone = zone;
    auto list = std::make_unique<tagBarResultList>();
    EXPECT_EQ(BarAztecStage(&access, &field, list.get()), 1);
    TelvarPageFinish();
    std::vector<std::pair<std::string, tagRect16>> read;
    for (int i = 0; i < list->count; ++i) {
        const tagBarResultEntry& entry = list->entries[i];
        EXPECT_EQ(entry.code, BAR_AZTEC);
        EXPECT_EQ(entry.pieceCount, 1);
        const int32_t* r = entry.rect;
        read.emplace_back(entry.pieces[0], tagRect16{int16_t(r[0]), int16_t(r[1]), int16_t(r[2]), int16_t(r[3])});
    }
    return read;
}

TEST_F(AztecRead, EverySymbolOfTheZoneBecomesAnEntry)
{
    const Modules first = Built("FIRST " + Phrase(40), 12), second = Built("second " + Phrase(50), 13);
    const ModulePage page = DrawPage({&first, &second}, 6, 8);
    const auto read = StageReads(page, Rect16Inflate(page.symbol, 40));
    ASSERT_EQ(read.size(), 2u);
    std::vector<std::string> texts;
    for (const auto& [text, rect] : read) {
        texts.push_back(text);
        // Each entry has its own symbol's area: 67 modules a side for 12
        // layers, 71 for 13.
        const int side = text[0] == 'F' ? 67 : 71;
        EXPECT_NEAR(rect.right - rect.left, side * 6, 6) << text;
        EXPECT_NEAR(rect.bottom - rect.top, side * 6, 6) << text;
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"FIRST " + Phrase(40), "second " + Phrase(50)}));
}

// A symbol whose text is refused, letters of zint's ISO 8859-1 that the
// engine's text lacks, leaves the others of the zone read; the field fails
// with the reason only when every symbol was refused.
TEST_F(AztecRead, ARefusedSymbolLeavesTheOthersOfTheZoneRead)
{
    const Modules refused = ZintModulesAt("Gr\xFC\xDF" "e " + Phrase(40), 4 + 12),
                  read = Built("read " + Phrase(50), 13);
    for (const auto& symbols : {std::vector<const Modules*>{&refused, &read}, {&read, &refused}}) {
        const Outcome out = Recognise(DrawPage(symbols, 6, 8));
        EXPECT_EQ(out.returned, 1);
        EXPECT_EQ(out.text, "read " + Phrase(50));
    }
    const Modules alsoRefused = ZintModulesAt("\xBFOl\xE9? " + Phrase(40), 4 + 13);
    const Outcome out = Recognise(DrawPage({&refused, &alsoRefused}, 6, 8));
    EXPECT_EQ(out.returned, 0);
    EXPECT_FALSE(out.read);
    EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_CHARACTER);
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

// What the reader shows a debugging host, recorded: rectangles by colour and
// thickness, log lines, waits, and the answers it is given.
struct DebugRecord {
    struct Rect {
        tagRect16 r;
        uint32_t colour;
        int thickness;
    };
    std::vector<Rect> rects;
    std::vector<std::string> log;
    std::deque<std::string> answers;
    int asked = 0, waits = 0;
    bool marks = true;
    tagRect16 marked{};
};

DebugRecord& Debugged()
{
    static DebugRecord record;
    return record;
}

void DebugLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Debugged().log.push_back(engine_testing::LogLine(format, args));
    va_end(args);
}

SkarboServices DebugServices()
{
    SkarboServices s{};
    s.log = &DebugLog;
    s.drawRect = [](const tagRect16* r, int, uint32_t colour, int thickness, SkarboTreeNode*) {
        Debugged().rects.push_back({*r, colour, thickness});
    };
    s.askText = [](const char* caption, char* buffer, int size) {
        EXPECT_STREQ(caption, "Original text:");
        EXPECT_EQ(size, 255);
        ++Debugged().asked;
        auto& answers = Debugged().answers;
        std::snprintf(buffer, size_t(size), "%s", answers.empty() ? "" : answers.front().c_str());
        if (!answers.empty())
            answers.pop_front();
        return 1;
    };
    s.markedRect = [](tagRect16* out) {
        *out = Debugged().marked;
        return int(Debugged().marks);
    };
    s.wait = [](SkarboTreeNode*) { ++Debugged().waits; };
    return s;
}

// The reader's nodes and the driver's, on the recording services, for the
// life of the object.
class AztecDebug {
public:
    explicit AztecDebug(bool on)
    {
        Debugged() = {};
        services_ = DebugServices();
        RegisterAztecNodes(&root_, &services_);
        SetDrawInterface(&services_);
        for (SkarboTreeNode* node : {root_.firstChild, root_.firstChild->firstChild,
                                     root_.firstChild->firstChild->next, LinearDriverDetailNode()})
            node->state = on ? 1 : 0;
    }
    ~AztecDebug()
    {
        RegisterAztecNodes(nullptr, nullptr);
        SetDrawInterface(nullptr);
        LinearDriverDetailNode()->state = 0;
    }
    AztecDebug(const AztecDebug&) = delete;
    AztecDebug& operator=(const AztecDebug&) = delete;

private:
    SkarboTreeNode root_{};
    SkarboServices services_{};
};

size_t Counted(const std::vector<std::string>& log, const std::string& line)
{
    return size_t(std::count(log.begin(), log.end(), line));
}

TEST_F(AztecRead, DebugDrawingShowsEveryStepOfTheReading)
{
    const std::string text = Phrase(90);
    const Modules symbol = Built(text, 12);
    const ModulePage page = DrawPage({&symbol}, 6, 6);
    const tagRect16 zone = Rect16Inflate(page.symbol, 40);
    AztecDebug debug(true);
    Debugged().marked = {int16_t(zone.right - 5), int16_t(zone.bottom - 5), int16_t(zone.right + 50),
                         int16_t(zone.bottom + 50)};
    Debugged().answers = {"\x01\x02", ""};
    const auto read = StageReads(page, zone);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].first, text);
    const DebugRecord& d = Debugged();

    // Every byte of the map is drawn in its place with the page's colour.
    int bytes = 0, wrong = 0;
    for (const DebugRecord::Rect& r : d.rects) {
        if (r.r.left != r.r.right || r.r.top != r.r.bottom || r.thickness != 1)
            continue;
        ++bytes;
        const int mx = (r.r.left - page.symbol.left) / 6, my = (r.r.top - page.symbol.top) / 6;
        const bool inside = r.r.left >= page.symbol.left && r.r.top >= page.symbol.top && mx < int(symbol.size())
                            && my < int(symbol.size());
        const bool dark = inside && symbol[size_t(my)][size_t(mx)];
        wrong += r.colour != (dark ? 16711680u : 255u);
    }
    EXPECT_GT(bytes, int(symbol.size() * symbol.size()) * 36);
    EXPECT_EQ(wrong, 0);

    // The exact area is the entry's; the bands and the module grid follow.
    const auto drawn = [&d](uint32_t colour, int thickness) {
        std::vector<tagRect16> found;
        for (const DebugRecord::Rect& r : d.rects)
            if (r.colour == colour && r.thickness == thickness)
                found.push_back(r.r);
        return found;
    };
    const auto exact = drawn(8388352, 1);
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_TRUE(Near(exact[0], read[0].second, 0));
    const size_t n = symbol.size();
    EXPECT_EQ(drawn(32639, 1).size(), 10u);
    EXPECT_EQ(drawn(13158400, 1).size(), 10 * n);
    size_t darkModules = 0;
    for (const auto& row : symbol)
        darkModules += size_t(std::count(row.begin(), row.end(), true));
    const auto darkRects = drawn(255, 2), lightRects = drawn(65280, 2);
    EXPECT_EQ(darkRects.size(), darkModules);
    EXPECT_EQ(darkRects.size() + lightRects.size(), n * n);
    for (const char* line : {"##### Aztec signature is confirmed", "BARCODE AREA", "BYTE map", "BARCODE exact area",
                             "FindCenterGridLine results", "Final Segmentation"})
        EXPECT_EQ(Counted(d.log, line), 1u) << line;
    EXPECT_EQ(Counted(d.log, "Band"), 10u);

    // Key finding: one key, then the empty answer that ends it; the text
    // from each of 50 starts, combined with the key repeated.
    EXPECT_EQ(d.asked, 2);
    for (int o = 0; o < 50; ++o)
        EXPECT_EQ(Counted(d.log, "=======\x01\x02 " + std::to_string(o)), 1u) << o;
    for (int o : {0, 3}) {
        const auto at = std::find(d.log.begin(), d.log.end(), "=======\x01\x02 " + std::to_string(o));
        ASSERT_NE(at, d.log.end());
        std::string mixed;
        for (size_t i = 0; i < 60; ++i)
            mixed += char(text[size_t(o) + i] ^ (i % 2 ? 2 : 1));
        EXPECT_EQ(*(at + 1), mixed) << o;
        EXPECT_EQ((at + 2)->size(), 30u - size_t(o)) << o; // 90 - o characters in pieces of 60
    }
    EXPECT_GE(d.waits, 50);
}

TEST_F(AztecRead, DebugDrawingNeedsItsNodesAndAMarkOverTheField)
{
    const std::string text = Phrase(70);
    const Modules symbol = Built(text, 12);
    const ModulePage page = DrawPage({&symbol}, 6, 6);
    const tagRect16 zone = Rect16Inflate(page.symbol, 40);
    {
        AztecDebug debug(false);
        Debugged().answers = {"x"};
        const auto read = StageReads(page, zone);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].first, text);
        EXPECT_TRUE(Debugged().rects.empty());
        EXPECT_TRUE(Debugged().log.empty());
        EXPECT_EQ(Debugged().asked + Debugged().waits, 0);
    }
    // A mark away from the field, or none, leaves the byte map undrawn.
    for (bool marks : {true, false}) {
        AztecDebug debug(true);
        Debugged().marks = marks;
        Debugged().marked = {int16_t(zone.right + 5), 0, int16_t(zone.right + 50), 40};
        const auto read = StageReads(page, zone);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(Counted(Debugged().log, "BYTE map"), 0u);
        EXPECT_EQ(Counted(Debugged().log, "Final Segmentation"), 1u);
        EXPECT_EQ(Debugged().asked, 1);
    }
}

} // namespace
