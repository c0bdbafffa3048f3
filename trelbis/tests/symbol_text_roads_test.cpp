// A symbol's text on both roads of recognition: the library's own readers
// and the outside recognizer over zxing-cpp read the same page and give the
// caller one answer, the symbol's characters in the engine's text, split at
// '|', or the same refusal. zint and zxing-cpp's writer draw the symbols,
// and zxing-cpp's reading of each page is the oracle of what it holds.

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zint.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>
#include <barpages/bar_pages.h>
#include <common/cp1251.h>
#include <engine_testing/scratch_dir.h>
#include <imagekit/imagekit.h>
#include <trelbis/recog.h>

#include "support/bar_error_report.h"
#include "support/bar_library.h"
#include "tests/aztec_test_support.h"
#include "tests/library_field_read.h"
#include "tests/recog_test_support.h"

namespace {

using engine_testing::ScratchDir;
using Modules = std::vector<std::vector<uint8_t>>;

// What the caller of BAR_RecogField sees: a text read, or a call that
// failed with its error code. Nothing read at all is an empty text.
struct Answer {
    int returned = 0;
    int16_t error = 0; // only when the call failed
    std::string text;  // Windows-1251
    bool operator==(const Answer&) const = default;
};

void PrintTo(const Answer& a, std::ostream* out)
{
    if (a.returned == 0) {
        *out << "failed with " << a.error;
        return;
    }
    *out << "read \"" << common::cp1251ToUtf8(a.text) << "\"";
}

Answer Read(const std::string& utf8) { return {1, 0, common::utf8ToCp1251(utf8).bytes}; }
Answer Refused(int16_t code) { return {0, code, {}}; }

// The page's grey image as a file, for the outside recognizer.
std::string SavePage(const ScratchDir& dir, const barpages::Page& page)
{
    imagekit::Image image = imagekit::Image::create(page.Width(), page.Height(), 24).value();
    image.setResolution(page.Dpi(), page.Dpi());
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x)
            std::fill_n(&image.row(y)[3 * x], 3, page.GreyAt(x, y));
    const std::string path = dir.file("page.bmp");
    EXPECT_TRUE(imagekit::saveImage(path, image, imagekit::format::Bmp).ok());
    return path;
}

// The field of the page's symbol read as a caller reads it, with the library
// started on `folder`.
Answer ReadOnRoad(const char* folder, const barpages::Page& page, const char* name, const std::string& file)
{
    BarSetLibraryFolder(folder);
    BarSetErrorCode(0);
    EXPECT_EQ(BAR_Init(), 1);
    const library_testing::Outcome outcome = library_testing::ReadField(page, name, 0, file.c_str());
    BAR_Done();
    BarSetLibraryFolder(nullptr);
    if (outcome.returned != 1)
        return {outcome.returned, outcome.error, {}};
    return {1, 0, outcome.result.text};
}

// Both roads over one page: the own road from a folder without the outside
// recognizer, the outside road from the recognizer's folder.
void ExpectOnRoads(const barpages::Page& page, const char* name, const Answer& own, const Answer& outside)
{
    const ScratchDir dir;
    const std::string file = SavePage(dir, page);
    EXPECT_EQ(ReadOnRoad(dir.path().c_str(), page, name, file), own) << "the library's own road";
    EXPECT_EQ(ReadOnRoad(QUILLAN_FOLDER, page, name, file), outside) << "the outside recognizer";
}

void ExpectOnBothRoads(const barpages::Page& page, const char* name, const Answer& expected)
{
    ExpectOnRoads(page, name, expected, expected);
}

ZXing::Result ZxingReading(const barpages::Page& page, ZXing::BarcodeFormat format)
{
    std::vector<uint8_t> grey(size_t(page.Width()) * size_t(page.Height()));
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x)
            grey[size_t(y) * size_t(page.Width()) + size_t(x)] = page.GreyAt(x, y);
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    const ZXing::Result result = ZXing::ReadBarcode({grey.data(), page.Width(), page.Height(), ZXing::ImageFormat::Lum},
                                                    hints);
    EXPECT_TRUE(result.isValid()) << "zxing-cpp reads the page";
    return result;
}

// zxing-cpp's reading of an Aztec page in Unicode, as UTF-8: by the ECIs it
// finds, and without one its bytes as ISO 8859-1, which the standard fixes
// and zxing-cpp would guess at.
std::string AztecOracleText(const barpages::Page& page)
{
    const ZXing::Result result = ZxingReading(page, ZXing::BarcodeFormat::Aztec);
    if (result.hasECI())
        return result.text();
    const std::string bytes(result.bytes().begin(), result.bytes().end());
    return recog_testing::Latin1ToUtf8(bytes);
}

// The oracle's text agrees with the answer expected: a read gives the
// oracle's first piece, and a refusal stands for a text the engine's
// cannot carry: a character Windows-1251 lacks, or a zero byte.
void ExpectOracleAgrees(const std::string& oracle, const Answer& expected)
{
    const common::Cp1251Text engine = common::utf8ToCp1251(oracle);
    const bool text = engine.ok() && engine.bytes.find('\0') == std::string::npos;
    if (expected.returned == 1) {
        ASSERT_TRUE(text) << oracle;
        EXPECT_EQ(engine.bytes.substr(0, engine.bytes.find('|')), expected.text);
    } else {
        EXPECT_FALSE(text) << oracle;
    }
}

// ---- Aztec ----------------------------------------------------------------

// zint's full-range symbol of 12 layers, the fewest the library's own
// reader takes, of segments each with its ECI (0: none).
Modules ZintAztec(const std::vector<std::pair<int, std::string>>& segments)
{
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    symbol->symbology = BARCODE_AZTEC;
    symbol->input_mode = DATA_MODE;
    symbol->option_2 = 4 + 12;
    std::vector<zint_seg> segs;
    for (const auto& [eci, bytes] : segments)
        segs.push_back({reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())), int(bytes.size()), eci});
    EXPECT_LT(ZBarcode_Encode_Segs(symbol.get(), segs.data(), int(segs.size())), ZINT_ERROR) << symbol->errtxt;
    Modules modules(size_t(symbol->rows), std::vector<uint8_t>(size_t(symbol->width)));
    for (int y = 0; y < symbol->rows; ++y)
        for (int x = 0; x < symbol->width; ++x)
            modules[size_t(y)][size_t(x)] = (symbol->encoded_data[y][x >> 3] >> (x & 7)) & 1;
    return modules;
}

// zxing-cpp's symbol of the text in ISO 8859-1, repeated to 300 characters
// with the most error correction, which makes 12 layers and more.
Modules ZxingAztec(const std::wstring& text)
{
    std::wstring repeated;
    while (repeated.size() < 300)
        repeated += text;
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::Aztec)
                                        .setEncoding(ZXing::CharacterSet::ISO8859_1)
                                        .setEccLevel(8)
                                        .setMargin(0)
                                        .encode(repeated, 0, 0);
    Modules modules(size_t(matrix.height()), std::vector<uint8_t>(size_t(matrix.width())));
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            modules[size_t(y)][size_t(x)] = matrix.get(x, y);
    return modules;
}

// The engine's own builder's symbol of the text, of 12 layers.
Modules BuilderAztec(const std::string& text)
{
    BarSetLibraryFolder(AZTEN_FOLDER);
    const std::optional<aztec_testing::Symbol> symbol = aztec_testing::BuildSymbol(text, 12);
    BarSetLibraryFolder(nullptr);
    EXPECT_TRUE(symbol) << "the builder builds it";
    if (!symbol)
        return {};
    Modules modules(size_t(symbol->height), std::vector<uint8_t>(size_t(symbol->width)));
    for (int y = 0; y < symbol->height; ++y)
        for (int x = 0; x < symbol->width; ++x)
            modules[size_t(y)][size_t(x)] = symbol->dark(x, y);
    return modules;
}

barpages::Page AztecPage(const Modules& modules)
{
    barpages::PageSpec spec;
    spec.kind = barpages::Kind::Aztec;
    spec.aztecModules = modules;
    spec.moduleMm = 6 * 25.4 / 300;
    return library_testing::MakePage(spec);
}

// An Aztec symbol's characters are ISO 8859-1 unless an ECI names another
// set: read as the engine's text where Windows-1251 has them, refused
// where it has not, and a text with a zero byte, data rather than text,
// refused rather than cut. The engine's own builder names Windows-1251
// for its letters, so they come back as written.
TEST(SymbolTextRoads, AnAztecSymbolReadsAsWrittenOnBothRoads)
{
    using Segments = std::vector<std::pair<int, std::string>>;
    struct Case {
        const char* what;
        Modules symbol;
        Answer expected;
    };
    const std::string kZeroAndControls("TICKET\0\x01\x02\xFF|7", 12);
    const Case cases[] = {
        {"ASCII in pieces", ZintAztec({{0, "Invoice 117|Box 77|"}}), Read("Invoice 117")},
        {"Latin-1 signs the code page has", ZintAztec({{0, "\xAB\xA7 7 \xA9 \xB0 \xB1 \xB5 \xB6 \xB7\xA0\xAD\xBB|x"}}),
         Read("«§ 7 © ° ± µ ¶ ·\u00A0\u00AD»")},
        {"Latin-1 letters it has not", ZintAztec({{0, "Gr\xFC\xDF" "e aus K\xF6ln, M\xFCller"}}),
         Refused(BAR_ERR_CHARACTER)},
        {"an inverted question mark and an accent", ZintAztec({{0, "\xBFOl\xE9?"}}), Refused(BAR_ERR_CHARACTER)},
        {"Cyrillic in UTF-8 by ECI 26", ZintAztec({{26, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, "
                                                        "\xD0\x81\xD0\xB6|\xE2\x84\x96" "5"}}),
         Read("Привет, Ёж")},
        {"Cyrillic in ISO 8859-5 by ECI 7", ZintAztec({{7, "\xB5\xDB\xDA\xD0 \xF0" "5|\xA1"}}), Read("Елка №5")},
        {"Cyrillic in Windows-1251 by ECI 22", ZintAztec({{22, "\xD9\xF3\xEA\xE0 \xA8\xE6"}}), Read("Щука Ёж")},
        {"Latin-1 before an ECI, Cyrillic after it",
         ZintAztec(Segments{{0, "\xAB" "AB "}, {26, "\xD0\x9F\xD1\x80"}, {22, "\xDF\xBB|"}}), Read("«AB ПрЯ»")},
        {"Cyrillic by ECI, then ISO 8859-1 by ECI 3", ZintAztec(Segments{{7, "\xB5"}, {3, "\xE9"}}),
         Refused(BAR_ERR_CHARACTER)},
        {"Greek by ECI 9, a set not converted", ZintAztec({{9, "\xE1"}}), Refused(BAR_ERR_CHARSET)},
        {"binary data with a zero byte", ZintAztec({{0, kZeroAndControls}}), Refused(BAR_ERR_CHARACTER)},
        {"a zero byte among letters the code page has", ZintAztec({{0, std::string("AB\0CD", 5)}}),
         Refused(BAR_ERR_CHARACTER)},
        {"control characters and pieces", ZintAztec({{0, "a\x01" "b|c\x1B" "d\x7F|e"}}), Read("a\x01" "b")},
        {"zxing-cpp's Latin-1 letters the code page has", ZxingAztec(L"\u00ABPreis\u00BB 12 \u00B1 0,5 \u00B5m|"),
         Read("«Preis» 12 ± 0,5 µm")},
        {"zxing-cpp's Latin-1 letters it has not", ZxingAztec(L"\u00BFOl\u00E9? Gr\u00FC\u00DFe aus K\u00F6ln|"),
         Refused(BAR_ERR_CHARACTER)},
        {"zxing-cpp's text with a control character", ZxingAztec(L"Box\u0009 77|"), Read("Box\t 77")},
        {"the builder's Cyrillic", BuilderAztec(common::utf8ToCp1251("Иванов Пётр Ильич|Москва").bytes),
         Read("Иванов Пётр Ильич")},
        {"the builder's ё, № and «»", BuilderAztec(common::utf8ToCp1251("«Ёлка» и ёж: счёт №117").bytes),
         Read("«Ёлка» и ёж: счёт №117")},
        {"the builder's ASCII", BuilderAztec("Invoice 117|Box 77"), Read("Invoice 117")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const barpages::Page page = AztecPage(c.symbol);
        ExpectOracleAgrees(AztecOracleText(page), c.expected);
        ExpectOnBothRoads(page, "AZTEC", c.expected);
    }
}

// ---- PDF417 ---------------------------------------------------------------

// zint's symbol of the bytes, under the ECI when one is given, as the own
// reader takes it: 6-pixel modules at 300 dpi, rows of two, level 5.
barpages::Page Pdf417Page(const std::string& bytes, int eci = 0)
{
    barpages::PageSpec spec;
    spec.kind = barpages::Kind::Pdf417;
    spec.payload = bytes;
    spec.eci = eci;
    spec.moduleMm = 6 * 25.4 / 300;
    spec.pdfRowHeight = 2;
    spec.pdfLevel = 5;
    spec.quietModules = 20;
    return library_testing::MakePage(spec);
}

// zxing-cpp's reading of a PDF417 page as the engine's text: by the ECIs it
// finds, and without one its bytes as they stand, the engine's own.
std::string Pdf417OracleText(const barpages::Page& page)
{
    const ZXing::Result result = ZxingReading(page, ZXing::BarcodeFormat::PDF417);
    if (!result.hasECI())
        return std::string(result.bytes().begin(), result.bytes().end());
    const common::Cp1251Text engine = common::utf8ToCp1251(result.text());
    EXPECT_TRUE(engine.ok()) << result.text();
    return engine.bytes;
}

// What a road hands the caller of a PDF417 symbol's data: binary data whole,
// '|' and all, up to a zero byte; a text its first piece.
enum class Gives { Whole, FirstPiece };

Answer Pdf417Answer(const std::string& data, Gives gives)
{
    return {1, 0, data.substr(0, data.find(gives == Gives::Whole ? '\0' : '|'))};
}

// A PDF417 symbol's bytes without an ECI are the engine's own. What the
// decoder read in byte compaction is binary data and reaches the caller
// whole: the own reader knows the compaction; the outside recognizer
// cannot, and takes data that holds a byte of 0x80 or above, which text
// compaction does not carry, for binary, data of ASCII bytes alone for a
// text. A text goes to the caller as its first piece, also with control
// characters among it; data with a zero byte, on both roads, as one binary
// piece, which the caller's text holds up to that byte.
TEST(SymbolTextRoads, APdf417SymbolsDataReachesTheCallerByItsCompaction)
{
    struct Case {
        const char* what;
        std::string bytes;
        int eci;
        Gives own;
        Gives outside;
    };
    const std::string kPrinted = common::utf8ToCp1251("Иванов|Пётр|Ёлкино, ул. Льва Толстого, 12").bytes;
    const Case cases[] = {
        {"a short text, in byte compaction", "1|2|", 0, Gives::Whole, Gives::FirstPiece},
        {"a control character, in byte compaction", "a|b\x01x", 0, Gives::Whole, Gives::FirstPiece},
        {"a control character, behind a byte shift", "PIECE ONE|PIECE\x01TWO", 0, Gives::FirstPiece, Gives::FirstPiece},
        {"a tab in text compaction", "PIECE ONE|PIECE\tTWO", 0, Gives::FirstPiece, Gives::FirstPiece},
        {"the engine's printed values", kPrinted, 0, Gives::Whole, Gives::Whole},
        {"'|' first and last", "|" + kPrinted + "|", 0, Gives::Whole, Gives::Whole},
        {"a text, then letters in byte compaction",
         "PIECE ONE OF THE TEXT|" + common::utf8ToCp1251("ИВАНОВ ПЁТР|ЁЛКИНО").bytes, 0, Gives::Whole, Gives::Whole},
        {"one letter behind a byte shift", common::utf8ToCp1251("12.03.2000|Я|ABC").bytes, 0, Gives::FirstPiece,
         Gives::Whole},
        {"letters apart, each behind a byte shift", common::utf8ToCp1251("2|01.01.2020|№|31.12.1999|Ж|").bytes, 0,
         Gives::FirstPiece, Gives::Whole},
        {"Cyrillic in UTF-8 by ECI 26", "\xD0\x9F\xD1\x80\xD0\xB8|\xD0\x81\xD0\xB6|", 26, Gives::Whole, Gives::Whole},
        {"ASCII by ECI 26", "PIECE ONE|PIECE TWO", 26, Gives::FirstPiece, Gives::FirstPiece},
        {"Cyrillic in ISO 8859-5 by ECI 7", "\xB5\xDB\xDA\xD0|\xF0 5", 7, Gives::Whole, Gives::Whole},
        {"Cyrillic in Windows-1251 by ECI 22", "|\xD9\xF3\xEA\xE0|\xA8\xE6", 22, Gives::Whole, Gives::Whole},
        {"a zero byte behind a byte shift", std::string("HELLO WORLD|\0SECOND PART", 24), 0, Gives::Whole,
         Gives::Whole},
        {"a zero byte in byte compaction", std::string("\xC0\0|\x01", 4), 0, Gives::Whole, Gives::Whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const barpages::Page page = Pdf417Page(c.bytes, c.eci);
        ASSERT_EQ(barpages::ZxingRead(page, barpages::Kind::Pdf417), c.bytes) << "the oracle";
        const std::string data = Pdf417OracleText(page);
        ExpectOnRoads(page, "PDF417", Pdf417Answer(data, c.own), Pdf417Answer(data, c.outside));
    }
}

} // namespace
