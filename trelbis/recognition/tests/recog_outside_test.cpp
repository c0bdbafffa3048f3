// The outside recognizer: libQuillan.so over zxing-cpp reading pages that
// zint, the engine's encoder and others drew, and fakes that fail on purpose.

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zint.h>

#include <ZXing/ReadBarcode.h>
#include <ZXing/ZXVersion.h>
#include <common/cp1251.h>
#include <engine_testing/scratch_dir.h>
#include <imagekit/imagekit.h>
#include <trelbis/bar_prn.h>
#include <trelbis/recog.h>
#include <win/global_memory.h>

#include "image/dib_reader.h"
#include "recognition/outside_recognizer.h"
#include "recognition/recog_params.h"
#include "recognition/recog_state.h"
#include "recognition/tests/outside/fake_quillan_state.h"
#include "support/bar_error_report.h"
#include "support/bar_library.h"
#include "tests/engine_print_record.h"
#include "tests/grey_image.h"
#include "tests/recog_test_support.h"

namespace {

using namespace recog_testing;
using engine_testing::ScratchDir;

// ---- Pages drawn by zint, or of images made elsewhere ---------------------

struct Drawn {
    imagekit::Image image;
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1; // the dark pixels' box
};

void FindDark(Drawn& drawn, int x0, int y0, int width, int height)
{
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
            if (drawn.image.row(y)[3 * x] < 128) {
                drawn.left = std::min(drawn.left, x);
                drawn.right = std::max(drawn.right, x);
                drawn.top = std::min(drawn.top, y);
                drawn.bottom = std::max(drawn.bottom, y);
            }
}

struct Bitmap {
    int width, height;
    std::vector<uint8_t> rgb;
};

// zint's drawing of a symbol of segments, each an ECI (0 for none) and the
// bytes of its character set, with a quiet zone around it.
Bitmap Encode(int symbology, const std::vector<std::pair<int, std::string>>& segments, bool binary)
{
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    symbol->symbology = symbology;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 10;
    symbol->whitespace_height = 10;
    symbol->scale = 1.5f;
    if (binary)
        symbol->input_mode = DATA_MODE;
    std::vector<zint_seg> segs;
    for (const auto& [eci, bytes] : segments)
        segs.push_back({reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())), int(bytes.size()), eci});
    int encoded = ZBarcode_Encode_Segs(symbol.get(), segs.data(), int(segs.size()));
    if (encoded < ZINT_ERROR)
        encoded = ZBarcode_Buffer(symbol.get(), 0);
    EXPECT_LT(encoded, ZINT_ERROR) << symbol->errtxt;
    const size_t bytes = static_cast<size_t>(symbol->bitmap_width) * symbol->bitmap_height * 3;
    return {symbol->bitmap_width, symbol->bitmap_height, std::vector<uint8_t>(symbol->bitmap, symbol->bitmap + bytes)};
}

enum class Resample { Nearest, Linear };

// The level of a grey image at a point between pixel centres: the nearest
// pixel's, or the four nearest blended by their distances.
uint8_t LevelAt(const grey_testing::Grey& grey, double x, double y, Resample resample)
{
    const auto at = [&](int px, int py) {
        px = std::clamp(px, 0, grey.width - 1);
        py = std::clamp(py, 0, grey.height - 1);
        return double(grey.pixels[size_t(py) * size_t(grey.width) + size_t(px)]);
    };
    if (resample == Resample::Nearest)
        return uint8_t(at(int(std::floor(x)), int(std::floor(y))));
    const double cx = x - 0.5, cy = y - 0.5;
    const int x0 = int(std::floor(cx)), y0 = int(std::floor(cy));
    const double fx = cx - x0, fy = cy - y0;
    const double top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
    const double bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
    return uint8_t(std::lround(top * (1 - fy) + bottom * fy));
}

// A grey image scaled by a factor, with a white margin.
Bitmap Scaled(const grey_testing::Grey& grey, double factor, int margin, Resample resample = Resample::Nearest)
{
    const int width = int(std::lround(grey.width * factor)), height = int(std::lround(grey.height * factor));
    Bitmap bitmap{width + 2 * margin, height + 2 * margin, {}};
    bitmap.rgb.assign(size_t(bitmap.width) * size_t(bitmap.height) * 3, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double sx = resample == Resample::Nearest ? x / factor : (x + 0.5) / factor;
            const double sy = resample == Resample::Nearest ? y / factor : (y + 0.5) / factor;
            const uint8_t level = LevelAt(grey, sx, sy, resample);
            const size_t at = (size_t(y + margin) * size_t(bitmap.width) + size_t(x + margin)) * 3;
            std::fill_n(bitmap.rgb.begin() + ptrdiff_t(at), 3, level);
        }
    return bitmap;
}

// Bitmaps one below the other on a white 24-bit page. The box is that of
// the first.
Drawn Stack(const std::vector<Bitmap>& bitmaps)
{
    int width = 0, height = 0;
    for (const Bitmap& bitmap : bitmaps) {
        width = std::max(width, bitmap.width);
        height += bitmap.height;
    }
    Drawn drawn;
    drawn.image = imagekit::Image::create(width, height, 24).value();
    drawn.image.setResolution(300, 300);
    for (int y = 0; y < height; ++y)
        std::fill(drawn.image.row(y).begin(), drawn.image.row(y).end(), uint8_t{255});
    int top = 0;
    for (const Bitmap& bitmap : bitmaps) {
        for (int y = 0; y < bitmap.height; ++y)
            for (int x = 0; x < bitmap.width; ++x) {
                const uint8_t* rgb = &bitmap.rgb[(static_cast<size_t>(y) * bitmap.width + x) * 3];
                uint8_t* bgr = &drawn.image.row(top + y)[3 * x];
                bgr[0] = rgb[2];
                bgr[1] = rgb[1];
                bgr[2] = rgb[0];
            }
        if (top == 0)
            FindDark(drawn, 0, 0, bitmap.width, bitmap.height);
        top += bitmap.height;
    }
    return drawn;
}

// Symbols drawn by zint one below the other, each of one segment.
Drawn DrawSymbols(const std::vector<std::pair<int, std::string>>& symbols, bool binary = false)
{
    std::vector<Bitmap> bitmaps;
    for (const auto& [symbology, data] : symbols)
        bitmaps.push_back(Encode(symbology, {{0, data}}, binary));
    return Stack(bitmaps);
}

std::string SaveBmp(const ScratchDir& dir, const std::string& name, const Drawn& drawn)
{
    const std::string path = dir.file(name);
    EXPECT_TRUE(imagekit::saveImage(path, drawn.image, imagekit::format::Bmp).ok());
    return path;
}

tagBarField Field(const char* name, const char* imagePath)
{
    tagBarField field{};
    std::strncpy(field.name, name, sizeof field.name - 1);
    field.imagePath = imagePath;
    return field;
}

tagBarResult Untouched()
{
    tagBarResult result;
    std::memset(&result, 'Z', sizeof result);
    return result;
}

bool IsUntouched(const tagBarResult& result)
{
    const tagBarResult marks = Untouched();
    return std::memcmp(&result, &marks, sizeof result) == 0;
}

// The library started on a folder.
class Started {
public:
    explicit Started(const char* folder)
    {
        BarSetLibraryFolder(folder);
        BarSetErrorCode(0);
        result = BAR_Init();
    }
    ~Started()
    {
        BAR_RegisterSkarboTree(nullptr, nullptr);
        BAR_Done();
        BarSetLibraryFolder(nullptr);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    int result;
};

// ---- libQuillan.so ------------------------------------------------------

TEST(RecogOutside, ACode128PageReadsThroughTheOutsideRecognizer)
{
    ScratchDir dir;
    const Drawn drawn = DrawSymbols({{BARCODE_CODE128, "Abc123"}});
    const std::string page = SaveBmp(dir, "page.bmp", drawn);
    const Started started(QUILLAN_FOLDER);
    ASSERT_EQ(started.result, 1);
    ASSERT_TRUE(BarOutsideLoaded());

    tagBarField field = Field("code128", page.c_str());
    tagBarResult result = Untouched();
    ASSERT_EQ(BAR_RecogField(nullptr, &field, &result), 1);
    EXPECT_STREQ(result.text, "Abc123");
    // zxing-cpp places a linear symbol from its first bar to its last, on
    // the lines it scanned.
    EXPECT_NEAR(result.rect.left, drawn.left, 2);
    EXPECT_NEAR(result.rect.right, drawn.right, 2);
    EXPECT_GE(result.rect.top, drawn.top);
    EXPECT_LE(result.rect.bottom, drawn.bottom);
    EXPECT_LE(result.rect.top, result.rect.bottom);

    auto list = std::make_unique<tagBarResultList>();
    field.code = BAR_CODE128;
    ASSERT_EQ(BarOutsideRead(field, list.get()), 0);
    ASSERT_EQ(list->count, 1);
    EXPECT_EQ(list->entries[0].code, BAR_CODE128);
    EXPECT_EQ(list->entries[0].pieceCount, 1);
    EXPECT_EQ(list->entries[0].pieceBytes[0], 0);
}

TEST(RecogOutside, TheFieldsSymbologyChoosesWhatIsRead)
{
    ScratchDir dir;
    const std::string page = SaveBmp(dir, "page.bmp",
                                     DrawSymbols({{BARCODE_CODE128, "C128|two"},
                                                  {BARCODE_EANX, "4006381333931"},
                                                  {BARCODE_CODE39, "CODE39"},
                                                  {BARCODE_CODABAR, "A123456B"}}));
    const Started started(QUILLAN_FOLDER);
    ASSERT_EQ(started.result, 1);
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, std::string>> read; // code and piece 1 of each symbol, any order
    };
    const Case cases[] = {
        {"CODE128", {{4, "C128"}}},
        {"EAN", {{2, "4006381333931"}}},
        {"CODE39", {{3, "CODE39"}}},
        {"CODABAR", {{1, "A123456B"}}},
        {"ANYTHING", {{1, "A123456B"}, {2, "4006381333931"}, {3, "CODE39"}, {4, "C128"}}},
        {"IND2OF5", {}},
        {"I2OF5", {}},
        {"PDF417", {}},
        {"AZTEC", {}},
    };
    for (const Case& c : cases) {
        tagBarField field = Field(c.name, page.c_str());
        tagBarResult result = Untouched();
        ASSERT_EQ(BAR_RecogField(nullptr, &field, &result), 1) << c.name;
        auto list = std::make_unique<tagBarResultList>();
        ASSERT_EQ(BarOutsideRead(field, list.get()), 0) << c.name;
        std::vector<std::pair<int32_t, std::string>> read;
        for (int i = 0; i < list->count; ++i)
            read.emplace_back(list->entries[i].code, list->entries[i].pieces[0]);
        std::sort(read.begin(), read.end());
        EXPECT_EQ(read, c.read) << c.name;
        if (c.read.empty()) {
            EXPECT_TRUE(IsUntouched(result)) << c.name;
        }
    }
    // A text with '|' comes in pieces; the caller gets the first.
    tagBarField field = Field("CODE128", page.c_str());
    auto list = std::make_unique<tagBarResultList>();
    field.code = BAR_CODE128;
    ASSERT_EQ(BarOutsideRead(field, list.get()), 0);
    ASSERT_EQ(list->entries[0].pieceCount, 2);
    EXPECT_STREQ(list->entries[0].pieces[1], "two");
}

TEST(RecogOutside, ABinaryPdf417IsOnePieceWithItsByteCount)
{
    std::string payload;
    for (int i = 1; i <= 256; ++i)
        payload += static_cast<char>(i & 0xFF); // every byte value, the zero last
    ScratchDir dir;
    const std::string page = SaveBmp(dir, "pdf.bmp", DrawSymbols({{BARCODE_PDF417, payload}}, true));
    const Started started(QUILLAN_FOLDER);
    ASSERT_EQ(started.result, 1);

    tagBarField field = Field("PDF417", page.c_str());
    tagBarResult result = Untouched();
    ASSERT_EQ(BAR_RecogField(nullptr, &field, &result), 1);
    EXPECT_EQ(std::string(result.text), payload.substr(0, 255)); // to its first zero byte

    auto list = std::make_unique<tagBarResultList>();
    ASSERT_EQ(BarOutsideRead(field, list.get()), 0);
    ASSERT_EQ(list->count, 1);
    const tagBarResultEntry& entry = list->entries[0];
    EXPECT_EQ(entry.code, BAR_PDF417);
    ASSERT_EQ(entry.pieceCount, 1);
    ASSERT_EQ(entry.pieceBytes[0], 256);
    EXPECT_EQ(std::string(entry.pieces[0], 256), payload);
}

// ---- Texts in the engine's character set ---------------------------------

// zxing-cpp's reading of the page, the oracle of what a symbol holds.
ZXing::Result ZxingReading(const Drawn& drawn)
{
    const int width = drawn.image.width(), height = drawn.image.height();
    std::vector<uint8_t> grey(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grey[size_t(y) * size_t(width) + size_t(x)] = drawn.image.row(y)[3 * x + 1];
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    return ZXing::ReadBarcode({grey.data(), width, height, ZXing::ImageFormat::Lum}, hints);
}

// The pieces of the list's only entry, joined by '|' again.
std::string EntryText(const tagBarResultEntry& entry)
{
    std::string text;
    for (int k = 0; k < entry.pieceCount; ++k)
        text += (k ? "|" : "") + std::string(entry.pieces[k]);
    return text;
}

// What the outside recognizer gives a field of the page: the entry's text
// (empty when it failed) and the call's result and error code.
struct OutsideReading {
    int recognised;
    int16_t error;
    std::string text;
    int32_t firstPieceBytes = 0;
    std::string callerText = {}; // what BAR_RecogField gave the caller
};

OutsideReading ReadOutside(const char* name, const std::string& page)
{
    tagBarField field = Field(name, page.c_str());
    tagBarResult result = Untouched();
    BarSetErrorCode(0);
    OutsideReading reading{BAR_RecogField(nullptr, &field, &result), BAR_GetErrorCode(), {}};
    if (reading.recognised == 0) {
        EXPECT_TRUE(IsUntouched(result));
        return reading;
    }
    auto list = std::make_unique<tagBarResultList>();
    EXPECT_EQ(BarOutsideRead(field, list.get()), 0);
    EXPECT_EQ(list->count, 1);
    if (list->count > 0) {
        reading.text = EntryText(list->entries[0]);
        reading.firstPieceBytes = list->entries[0].pieceBytes[0];
        EXPECT_STREQ(result.text, list->entries[0].pieces[0]);
        reading.callerText = result.text;
    }
    return reading;
}

// A symbol either gives its text in Windows-1251, the engine's own, or is
// not read, the field failing with the reason: with ECIs each segment is
// taken from the character set it names; without, PDF417 carries the
// engine's bytes, and Aztec and the linear codes ISO 8859-1 (Code 128's
// FNC 4).
// zxing-cpp's reading in Unicode is the oracle of each text.
TEST(RecogOutside, TextsAreWindows1251OrTheSymbolIsRefused)
{
    using Segments = std::vector<std::pair<int, std::string>>;
    struct Case {
        const char* field;
        int symbology;
        Segments segments;
        int16_t refusal;
    };
    // "Привет, Ёж" in UTF-8
    const std::string kUtf8Cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\x81\xD0\xB6";
    const Case cases[] = {
        // Windows-1251 "Щука Ёж" without an ECI: ISO 8859-1 "Ùóêà ¨æ"
        {"AZTEC", BARCODE_AZTEC, {{0, "\xD9\xF3\xEA\xE0 \xA8\xE6"}}, BAR_ERR_CHARACTER},
        {"PDF417", BARCODE_PDF417, {{26, kUtf8Cyrillic}}, 0},
        // ISO 8859-5: "Елка №5 Ёё§"
        {"PDF417", BARCODE_PDF417, {{7, "\xB5\xDB\xDA\xD0 \xF0" "5 \xA1\xF1\xFD"}}, 0},
        {"PDF417", BARCODE_PDF417, {{0, "AB"}, {26, kUtf8Cyrillic}, {22, "\xDF"}}, 0},
        {"AZTEC", BARCODE_AZTEC, {{26, kUtf8Cyrillic}}, 0},
        {"PDF417", BARCODE_PDF417, {{3, "caf\xE9"}}, BAR_ERR_CHARACTER},
        {"AZTEC", BARCODE_AZTEC, {{26, "\xCE\xB1\xCE\xB2"}}, BAR_ERR_CHARACTER}, // Greek in UTF-8
        {"PDF417", BARCODE_PDF417, {{20, "\x83\x65"}}, BAR_ERR_CHARSET},        // Shift JIS
        {"AZTEC", BARCODE_AZTEC, {{9, "\xE1"}}, BAR_ERR_CHARSET},               // ISO 8859-7
        {"CODE128", BARCODE_CODE128, {{0, "\xA7" "12\xB0"}}, 0},                // "§12°" by FNC 4
        {"CODE128", BARCODE_CODE128, {{0, "a\x01" "b|c"}}, 0},                  // a control of set A
        {"CODE128", BARCODE_CODE128, {{0, "\xF3\xF3" "12"}}, BAR_ERR_CHARACTER}, // "óó12"
    };
    ScratchDir dir;
    const Started started(QUILLAN_FOLDER);
    ASSERT_EQ(started.result, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.segments));
        const Drawn drawn = Stack({Encode(c.symbology, c.segments, true)});
        const ZXing::Result oracle = ZxingReading(drawn);
        ASSERT_TRUE(oracle.isValid());
        // zxing-cpp turns segments into Unicode by their ECIs; without one
        // it guesses, so its bytes are taken in the symbology's own set.
        const std::string bytes(oracle.bytes().begin(), oracle.bytes().end());
        std::string unicode = oracle.text();
        if (!oracle.hasECI()) {
            ASSERT_EQ(bytes, c.segments[0].second);
            unicode = c.symbology == BARCODE_PDF417 ? common::cp1251ToUtf8(bytes) : Latin1ToUtf8(bytes);
        }
        const common::Cp1251Text engine = common::utf8ToCp1251(unicode);
        ASSERT_EQ(engine.ok(), c.refusal == 0) << "the oracle's text against Windows-1251";
        const std::string& expected = engine.bytes;
        const OutsideReading reading = ReadOutside(c.field, SaveBmp(dir, "page.bmp", drawn));
        if (c.refusal != 0) {
            EXPECT_EQ(reading.recognised, 0);
            EXPECT_EQ(reading.error, c.refusal);
            continue;
        }
        ASSERT_EQ(reading.recognised, 1);
        EXPECT_EQ(reading.text, expected);
        // PDF417 carries a byte of 0x80 or above only in byte compaction:
        // binary data, its byte count that of the engine's text.
        const bool binary = c.symbology == BARCODE_PDF417 && std::ranges::any_of(c.segments, [](const auto& segment) {
                                return std::ranges::any_of(segment.second, [](char b) { return b & 0x80; });
                            });
        EXPECT_EQ(reading.firstPieceBytes, binary ? int32_t(expected.size()) : 0);
    }
}

// Only the symbols refused are left out: a field with another reads it.
TEST(RecogOutside, ARefusedSymbolLeavesTheOthersRead)
{
    ScratchDir dir;
    const std::string page = SaveBmp(dir, "page.bmp",
                                     Stack({Encode(BARCODE_CODE128, {{0, "caf\xE9"}}, true),
                                            Encode(BARCODE_EANX, {{0, "4006381333931"}}, false)}));
    const Started started(QUILLAN_FOLDER);
    ASSERT_EQ(started.result, 1);
    const OutsideReading reading = ReadOutside("ANYTHING", page);
    EXPECT_EQ(reading.recognised, 1);
    EXPECT_EQ(reading.error, 0);
    EXPECT_EQ(reading.text, "4006381333931");
}

// Symbols of the field's kind that hold different texts give the field
// none of them: one may be a ghost read from the other's bars, and the page
// does not tell which is the field's. A text refused counts; EAN-8 and
// EAN-13 are one kind; a symbol of another kind does not count.
TEST(RecogOutside, DifferentTextsOfTheFieldsKindRefuseTheField)
{
    const Bitmap abc = Encode(BARCODE_CODE128, {{0, "Abc123"}}, false);
    const Bitmap ean13 = Encode(BARCODE_EANX, {{0, "4006381333931"}}, false);
    struct Case {
        const char* field;
        std::vector<Bitmap> symbols;
        const char* text; // nullptr: refused
    };
    const Case cases[] = {
        {"CODE128", {abc, Encode(BARCODE_CODE128, {{0, "Abc124"}}, false)}, nullptr},
        {"CODE128", {Encode(BARCODE_CODE128, {{0, "caf\xE9"}}, true), abc}, nullptr},
        {"EAN", {ean13, Encode(BARCODE_EANX, {{0, "9638507"}}, false)}, nullptr},
        {"CODE128", {abc, ean13}, "Abc123"},
        {"EAN", {abc, ean13}, "4006381333931"},
        {"CODE128", {abc, abc}, "Abc123"}, // one text twice, near each other
    };
    ScratchDir dir;
    const Started started(QUILLAN_FOLDER);
    ASSERT_EQ(started.result, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + (c.text ? c.text : "refused"));
        const OutsideReading reading = ReadOutside(c.field, SaveBmp(dir, "page.bmp", Stack(c.symbols)));
        if (!c.text) {
            EXPECT_EQ(reading.recognised, 0);
            EXPECT_EQ(reading.error, BAR_ERR_SEVERAL_TEXTS);
        } else {
            EXPECT_EQ(reading.recognised, 1);
            EXPECT_EQ(reading.text, c.text);
        }
    }
}

// zxing-cpp 1.4 ends its process (a failed assertion) on a page with two
// symbols of one text farther apart than half their length. It reads in a
// process of its own: that field fails with BAR_ERR_READER_STOPPED, and the
// caller's process reads on, the next such page too.
TEST(RecogOutside, TheReaderStoppingOnAPageFailsOnlyThatField)
{
    const Bitmap twice = Encode(BARCODE_CODE128, {{0, "Twice"}}, false);
    const Bitmap gap{twice.width, twice.width, std::vector<uint8_t>(size_t(twice.width) * size_t(twice.width) * 3, 255)};
    ScratchDir dir;
    const std::string apart = SaveBmp(dir, "apart.bmp", Stack({twice, gap, twice}));
    const std::string once = SaveBmp(dir, "once.bmp", Stack({Encode(BARCODE_CODE128, {{0, "Once"}}, false)}));
    const Started started(QUILLAN_FOLDER);
    ASSERT_EQ(started.result, 1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        tagBarField field = Field("CODE128", apart.c_str());
        tagBarResult result = Untouched();
        BarSetErrorCode(0);
        const int recognised = BAR_RecogField(nullptr, &field, &result);
#if ZXING_VERSION_MAJOR == 1 && ZXING_VERSION_MINOR == 4
        EXPECT_EQ(recognised, 0);
        EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_READER_STOPPED);
        EXPECT_TRUE(IsUntouched(result));
#else
        EXPECT_EQ(recognised, 1);
        EXPECT_STREQ(result.text, "Twice");
#endif
        const OutsideReading next = ReadOutside("CODE128", once);
        EXPECT_EQ(next.recognised, 1);
        EXPECT_EQ(next.text, "Once");
    }
}

// The engine's printed symbol of a sheet's values, as the printing library
// builds it for a 300-dpi printer, as a grey image.
grey_testing::Grey PrintedSymbol(const ScratchDir& dir, const std::string& values)
{
    WriteText(dir.file("values.txt"), values);
    tagPdf417CoderParm parm = EnginePrintRecord(dir.file("values.txt"));
    DibInfo* dib = nullptr;
    EXPECT_EQ(BAR_PRN_BuildPdf417_DIB(&parm, &dib), 1);
    if (!dib)
        return {};
    const DibHolder holder(dib);
    IntArray palette;
    EXPECT_TRUE(holder.Palette(palette));
    grey_testing::Grey grey{holder.Width(), holder.Height(), {}};
    for (int y = 0; y < grey.height; ++y) {
        const uint8_t* line = holder.Line(holder.TopDown() ? y : grey.height - 1 - y);
        for (int x = 0; x < grey.width; ++x)
            grey.pixels.push_back(uint8_t(palette.values[(line[x >> 3] >> (7 - (x & 7))) & 1] & 0xFF));
    }
    HGLOBAL block = GlobalHandle(dib);
    GlobalUnlock(block);
    GlobalFree(block);
    return grey;
}

// The engine's printed symbol: its values in Windows-1251, without an ECI,
// come back as they went in, and the caller's text holds all of them: a
// value with a letter is data the encoder put in byte compaction (a lone
// letter among ASCII behind a byte shift), which the outside recognizer
// hands on whole. Values of ASCII alone it cannot tell from a text: the
// caller gets their first piece.
TEST(RecogOutside, TheEnginesPrintedSymbolReadsAsItsValues)
{
    std::string sheet; // as much as a sheet carries: 255 characters
    while (sheet.size() < 255)
        sheet += common::utf8ToCp1251("Иванова Мария Петровна|12.03.1985|ж|г. Москва, ул. Льва Толстого, д. 16|").bytes;
    sheet.resize(255);
    struct Case {
        std::string values;
        bool whole;
    };
    const Case cases[] = {
        {common::utf8ToCp1251("Иванов|Пётр|Ёлкино, ул. Льва Толстого, 12").bytes, true},
        {sheet, true},
        {common::utf8ToCp1251("|ИВАНОВ|ПЁТР|").bytes, true},
        {common::utf8ToCp1251("12.03.2000|Я|1234567|ABC").bytes, true},
        {"12.03.2000|45 06 123456|1", false},
    };
    ScratchDir dir;
    const Started started(QUILLAN_FOLDER);
    ASSERT_EQ(started.result, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(common::cp1251ToUtf8(c.values));
        const Drawn drawn = Stack({Scaled(PrintedSymbol(dir, c.values), 1, 40)});
        const ZXing::Result oracle = ZxingReading(drawn);
        ASSERT_TRUE(oracle.isValid());
        EXPECT_EQ(std::string(oracle.bytes().begin(), oracle.bytes().end()), c.values);
        const OutsideReading reading = ReadOutside("PDF417", SaveBmp(dir, "sheet.bmp", drawn));
        ASSERT_EQ(reading.recognised, 1);
        EXPECT_EQ(reading.text, c.values);
        EXPECT_EQ(reading.callerText, c.whole ? c.values : c.values.substr(0, c.values.find('|')));
        EXPECT_EQ(reading.firstPieceBytes, c.whole ? int32_t(c.values.size()) : 0);
    }
}

// An image made elsewhere (tests/data/outside) and the text it carries.
struct OutsideSample {
    grey_testing::Grey grey;
    std::string text; // UTF-8
};

OutsideSample LoadSample(const std::string& name)
{
    const std::string folder = std::string(TRELBIS_TEST_DATA) + "/outside/";
    return {grey_testing::LoadGrey(folder + name + ".png"), ReadText(folder + name + ".txt")};
}

// Images made elsewhere, at their size and scaled four times: the PDF417
// of mixed ECIs names a character set of Chinese after "AB"; the Code 128
// carries "ó" by FNC 4.
TEST(RecogOutside, OutsideImagesReadRightOrRefused)
{
    struct Sample {
        const char* name;
        const char* field;
        int16_t refusal;
    };
    const Sample samples[] = {
        {"pdf417-03", "PDF417", 0},
        {"pdf417-mixed-ecis", "PDF417", BAR_ERR_CHARSET},
        {"code128-fnc4", "CODE128", BAR_ERR_CHARACTER},
    };
    ScratchDir dir;
    const Started started(QUILLAN_FOLDER);
    ASSERT_EQ(started.result, 1);
    for (const Sample& s : samples) {
        const auto [grey, utf8] = LoadSample(s.name);
        for (int factor : {1, 4}) {
            SCOPED_TRACE(std::string(s.name) + " scaled " + std::to_string(factor));
            const Drawn drawn = Stack({Scaled(grey, factor, 20)});
            ASSERT_EQ(ZxingReading(drawn).text(), utf8) << "the oracle";
            const OutsideReading reading = ReadOutside(s.field, SaveBmp(dir, "page.bmp", drawn));
            if (s.refusal != 0) {
                EXPECT_EQ(reading.recognised, 0);
                EXPECT_EQ(reading.error, s.refusal);
            } else {
                EXPECT_EQ(reading.recognised, 1);
                EXPECT_EQ(reading.text, common::utf8ToCp1251(utf8).bytes);
            }
        }
    }
}

// Sample pages made elsewhere, as they are and at modules of 4 and 6
// pixels (the photo also enlarged twice), each pixel taken from the nearest one or blended from
// four, read one after another in this process: the Code 128 page ended it
// as it is, the EAN-13 photo gave a ghost's text. Each gives its text or
// nothing (refused for a ghost at most), never another text; the clean Code
// 128 reads at every size, the photo as it is.
TEST(RecogOutside, SamplePagesGiveTheirTextOrNothing)
{
    struct Sample {
        const char* name;
        const char* field;
        double modulePixels; // as it is
        bool readsAtEverySize;
        std::vector<double> moreFactors;
    };
    const Sample samples[] = {
        {"quillan-code128-4", "CODE128", 1179.0 / 68, true, {}}, // 68 modules from the first bar to the last
        {"quillan-ean13-3-27", "EAN", 149.0 / 95, false, {2}},
    };
    ScratchDir dir;
    const Started started(QUILLAN_FOLDER);
    ASSERT_EQ(started.result, 1);
    for (const Sample& s : samples) {
        const auto [grey, text] = LoadSample(s.name);
        ASSERT_EQ(ZxingReading(Stack({Scaled(grey, 1, 20)})).text(), text) << "the oracle";
        std::vector<double> factors{1, 4 / s.modulePixels, 6 / s.modulePixels};
        factors.insert(factors.end(), s.moreFactors.begin(), s.moreFactors.end());
        for (const double factor : factors)
            for (const Resample resample : {Resample::Nearest, Resample::Linear}) {
                if (factor == 1 && resample == Resample::Linear)
                    continue; // the same pixels
                SCOPED_TRACE(std::string(s.name) + " scaled " + std::to_string(factor) +
                             (resample == Resample::Linear ? " blended" : " nearest"));
                const std::string page = SaveBmp(dir, "page.bmp", Stack({Scaled(grey, factor, 20, resample)}));
                tagBarField field = Field(s.field, page.c_str());
                tagBarResult result = Untouched();
                BarSetErrorCode(0);
                if (BAR_RecogField(nullptr, &field, &result) == 0) {
                    EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_SEVERAL_TEXTS);
                    EXPECT_FALSE(s.readsAtEverySize || factor == 1);
                } else if (IsUntouched(result)) {
                    EXPECT_FALSE(s.readsAtEverySize || factor == 1) << "not read";
                } else {
                    EXPECT_EQ(result.text, text);
                }
            }
    }
}

TEST(RecogOutside, AnImageThatCannotBeReadFailsTheField)
{
    ScratchDir dir;
    WriteText(dir.file("junk.bmp"), "BM not a bitmap");
    const Started started(QUILLAN_FOLDER);
    ASSERT_EQ(started.result, 1);
    struct Case {
        const char* path;
        int16_t error;
    };
    const std::string junk = dir.file("junk.bmp");
    const std::string missing = dir.file("missing.bmp");
    for (const Case& c : {Case{junk.c_str(), -2}, Case{missing.c_str(), -2}, Case{nullptr, -1}}) {
        tagBarField field = Field("CODE128", c.path);
        tagBarResult result = Untouched();
        EXPECT_EQ(BAR_RecogField(nullptr, &field, &result), 0) << (c.path ? c.path : "null");
        EXPECT_EQ(BAR_GetErrorCode(), c.error);
    }
}

TEST(RecogOutside, TheOutsideRecognizerJoinsTheDebugTree)
{
    ScratchDir dir;
    const std::string page = SaveBmp(dir, "page.bmp", DrawSymbols({{BARCODE_CODE128, "Tree"}}));
    const Started started(QUILLAN_FOLDER);
    ASSERT_EQ(started.result, 1);
    SkarboTreeNode parent{};
    SkarboServices services = RecordingServices();
    BAR_RegisterSkarboTree(&parent, &services);
    SkarboTreeNode* root = parent.firstChild;
    ASSERT_NE(root, nullptr);
    SkarboTreeNode* quillan = root->next;
    ASSERT_NE(quillan, nullptr);
    EXPECT_STREQ(quillan->title, "Quillan");
    EXPECT_EQ(quillan->parent, &parent);

    Recording() = Recorded{};
    quillan->state = 1;
    tagBarField field = Field("CODE128", page.c_str());
    tagBarResult result = Untouched();
    ASSERT_EQ(BAR_RecogField(nullptr, &field, &result), 1);
    EXPECT_EQ(Recording().calls, (std::vector<std::string>{"active Quillan", "log Quillan: 1 symbol(s) of code 4\n"}));
    BAR_RegisterSkarboTree(nullptr, nullptr);
}

// ---- Fakes that fail -----------------------------------------------------

std::string FakePath(const char* folder) { return std::string(folder) + "/libQuillan.so"; }

bool Loaded(const char* folder)
{
    void* self = dlopen(FakePath(folder).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (self)
        dlclose(self);
    return self != nullptr;
}

// What the loaded fake has been asked; a copy, so no handle is kept.
FakeQuillanState StateOf(const char* folder)
{
    void* self = dlopen(FakePath(folder).c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(self, nullptr);
    if (!self)
        return {};
    auto stateOf = reinterpret_cast<FakeQuillanStateOfFn>(dlsym(self, "FakeQuillanStateOf"));
    const FakeQuillanState state = *stateOf();
    dlclose(self);
    return state;
}

TEST(RecogOutside, ARecognizerWithoutAllNineEntriesIsRefusedAndUnloaded)
{
    const Started started(FAKE_QUILLAN_NO_ENTRY_FOLDER);
    EXPECT_EQ(started.result, 0);
    EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_ENTRY);
    EXPECT_FALSE(BarOutsideLoaded());
    EXPECT_FALSE(Loaded(FAKE_QUILLAN_NO_ENTRY_FOLDER));
}

TEST(RecogOutside, ARecognizerThatFailsToStartIsUnloadedAndStaysRefused)
{
    const Started started(FAKE_QUILLAN_INIT_FAILS_FOLDER);
    EXPECT_EQ(started.result, 0);
    EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_START);
    EXPECT_FALSE(Loaded(FAKE_QUILLAN_INIT_FAILS_FOLDER));
    EXPECT_EQ(BAR_Init(), 0); // tried afresh, not taken as started
    EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_START);
    EXPECT_FALSE(BarOutsideLoaded());
}

TEST(RecogOutside, TheOutsideRoadStepByStep)
{
    {
        const Started started(FAKE_QUILLAN_FULL_FOLDER);
        ASSERT_EQ(started.result, 1);
        EXPECT_EQ(BAR_Init(), 1); // already loaded: not started twice
        EXPECT_EQ(StateOf(FAKE_QUILLAN_FULL_FOLDER).inits, 1);

        tagBarField field = Field("Code39", "c:\\scans\\page.tif");
        tagBarResult result = Untouched();
        ASSERT_EQ(BAR_RecogField(nullptr, &field, &result), 1);
        EXPECT_STREQ(result.text, "Fake");
        EXPECT_EQ(result.rect.left, 11);
        EXPECT_EQ(result.rect.bottom, 44);
        FakeQuillanState state = StateOf(FAKE_QUILLAN_FULL_FOLDER);
        EXPECT_STREQ(state.path, "c:\\scans\\page.tif");
        EXPECT_EQ(state.openFlags, 0);
        EXPECT_TRUE(state.readWhileOpen);
        EXPECT_EQ(state.closes, 1);
        const int32_t code = state.parm.code, options = state.parm.options, limit = state.parm.limit;
        EXPECT_EQ(code, BAR_CODE39);
        EXPECT_EQ(options, 2);
        EXPECT_EQ(limit, INT_MAX);
        EXPECT_EQ(std::count(state.parm.zero, state.parm.zero + sizeof state.parm.zero, 0),
                  static_cast<long>(sizeof state.parm.zero));

        // The recognizer's failures are the field's, with their values.
        tagBarField opening = Field("Code39", "open-fails");
        result = Untouched();
        EXPECT_EQ(BAR_RecogField(nullptr, &opening, &result), 0);
        EXPECT_EQ(BAR_GetErrorCode(), -21);
        EXPECT_EQ(StateOf(FAKE_QUILLAN_FULL_FOLDER).closes, 1); // nothing was opened
        tagBarField reading = Field("Code39", "read-fails");
        EXPECT_EQ(BAR_RecogField(nullptr, &reading, &result), 0);
        EXPECT_EQ(BAR_GetErrorCode(), -22);
        EXPECT_EQ(StateOf(FAKE_QUILLAN_FULL_FOLDER).closes, 2); // closed after the failed read
        EXPECT_TRUE(IsUntouched(result));
    }
    // BAR_Done ended and unloaded it.
    EXPECT_FALSE(Loaded(FAKE_QUILLAN_FULL_FOLDER));
    EXPECT_FALSE(BarOutsideLoaded());
}

// The library started on a folder with a time limit for its pages, and a
// page started; the parameters, the page's clock and its resolution go back
// as they were found after.
class StartedWithLimit {
public:
    StartedWithLimit(const char* folder, const ScratchDir& dir, int limitMs) : started_(folder)
    {
        std::vector<std::string> lines = DefaultParameterLines();
        lines.insert(lines.end(), {"[LIMITS]", "PageTimeLimitMs = " + std::to_string(limitMs)});
        const std::string parameters = dir.file("struct.ini");
        WriteText(parameters, CrLf(lines));
        result = started_.result == 1 ? init_par(parameters.c_str(), 0) : started_.result;
        StartPage();
    }
    ~StartedWithLimit()
    {
        init_par(TRELBIS_STRUCT_INI, 0);
        BAR_PageStart(nullptr);
        BarSetResolutionFactor(factor_);
    }
    StartedWithLimit(const StartedWithLimit&) = delete;
    StartedWithLimit& operator=(const StartedWithLimit&) = delete;

    static void StartPage()
    {
        tagBarPage page{};
        page.dpi = 300;
        BAR_PageStart(&page);
    }
    int result = 0;

private:
    const float factor_ = BarResolutionFactor();
    const Started started_;
};

// The page's time limit, which the built-in road keeps, holds on the outside
// road too: the recognizer is given the time left for its read, and once the
// page's time is spent a field fails before the recognizer is asked.
TEST(RecogOutside, TheRecognizerIsGivenThePagesTimeLeft)
{
    ScratchDir dir;
    const StartedWithLimit started(FAKE_QUILLAN_FULL_FOLDER, dir, 300);
    ASSERT_EQ(started.result, 1);
    for (int pages = 0; pages < 2; ++pages) {
        tagBarField quick = Field("Code39", "c:\\scans\\page.tif");
        tagBarResult result = Untouched();
        ASSERT_EQ(BAR_RecogField(nullptr, &quick, &result), 1);
        const int32_t limit = StateOf(FAKE_QUILLAN_FULL_FOLDER).parm.limit;
        EXPECT_GT(limit, 0);
        EXPECT_LE(limit, 300);

        tagBarField slow = Field("Code39", "slow");
        EXPECT_EQ(BAR_RecogField(nullptr, &slow, &result), 1); // the fake keeps no limit
        const int opens = StateOf(FAKE_QUILLAN_FULL_FOLDER).opens;
        result = Untouched();
        EXPECT_EQ(BAR_RecogField(nullptr, &quick, &result), 0);
        EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_TIME_LIMIT);
        EXPECT_TRUE(IsUntouched(result));
        EXPECT_EQ(StateOf(FAKE_QUILLAN_FULL_FOLDER).opens, opens);
        StartedWithLimit::StartPage(); // the next page has its time again
    }
}

// libQuillan.so reads within the time it is given.
TEST(RecogOutside, APageWithATimeLimitReadsWithinIt)
{
    ScratchDir dir;
    const std::string image = SaveBmp(dir, "page.bmp", DrawSymbols({{BARCODE_CODE128, "Timed"}}));
    const StartedWithLimit started(QUILLAN_FOLDER, dir, 60000);
    ASSERT_EQ(started.result, 1);
    tagBarField field = Field("CODE128", image.c_str());
    tagBarResult result = Untouched();
    ASSERT_EQ(BAR_RecogField(nullptr, &field, &result), 1) << BAR_GetErrorCode();
    EXPECT_STREQ(result.text, "Timed");
}

// A white 1-bit PNG page, written a row at a time: a few hundred kilobytes
// of file that decode into a page of width x height bytes.
void WriteBlankPng(const std::string& path, int width, int height)
{
    struct White : imagekit::RowSource {
        bool row(int32_t, std::span<uint8_t> bytes) override
        {
            std::fill(bytes.begin(), bytes.end(), uint8_t{0xFF});
            return true;
        }
    } white;
    imagekit::ImageHeader header;
    header.width = width;
    header.height = height;
    header.bitsPerPixel = 1;
    header.palette = imagekit::greyPalette(1);
    ASSERT_TRUE(imagekit::writeRows(path, imagekit::format::Png, header, imagekit::RowOrder::TopFirst, white).ok());
}

// The page's time limit covers decoding the page too: a page that takes
// seconds to decode fails its field with the time-limit code soon after the
// limit, not once it is decoded.
TEST(RecogOutside, APageSlowToDecodeFailsTheFieldAtTheLimit)
{
    ScratchDir dir;
    const std::string image = dir.file("huge.png");
    WriteBlankPng(image, imagekit::kLargestPageShortSide, imagekit::kLargestPageLongSide);
    constexpr int kLimitMs = 250;
    const StartedWithLimit started(QUILLAN_FOLDER, dir, kLimitMs);
    ASSERT_EQ(started.result, 1);
    tagBarField field = Field("PDF417", image.c_str());
    tagBarResult result = Untouched();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(BAR_RecogField(nullptr, &field, &result), 0);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_TIME_LIMIT);
    EXPECT_TRUE(IsUntouched(result));
    EXPECT_LT(took, 8 * kLimitMs);
}

// Handed the caller's debug tree, where it may have linked nodes of its own,
// the recognizer is ended by BAR_Done but stays mapped, as the library that
// never touches the tree again leaves the nodes there.
TEST(RecogOutside, ARecognizerHandedTheTreeIsEndedButStaysMapped)
{
    SkarboTreeNode parent{};
    SkarboServices services = RecordingServices();
    int dones = 0;
    {
        const Started started(FAKE_QUILLAN_TREE_FOLDER);
        ASSERT_EQ(started.result, 1);
        dones = StateOf(FAKE_QUILLAN_TREE_FOLDER).dones;
        BAR_RegisterSkarboTree(&parent, &services);
        const FakeQuillanState state = StateOf(FAKE_QUILLAN_TREE_FOLDER);
        EXPECT_EQ(state.treeParent, &parent);
        EXPECT_EQ(state.treeServices, &services);
    }
    EXPECT_FALSE(BarOutsideLoaded());
    ASSERT_TRUE(Loaded(FAKE_QUILLAN_TREE_FOLDER));
    EXPECT_EQ(StateOf(FAKE_QUILLAN_TREE_FOLDER).dones, dones + 1);
}

} // namespace

