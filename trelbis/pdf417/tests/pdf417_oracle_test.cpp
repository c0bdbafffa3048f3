// zint draws symbols of payloads that walk through every compaction mode
// and text sub-mode; zxing-cpp reads the drawn symbol, and our decoder must
// give the same bytes from the codewords of the same symbol.

#include "pdf417/pdf417_decode.h"
#include "pdf417/pdf417_tables.h"
#include "pdf417/tests/pdf417_symbols.h"

#include <recognition/bar_decode_record.h>
#include <support/bar_error_report.h>

#include <common/cp1251.h>
#include <trelbis/recog.h>

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// zint's module matrix, open to changes.
struct Modules {
    int rows = 0, width = 0;
    std::vector<uint8_t> dark;
    explicit Modules(const pdf417test::ZintSymbol& z) : rows(z.s->rows), width(z.s->width)
    {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < width; ++c)
                dark.push_back(z.Module(r, c));
    }
    // Draws `codeword` at codeword column `column` (0: the left row indicator).
    void Put(int row, int column, int codeword)
    {
        int x = 17 + 17 * column;
        const char* widths = BarSpacePattern(codeword, row % 3);
        for (int e = 0; e < 8; ++e)
            for (int m = 0; m < widths[e] - '0'; ++m)
                dark[size_t(row * width + x++)] = e % 2 == 0;
    }
};

// zxing-cpp's reading of the modules as a grey image: 2 px a module, rows
// 3 modules high, a quiet zone of 4 modules.
ZXing::Result ZxingResult(const Modules& modules)
{
    constexpr int kModule = 2, kRow = 6, kQuiet = 8;
    const int width = modules.width * kModule + 2 * kQuiet, height = modules.rows * kRow + 2 * kQuiet;
    std::vector<uint8_t> pixels(size_t(width * height), 255);
    for (int y = 0; y < modules.rows * kRow; ++y)
        for (int x = 0; x < modules.width * kModule; ++x)
            if (modules.dark[size_t(y / kRow * modules.width + x / kModule)])
                pixels[size_t((y + kQuiet) * width + x + kQuiet)] = 0;
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    return ZXing::ReadBarcode({pixels.data(), width, height, ZXing::ImageFormat::Lum}, hints);
}

// Its bytes as they stand; "<none>" when it reads nothing.
std::string ReadWithZxing(const Modules& modules)
{
    const ZXing::Result result = ZxingResult(modules);
    return result.isValid() ? std::string(result.bytes().begin(), result.bytes().end()) : std::string("<none>");
}

// Its text, each character set's bytes turned into UTF-8 by the ECIs.
std::string ZxingUtf8(const Modules& modules)
{
    const ZXing::Result result = ZxingResult(modules);
    return result.isValid() ? result.text() : std::string("<none>");
}

std::string OurReading(const pdf417test::Symbol& symbol, BarDecodeRecord* decode)
{
    *decode = BarDecodeRecord{};
    if (!RecogPDF417(&symbol.record, decode))
        return std::string("<failed: ") + BarErrorText() + ">";
    return decode->binaryCount ? std::string(decode->szResult, size_t(decode->binaryCount))
                               : std::string(decode->szResult);
}

// Pieces that make zint change mode: letters of both cases, digits short
// and long (numeric compaction from 13 on), mixed and punctuation signs,
// white space, and bytes outside the text table (byte shift, byte latch).
// A lone zero byte is left out: text mode carries it by a byte shift, and a
// text result ends at its first zero byte.
std::string RandomPayload(std::mt19937& random)
{
    static const std::vector<std::string> pieces = {
        "PART", "no", "a", "Z", "7", "42", "12345678901234", std::string(45, '9'), "0000000000000001",
        "&,:#-.$/+%*=^", ";<>@[\\]_`~!\"|(){}'?", " ", "\r\n", "\t", "\xC0\xFF", "\x80",
        std::string("\x01\x00\x02\x03\x04\x05\x06", 7), "x@Y", "a;B", "9!",
    };
    std::string out;
    const int n = 1 + int(random() % 12);
    for (int i = 0; i < n; ++i)
        out += pieces[random() % pieces.size()];
    return out;
}

TEST(Pdf417Oracle, DecoderReadsWhatZxingReadsFromZintSymbols)
{
    std::mt19937 random(417);
    for (int i = 0; i < 120; ++i) {
        const std::string payload = RandomPayload(random);
        const int level = int(random() % 9);
        const auto z = pdf417test::Draw(payload, level, 1 + int(random() % 12));
        if (z.columns <= 0)
            continue; // too long for the level and columns drawn
        const std::string zxing = ReadWithZxing(Modules(z));
        ASSERT_EQ(zxing, payload) << "case " << i << ": the oracle itself";
        BarDecodeRecord decode;
        EXPECT_EQ(OurReading(*pdf417test::ReadZint(z), &decode), zxing) << "case " << i << ", level " << level;
    }
}

TEST(Pdf417Oracle, HalfTheCheckWordsOfWrongOrUnreadCodewordsAreCorrected)
{
    // Every second wrong codeword is drawn as another codeword for zxing
    // and, where it was not 0, marked unread (-1) for our decoder; the
    // length descriptor stays.
    std::mt19937 random(929);
    for (int level = 0; level <= 8; ++level) {
        const std::string payload = RandomPayload(random);
        const auto z = pdf417test::Draw(payload, level, 10);
        ASSERT_GT(z.columns, 0) << level;
        Modules modules(z);
        auto symbol = pdf417test::ReadZint(z);
        const int wrong = (2 << level) / 2, codewords = z.s->rows * z.columns;
        std::set<int> spots;
        while (int(spots.size()) < wrong)
            spots.insert(1 + int(random() % unsigned(codewords - 1)));
        int n = 0;
        for (int spot : spots) {
            const int row = spot / z.columns, column = spot % z.columns + 1;
            int16_t& cw = symbol->record.matrix[row][column];
            const int other = int((unsigned(cw) + 1 + random() % 928) % 929);
            modules.Put(row, column, other);
            // An unread codeword counts as 0: only one that was not 0 is wrong.
            cw = int16_t(n++ % 2 && cw != 0 ? -1 : other);
        }
        ASSERT_EQ(ReadWithZxing(modules), payload) << "level " << level << ": the oracle itself";
        BarDecodeRecord decode;
        EXPECT_EQ(OurReading(*symbol, &decode), payload) << "level " << level;
        EXPECT_EQ(decode.ResultRS, 1) << "level " << level;
        EXPECT_EQ(decode.corrected, wrong) << "level " << level;
    }
}

} // namespace

namespace {

// Symbols that switch character sets by ECI, drawn by zint: zxing-cpp
// turns each segment into Unicode. Ours gives the same text in
// Windows-1251 when it has every character, and otherwise refuses the
// symbol, telling a character set it does not convert from a character
// that Windows-1251 lacks.
TEST(Pdf417Oracle, EciSegmentsGiveTheEnginesTextOrAreRefused)
{
    using Segments = std::vector<std::pair<int, std::string>>;
    struct Case {
        Segments segments;
        int16_t refusal;
    };
    const std::string kUtf8Cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\x81\xD0\xB6"; // "Привет, Ёж"
    const Case cases[] = {
        {{{26, kUtf8Cyrillic}}, 0},
        {{{7, "\xB5\xDB\xDA\xD0 \xF0" "5 \xA1\xF1\xFD"}}, 0}, // ISO 8859-5: "Елка №5 Ёё§"
        {{{3, "\xA9 2024 \xAB" "A\xBB \xB0\xB1"}}, 0},             // ISO 8859-1 signs Windows-1251 has
        {{{22, "\xD9\xF3\xEA\xE0"}}, 0},                           // Windows-1251: "Щука"
        {{{0, "AB|"}, {26, kUtf8Cyrillic}, {7, "\xB6" "12345678901234"}, {22, "\xDF"}}, 0},
        {{{3, "caf\xE9"}}, BAR_ERR_CHARACTER},
        {{{26, "\xCE\xB1\xCE\xB2"}}, BAR_ERR_CHARACTER},          // Greek in UTF-8
        {{{0, "AB"}, {26, kUtf8Cyrillic}, {20, "\x83\x65"}}, BAR_ERR_CHARSET}, // Shift JIS
        {{{9, "\xE1"}}, BAR_ERR_CHARSET},                             // ISO 8859-7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.segments));
        const auto z = pdf417test::DrawSegments(c.segments, 2, 6);
        ASSERT_GT(z.columns, 0) << z.s->errtxt;
        const std::string zxing = ZxingUtf8(Modules(z));
        ASSERT_NE(zxing, "<none>");
        const common::Cp1251Text engine = common::utf8ToCp1251(zxing);
        ASSERT_EQ(engine.ok(), c.refusal == 0) << "the oracle's text against Windows-1251";
        BarDecodeRecord decode;
        BarSetErrorCode(0);
        const std::string ours = OurReading(*pdf417test::ReadZint(z), &decode);
        if (c.refusal == 0) {
            EXPECT_EQ(ours, engine.bytes);
            EXPECT_EQ(decode.refusal, 0);
        } else {
            EXPECT_EQ(ours.rfind("<failed: RecogPDF417 ", 0), 0u) << ours;
            EXPECT_EQ(decode.refusal, c.refusal);
            EXPECT_EQ(BarErrorCode(), c.refusal);
        }
    }
}

// An ECI inside text compaction leaves the sub-mode as it was; its number
// is no text, and one cut off by the end of the data is no symbol.
TEST(Pdf417Oracle, EciNumbersAreNoText)
{
    struct Case {
        std::vector<int> data;
        const char* expected; // nullptr: not read
    };
    const Case cases[] = {
        {{27 * 30 + 0, 927, 26, 1 * 30 + 2}, "abc"},           // Lower "a", ECI 26, "bc" still in Lower
        {{1, 926, 0, 26, 32}, nullptr},                        // general-purpose ECI 926: not a character set
        {{901, 65, 66, 927, 7, 0xB6, 0xF0}, "AB\xC6\xB9"},      // bytes "AB", then ISO 8859-5 "Ж№"
        {{1, 927}, nullptr},                                   // the number is missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.data));
        auto symbol = pdf417test::Build(c.data, 1, 4);
        BarDecodeRecord decode;
        const std::string ours = OurReading(*symbol, &decode);
        if (c.expected)
            EXPECT_EQ(ours, c.expected);
        else
            EXPECT_EQ(ours.rfind("<failed: ", 0), 0u) << ours;
    }
}

} // namespace
