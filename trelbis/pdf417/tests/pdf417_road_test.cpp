// PDF417 symbols read from drawn pages through the line extractor and
// BAR_RecogField, and the module grid and codewords of the symbols on the
// way there.

#include "pdf417/pdf417_grid.h"
#include "pdf417/pdf417_grid_codewords.h"
#include "pdf417/pdf417_locate.h"
#include "pdf417/pdf417_road.h"
#include "pdf417/pdf417_table_places.h"
#include "pdf417/tests/pdf417_symbols.h"

#include <image/byte_rows.h>
#include <recognition/dump_file.h>
#include <recognition/line_fragments.h>
#include <recognition/recog_params.h>
#include <recognition/recog_stages.h>
#include <recognition/recog_state.h>
#include <support/bar_error_report.h>
#include <support/bar_library.h>

#include <trelbis/recog.h>

#include <barpages/bar_pages.h>
#include <baslo/baslo.h>
#include <engine_testing/scoped_env.h>
#include <engine_testing/scratch_dir.h>
#include <imagekit/imagekit.h>
#include <ostrel/ostrel.h>

#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kColumns = 16, kLevel = 6; // the engine's own print

// Modules of `module` pixels at 300 dpi.
barpages::PageSpec Spec(const std::string& payload, int dpi, double degrees = 0, int module = 4)
{
    barpages::PageSpec spec;
    spec.kind = barpages::Kind::Pdf417;
    spec.payload = payload;
    spec.dpi = dpi;
    spec.moduleMm = module * 25.4 / 300;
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
        home_.emplace("BASLO_HOME", (scratch.path() / "home").string());
        ResetPdf417Locator();
        init_par(TRELBIS_STRUCT_INI, 0);
        BarSetErrorCode(0);
    }
    void TearDown() override
    {
        home_.reset();
        ResetPdf417Locator();
        BarSetResolutionFactor(factor_); // the tests' pages start at 600 dpi too
    }
    engine_testing::ScratchDir scratch;
    std::optional<engine_testing::ScopedEnv> home_;
    const float factor_ = BarResolutionFactor();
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
    FreeByteRows(area.area.bottom - area.area.top + 1, &rows);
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

// What the PDF417 stage handed to BAR_RecogField, before the split.
struct Seen {
    bool read = false;
    std::string data;
    int32_t byteCount = 0;
};
Seen gSeen;

int RecordingStage(tagBarField* field, BarFragment* fragments, int32_t count, BarPdf417Decoded* decoded)
{
    const int located = Pdf417Stage(field, fragments, count, decoded);
    gSeen = Seen{};
    gSeen.read = located == 1 && decoded->read;
    if (gSeen.read) {
        gSeen.byteCount = decoded->byteCount;
        gSeen.data = decoded->byteCount > 0 ? std::string(decoded->data, size_t(decoded->byteCount)) : decoded->data;
    }
    return located;
}

constexpr BarRecogStages kRecording{BarFieldFragmentStage, RecordingStage, nullptr, nullptr};

class Pdf417RecogField : public Pdf417Road {
protected:
    void SetUp() override
    {
        Pdf417Road::SetUp();
        BarSetRecogStages(&kRecording);
    }
    void TearDown() override
    {
        BarSetRecogStages(nullptr);
        Pdf417Road::TearDown();
    }
};

struct Case {
    std::string payload;
    int dpi = 300;
    double degrees = 0;
    bool skewGiven = true;
    int damaged = 0; // data codewords spoiled, spread over the symbol
    int module = 4;  // pixels at 300 dpi
};

std::string CaseName(const Case& c)
{
    return std::to_string(c.payload.size()) + " bytes at " + std::to_string(c.dpi) + " dpi, " +
           std::to_string(c.degrees) + " degrees, skew " + (c.skewGiven ? "given" : "unknown") + ", " +
           std::to_string(c.damaged) + " damaged, modules of " + std::to_string(c.module) + " px";
}

// 255 Windows-1251 letters and "|", which the encoder puts in byte
// compaction: one binary piece.
std::string Letters()
{
    std::string s;
    for (int i = 0; i < 255; ++i)
        s += char(0xC0 + i % 64);
    return s + "|";
}

// Whether the encoder put the payload in byte compaction, which the
// decoder hands on by its length: its first data codeword latches to it.
bool ByteCompacted(const std::string& payload)
{
    const auto drawn = pdf417test::ReadZint(pdf417test::Draw(payload, kLevel, kColumns));
    const int first = drawn->record.matrix[0][2];
    return first == 901 || first == 924 || first == 913;
}

// The case's page, which an outside reader takes first.
barpages::Page CasePage(const Case& c)
{
    barpages::PageSpec spec = Spec(c.payload, c.dpi, c.degrees, c.module);
    if (c.damaged > 0) {
        const auto drawn = pdf417test::Draw(c.payload, kLevel, kColumns);
        const int codewords = drawn.s->rows * drawn.columns;
        // The length descriptor is taken as read: it stays whole.
        for (int i = 0; i < c.damaged; ++i)
            spec.damagedCodewords.push_back(1 + i * (codewords - 1) / c.damaged);
    }
    auto page = MakePage(spec);
    EXPECT_EQ(barpages::ZxingRead(page, barpages::Kind::Pdf417), c.payload);
    return page;
}

// The line extractor runs over the page, then BAR_RecogField takes the field.
int RecogOnPage(const barpages::Page& page, bool skewGiven, tagBarResult* result)
{
    StartPage(page.Dpi());
    tagBarField field = FieldOn(page, skewGiven);
    gSeen = Seen{};
    return WithFieldLines(&field, [&] { return BAR_RecogField(nullptr, &field, result); });
}

void ReadThroughRecogField(const Case& c)
{
    SCOPED_TRACE(CaseName(c));
    const auto page = CasePage(c);
    tagBarResult result{};
    ASSERT_EQ(RecogOnPage(page, c.skewGiven, &result), 1);
    ASSERT_TRUE(gSeen.read);
    EXPECT_EQ(gSeen.data, c.payload);
    // Byte-compacted data reaches the caller whole, a text its first piece.
    const bool binary = ByteCompacted(c.payload);
    EXPECT_EQ(gSeen.byteCount, binary ? int32_t(c.payload.size()) : 0);
    EXPECT_EQ(std::string(result.text), binary ? c.payload : c.payload.substr(0, c.payload.find('|')));
    // The caller gets the located symbol's rectangle.
    const tagRect16 box = page.truth().box;
    const int slack = 4 * c.dpi / 300 + (box.bottom - box.top) / 40;
    EXPECT_NEAR(result.rect.left, box.left, slack);
    EXPECT_NEAR(result.rect.top, box.top, slack);
    EXPECT_NEAR(result.rect.right, box.right, slack);
    EXPECT_NEAR(result.rect.bottom, box.bottom, slack);
}

TEST_F(Pdf417RecogField, TextPieces)
{
    // The encoder puts this short text in byte compaction: one binary piece,
    // "|" and all. The next it puts in text compaction: split at "|".
    EXPECT_TRUE(ByteCompacted("1|2|"));
    for (int dpi : {300, 600})
        ReadThroughRecogField({"1|2|", dpi});
    EXPECT_FALSE(ByteCompacted("PIECE ONE|PIECE TWO|"));
    ReadThroughRecogField({"PIECE ONE|PIECE TWO|", 300});
}

TEST_F(Pdf417RecogField, ByteCompactedLettersAt300Dpi)
{
    ReadThroughRecogField({Letters(), 300});
}

TEST_F(Pdf417RecogField, ByteCompactedLettersAt600Dpi)
{
    ReadThroughRecogField({Letters(), 600});
}

// A damaged codeword's inverted first and last modules are two sure errors
// of the grid; a symbol with as many as it has rows is taken for a grid
// that went wrong, though the check words could mend it.
TEST_F(Pdf417RecogField, DamagedCodewordsUpToTheGridsLimit)
{
    const Case within{Letters(), 300, 0, true, 10}; // 20 errors in 22 rows
    ReadThroughRecogField(within);

    const Case beyond{Letters(), 300, 0, true, 11};
    SCOPED_TRACE(CaseName(beyond));
    const auto page = CasePage(beyond);
    ASSERT_EQ(page.truth().rows, 22);
    tagBarResult result{};
    std::strcpy(result.text, "untouched");
    EXPECT_EQ(RecogOnPage(page, true, &result), 1);
    EXPECT_FALSE(gSeen.read);
    EXPECT_EQ(BAR_GetErrorCode(), -23);
    EXPECT_STREQ(result.text, "untouched");
}

TEST_F(Pdf417RecogField, TurnedOneDegreeWithTheSkewGiven)
{
    for (double degrees : {1.0, -1.0})
        ReadThroughRecogField({Letters(), 300, degrees, true});
}

TEST_F(Pdf417RecogField, TurnedOneDegreeWithTheSkewUnknown)
{
    for (double degrees : {1.0, -1.0})
        ReadThroughRecogField({Letters(), 300, degrees, false});
}

// The engine's own print (16 columns, level 6, rows of two 6-pixel
// modules) turned a little, the page's skew given. A short symbol's far end
// drops by more than 0.15 of its height at a degree; a turn also blurs the
// codeword lines against the bars' other edges, which at 600 dpi made this
// text's codeword period look like five modules.
TEST_F(Pdf417RecogField, EngineSymbolsTurnedWithTheSkewGiven)
{
    const std::string bytes = Letters().substr(0, 40); // 11 rows
    std::string text, upper;
    for (int i = 0; i < 100; ++i)
        text += char('0' + i * 7 % 75);
    for (int i = 0; i < 200; ++i)
        upper += char('A' + i % 26);
    const Case cases[] = {
        {bytes, 300, 0.3, true, 0, 6}, {bytes, 300, 1, true, 0, 6}, {bytes, 300, -1, true, 0, 6},
        {upper, 300, 1, true, 0, 6},   {bytes, 600, -1, true, 0, 6}, {text, 600, 1, true, 0, 6},
    };
    for (const Case& c : cases)
        ReadThroughRecogField(c);
}

// A short one of them (nine rows, bars 108 pixels tall at 300 dpi) turned
// a degree either way, its skew left to the line extractor, which measures
// it over those few rows within a 1/1024 radian.
TEST_F(Pdf417RecogField, ShortEngineSymbolsTurnedWithTheSkewLeftToTheExtractor)
{
    const Case cases[] = {
        {"12345|67890|", 300, 1, false, 0, 6}, {"12345|67890|", 300, -1, false, 0, 6},
        {"12345|67890|", 600, 1, false, 0, 6}, {"12345|67890|", 600, -1, false, 0, 6},
        {"12345|67890|", 300, 1, true, 0, 6},
    };
    for (const Case& c : cases)
        ReadThroughRecogField(c);
}

// A clean symbol made elsewhere (zxing-cpp's test samples, Apache License
// 2.0): 2-pixel modules, 6-pixel rows, one data column, seven pixels of
// white above it. Scaled to whole pixels, each taking the nearest one.
struct ScaledSample {
    DibInfo* grey = nullptr;
    DibInfo* blackWhite = nullptr;
    ScaledSample(const imagekit::Image& image, double scale, int border)
    {
        const int32_t width = int32_t(std::lround(image.width() * scale)) + 2 * border;
        const int32_t height = int32_t(std::lround(image.height() * scale)) + 2 * border;
        const int32_t ppm = int32_t(std::lround(300 / 0.0254));
        grey = DibCreate(width, -height, ppm, ppm, 8);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const int32_t sx = int32_t(std::floor((x - border) / scale));
                const int32_t sy = int32_t(std::floor((y - border) / scale));
                uint8_t level = 255;
                if (sx >= 0 && sy >= 0 && sx < image.width() && sy < image.height())
                    level = image.palette()[(image.row(sy)[size_t(sx) >> 3] >> (7 - (sx & 7))) & 1].red;
                grey->Bits()[size_t(y) * size_t(grey->BytesPerLine()) + size_t(x)] = level;
            }
        Binarize();
    }
    ~ScaledSample()
    {
        DibFree(grey);
        DibFree(blackWhite);
    }
    ScaledSample(const ScaledSample&) = delete;
    ScaledSample& operator=(const ScaledSample&) = delete;

    // Black where the grey level is at most the page's Otsu level.
    void Binarize()
    {
        const int32_t width = grey->Width(), height = grey->Height();
        tagRect32 zone{0, 0, width - 1, height - 1};
        int level = 127;
        ASSERT_TRUE(DibGetOtsuLevels(&level, grey, 2, &zone));
        blackWhite = DibCreate(grey, 1);
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* to = blackWhite->Bits() + size_t(y) * size_t(blackWhite->BytesPerLine());
            std::memset(to, 0, size_t(blackWhite->BytesPerLine()));
            for (int32_t x = 0; x < width; ++x)
                if (grey->Bits()[size_t(y) * size_t(grey->BytesPerLine()) + size_t(x)] > level)
                    to[x >> 3] = uint8_t(to[x >> 3] | 0x80 >> (x & 7));
        }
    }

    std::string ZxingText() const
    {
        const ZXing::ImageView view(grey->Bits(), grey->Width(), grey->Height(), ZXing::ImageFormat::Lum,
                                    grey->BytesPerLine());
        const ZXing::Result read =
            ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::PDF417));
        return std::string(read.bytes().begin(), read.bytes().end());
    }
};

// Its codeword period is looked for about the module its start and stop
// show: over the whole range of modules, three periods of the largest would
// not fit in a symbol this narrow until it is scaled twice. Ten pixels of
// page above and below are needed around the symbol: at its own size it is
// given a border.
TEST_F(Pdf417RecogField, NarrowSymbolMadeElsewhere)
{
    const auto image = imagekit::loadImage(PDF417_SAMPLES "/pdf417-03.png");
    ASSERT_TRUE(image);
    std::ifstream truth(PDF417_SAMPLES "/pdf417-03.txt");
    const std::string expected((std::istreambuf_iterator<char>(truth)), std::istreambuf_iterator<char>());
    ASSERT_EQ(expected, "ActiveBarcode");
    const std::pair<double, int> scales[] = {{1.0, 10}, {1.5, 0}, {1.75, 0}, {2.0, 0}};
    for (const auto& [scale, border] : scales) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const ScaledSample page(*image, scale, border);
        ASSERT_EQ(page.ZxingText(), expected);
        StartPage(300);
        tagBarField field{};
        std::strcpy(field.name, "PDF417");
        field.zone = {0, 0, int16_t(page.grey->Width() - 1), int16_t(page.grey->Height() - 1)};
        field.greyImage = page.grey;
        field.bwImage = page.blackWhite;
        tagBarResult result{};
        gSeen = Seen{};
        ASSERT_EQ(WithFieldLines(&field, [&] { return BAR_RecogField(nullptr, &field, &result); }), 1);
        ASSERT_TRUE(gSeen.read);
        EXPECT_EQ(gSeen.data, expected);
        EXPECT_STREQ(result.text, expected.c_str());
    }
}

// Without a home folder and without the pattern table anywhere, the field
// fails with its own code rather than read nothing and succeed, and the
// console names the files looked for.
TEST_F(Pdf417RecogField, NoHomeAndNoTableIsAFailureThatNamesTheFile)
{
    const auto page = CasePage({"1|2|", 300});
    const engine_testing::ScopedEnv noHome("BASLO_HOME", (scratch.path() / "nowhere").string());
    ASSERT_EQ(basloGetHomeDirectory(), nullptr);
    BarSetLibraryFolder(scratch.path().c_str());
    SetPdf417BuiltTable("");
    ResetPdf417Locator();
    std::vector<std::string> console;
    basloSetConsoleHandler([](const char* line, void* lines) { static_cast<std::vector<std::string>*>(lines)->push_back(line); },
                           &console, BASLO_CONSOLE_HANDLER_ONLY);
    tagBarResult result{};
    const int recognised = RecogOnPage(page, true, &result);
    basloSetConsoleHandler(nullptr, nullptr, 0);
    BarSetLibraryFolder(nullptr);
    SetPdf417BuiltTable(nullptr);
    EXPECT_EQ(recognised, 0);
    EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_NO_TABLE);
    const std::string named = (scratch.path() / "fixbin" / "LookTbl0.417").string();
    EXPECT_EQ(std::count_if(console.begin(), console.end(), [&](const std::string& line) { return line.ends_with(named); }), 1);
    // With the build's table the same field reads.
    ResetPdf417Locator();
    EXPECT_EQ(RecogOnPage(page, true, &result), 1) << BAR_GetErrorCode() << " " << BarErrorText();
    EXPECT_STREQ(result.text, "1|2|");
}

void Quiet(const char*, ...) {}
void QuietRect(const tagRect16*, int, uint32_t, int, SkarboTreeNode*) {}
void QuietNode(SkarboTreeNode*) {}

// The entry as the dump beside the page image shows it: code 7 and the
// located rectangle.
TEST_F(Pdf417RecogField, TheEntryHoldsItsCodeAndRectangle)
{
    SkarboServices services{};
    services.log = Quiet;
    services.drawRect = QuietRect;
    services.wait = QuietNode;
    services.nodeActive = QuietNode;
    SkarboTreeNode parent{};
    BAR_RegisterSkarboTree(&parent, &services);
    BarRecogRoot()->state = 1;
    BarResetDumpNames();
    const auto page = CasePage({"1|2|", 300});
    StartPage(300);
    tagBarField field = FieldOn(page, true);
    const std::string image = (scratch.path() / "scan.tif").string();
    field.imagePath = image.c_str();
    tagBarResult result{};
    const int recognised = WithFieldLines(&field, [&] { return BAR_RecogField(nullptr, &field, &result); });
    BAR_RegisterSkarboTree(nullptr, nullptr);
    ASSERT_EQ(recognised, 1);
    std::ifstream dump(scratch.path() / "scan_0.txt");
    std::stringstream text;
    text << dump.rdbuf();
    const tagRect16& r = result.rect;
    // The dump gives left, right, top, bottom.
    EXPECT_EQ(text.str(), "bar#0=1|2|\nType=7\nRect=" + std::to_string(r.left) + " " + std::to_string(r.right) + " " +
                              std::to_string(r.top) + " " + std::to_string(r.bottom) + "\n\n");
    EXPECT_GT(r.right - r.left, 300);
}

} // namespace
