// zint draws symbols of payloads that walk through every compaction mode
// and text sub-mode; zxing-cpp reads the drawn symbol, and our decoder must
// give the same bytes from the codewords of the same symbol.

#include "pdf417_decode.h"
#include "pdf417_symbols.h"
#include "pdf417_tables.h"

#include <bar_decode_record.h>
#include <bar_error.h>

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

// The modules as a grey image: 2 px a module, rows 3 modules high, a quiet
// zone of 4 modules.
std::string ReadWithZxing(const Modules& modules)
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
    const ZXing::Result result = ZXing::ReadBarcode({pixels.data(), width, height, ZXing::ImageFormat::Lum}, hints);
    return result.isValid() ? std::string(result.bytes().begin(), result.bytes().end()) : std::string("<none>");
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
