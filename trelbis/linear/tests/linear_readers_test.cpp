// The linear readers over width arrays laid out from zint's symbols, at
// several pixel scales with and without a pixel of jitter, and over
// symbols changed to show each rule.

#include "linear/linear_readers.h"
#include "linear/linear_tables.h"
#include "linear/tests/linear_widths_support.h"
#include "support/bar_error_report.h"
#include "tests/recog_test_support.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using barpages::Kind;
using linear_widths::Modules;
using linear_widths::Scaled;
using linear_widths::Widths;

using Reader = std::function<int(const Widths&, const tagBarField*, char*)>;

Reader Plain(int (*read)(const int32_t*, const double*, int32_t, const tagBarField*, char*))
{
    return [read](const Widths& w, const tagBarField* field, char* text) {
        return read(w.pixels.data(), w.real.data(), w.bars, field, text);
    };
}

int Code128(const Widths& w, BarDecodeRecord* decode)
{
    return ReadCode128(w.pixels.data(), w.real.data(), w.bars, nullptr, decode);
}

struct Symbol {
    const char* name;
    Kind kind;
    const char* payload;
    Reader read;
    const char* expected;
    bool twoWidths;
};

const Symbol kSymbols[] = {
    {"Codabar", Kind::Codabar, "A123456B", Plain(ReadCodabar), "A123456B", true},
    {"Code 39", Kind::Code39, "CODE39", Plain(ReadCode39), "CODE39", true},
    {"Code 128", Kind::Code128, "Abc123",
     [](const Widths& w, const tagBarField*, char* text) {
         BarDecodeRecord decode{};
         const int read = Code128(w, &decode);
         std::strcpy(text, decode.szResult);
         return read;
     },
     "Abc123", false},
    {"EAN-13", Kind::Ean13, "590123412345", Plain(ReadEan), "5901234123457", false},
    {"EAN-8", Kind::Ean8, "9638507", Plain(ReadEan), "96385074", false},
    {"Interleaved 2 of 5", Kind::Interleaved2of5, "12345678", Plain(ReadI2of5), "12345678", true},
    {"Industrial 2 of 5", Kind::Industrial2of5, "12345678", Plain(ReadInd2of5), "12345678", true},
};

// Every symbology at 2 to 8 pixels a module, each width moved by up to a
// pixel on its own. The narrow/wide codes read when an empty width lies
// between narrow and wide, 4 pixels apart at least. Code 128 reads from 5
// pixels a module on; EAN takes its modules from the 11 guard elements
// alone, so such jitter can lose a symbol at any of these scales, and it
// must read most of them from 5 pixels on. Whatever is read is never
// another text.
TEST(LinearReaders, ReadZintSymbolsAtEveryScale)
{
    constexpr uint32_t kSeeds[] = {7, 11, 23, 31, 47};
    for (const Symbol& s : kSymbols)
        for (int ratio : s.twoWidths ? std::vector<int>{2, 3} : std::vector<int>{2}) {
            const std::vector<int> modules = Modules(s.kind, s.payload, ratio);
            for (int scale = 2; scale <= 8; ++scale)
                for (bool jitter : {false, true}) {
                    SCOPED_TRACE(std::string(s.name) + " ratio " + std::to_string(ratio) + " scale "
                                 + std::to_string(scale) + (jitter ? " jitter" : ""));
                    const int apart = (ratio - 1) * scale;
                    const bool ean = s.kind == Kind::Ean8 || s.kind == Kind::Ean13;
                    const bool always = s.twoWidths ? apart >= 4 && apart - (jitter ? 2 : 0) >= 2
                                                    : !jitter || (scale >= 5 && !ean);
                    int reads = 0;
                    for (uint32_t seed : kSeeds) {
                        char text[kLinearTextSize] = "stale";
                        const int read = s.read(Scaled(modules, scale, jitter, seed), nullptr, text);
                        reads += read;
                        EXPECT_STREQ(text, read ? s.expected : "");
                    }
                    if (always) {
                        EXPECT_EQ(reads, 5);
                    } else if (ean && scale >= 5) {
                        EXPECT_GE(reads, 3);
                    }
                }
        }
}

// Ink that spreads makes every bar wider and every space narrower by as
// much. Code 128 measures each module count of bars and of spaces apart
// and reads them all. EAN measures against multiples of its guard module,
// so a k-module element lies (k - 1) x growth pixels off its reference:
// it reads a pixel of growth from 6 pixels a module on.
TEST(LinearReaders, ModuleCodesReadGrownBars)
{
    for (const Symbol& s : kSymbols) {
        if (s.twoWidths)
            continue;
        const bool ean = s.kind == Kind::Ean8 || s.kind == Kind::Ean13;
        const std::vector<int> modules = Modules(s.kind, s.payload);
        for (int scale = ean ? 6 : 3; scale <= 8; ++scale)
            for (int growth : ean ? std::vector<int>{-1, 1} : std::vector<int>{-1, 1, scale / 3}) {
                SCOPED_TRACE(std::string(s.name) + " scale " + std::to_string(scale) + " growth "
                             + std::to_string(growth));
                char text[kLinearTextSize] = "stale";
                EXPECT_EQ(s.read(Scaled(modules, scale, false, 7, growth), nullptr, text), 1);
                EXPECT_STREQ(text, s.expected);
            }
    }
}

TEST(LinearReaders, CodabarStripsStartAndStopOnRequest)
{
    tagBarField strip{};
    strip.codabarStrip = 1;
    char text[kLinearTextSize];
    // zint draws three characters at least: "A1B" without its middle one.
    Widths two = Scaled(Modules(Kind::Codabar, "A1B"), 4, false);
    two.pixels.erase(two.pixels.begin() + 8, two.pixels.begin() + 16);
    two.real.erase(two.real.begin() + 8, two.real.begin() + 16);
    two.bars = 8;
    EXPECT_EQ(ReadCodabar(two.pixels.data(), two.real.data(), two.bars, &strip, text), 1);
    EXPECT_STREQ(text, "AB");
    const Widths three = Scaled(Modules(Kind::Codabar, "C7D"), 4, false);
    EXPECT_EQ(ReadCodabar(three.pixels.data(), three.real.data(), three.bars, &strip, text), 1);
    EXPECT_STREQ(text, "7");
    // Without start and stop letters there is no Codabar symbol.
    const Widths digits = Scaled(Modules(Kind::Codabar, "A00B"), 4, false);
    Widths bad = digits;
    std::copy(digits.pixels.begin() + 8, digits.pixels.begin() + 15, bad.pixels.begin()); // "0" at the start
    EXPECT_EQ(ReadCodabar(bad.pixels.data(), bad.real.data(), bad.bars, nullptr, text), 0);
    EXPECT_STREQ(text, "");
}

struct Logged {
    SkarboTreeNode root{};
    SkarboServices services = recog_testing::RecordingServices();

    void (*module)(SkarboTreeNode*, SkarboServices*);

    explicit Logged(void (*hook)(SkarboTreeNode*, SkarboServices*)) : module(hook)
    {
        recog_testing::Recording().calls.clear();
        module(&root, &services);
        root.firstChild->state = SKARBO_OUTPUT_BITS;
    }
    ~Logged() { module(nullptr, nullptr); }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const std::string& call : recog_testing::Recording().calls)
            if (call.rfind("log ", 0) == 0)
                lines.push_back(call.substr(4));
        return lines;
    }
};

// "$" counts 39 and "%" 42 in the sum; a last character that is not the
// check character stays, with the failure logged.
TEST(LinearReaders, Code39CheckCharacterIsDroppedOnlyWhenItMatches)
{
    struct Case {
        const char* payload;
        const char* expected;
        bool checked;
    };
    const Case cases[] = {
        {"A$6", "A$", true},   // 10 + 39 = 49, 49 mod 43 = 6
        {"1%0", "1%", true},   // 1 + 42 = 43, mod 43 = 0
        {"A$7", "A$7", false}, // 7 would be the check with "$" as 40
        {"CODE39", "CODE39", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        Logged logged(Code39TreeModule);
        const Widths w = Scaled(Modules(Kind::Code39, c.payload), 5, true);
        char text[kLinearTextSize];
        EXPECT_EQ(ReadCode39(w.pixels.data(), w.real.data(), w.bars, nullptr, text), 1);
        EXPECT_STREQ(text, c.expected);
        std::vector<std::string> expected;
        if (!c.checked)
            expected.push_back("BarCode CODE39: failed of CheckSum");
        expected.push_back(std::string("BarCode CODE39: '") + c.expected + "'");
        EXPECT_EQ(logged.Lines(), expected);
    }
}

// A Code 39 symbol starts and stops with "*", which stands nowhere else: a
// first character or an inner one that reads otherwise leaves no symbol.
TEST(LinearReaders, Code39StartAndStopAreTheOnlyStars)
{
    const Widths w = Scaled(Modules(Kind::Code39, "AB"), 5, false); // "*AB*", 10 elements a character
    auto withCharacter = [&w](int to, int from) {
        Widths changed = w;
        std::copy(w.pixels.begin() + from, w.pixels.begin() + from + 9, changed.pixels.begin() + to);
        std::copy(w.real.begin() + from, w.real.begin() + from + 9, changed.real.begin() + to);
        return changed;
    };
    char text[kLinearTextSize];
    ASSERT_EQ(ReadCode39(w.pixels.data(), w.real.data(), w.bars, nullptr, text), 1);
    ASSERT_STREQ(text, "AB");
    for (const Widths& changed : {withCharacter(0, 10), withCharacter(10, 0), withCharacter(30, 20)}) {
        std::strcpy(text, "stale");
        EXPECT_EQ(ReadCode39(changed.pixels.data(), changed.real.data(), changed.bars, nullptr, text), 0);
        EXPECT_STREQ(text, "");
    }
}

// Swaps the elements [a, a + count) and [b, b + count).
void SwapElements(Widths& w, int a, int b, int count)
{
    std::swap_ranges(w.pixels.begin() + a, w.pixels.begin() + a + count, w.pixels.begin() + b);
    std::swap_ranges(w.real.begin() + a, w.real.begin() + a + count, w.real.begin() + b);
}

TEST(LinearReaders, Code128WrongCheckSymbolIsNotRead)
{
    Logged logged(Code128TreeModule);
    Widths w = Scaled(Modules(Kind::Code128, "Abc123"), 5, true);
    BarDecodeRecord decode{};
    ASSERT_EQ(Code128(w, &decode), 1);
    SwapElements(w, 6, 12, 6); // "A" and "b" change places: the sum weighs them apart
    std::strcpy(decode.szResult, "stale");
    EXPECT_EQ(Code128(w, &decode), 0);
    EXPECT_STREQ(decode.szResult, "");
    EXPECT_EQ(logged.Lines(), (std::vector<std::string>{"BarCode CODE128: 'Abc123'", "BarCode CODE128: failed of CheckSum"}));
}

TEST(LinearReaders, Code128SetsShiftsAndQuality)
{
    struct Case {
        const char* payload;
        const char* expected;
    };
    const Case cases[] = {
        {"123456789012", "123456789012"}, // set C
        {"ab\x01" "cd", "ab\x01" "cd"},     // SHIFT to set A for one character
        {"x12345678y", "x12345678y"},    // B, C, B
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        BarDecodeRecord decode{};
        EXPECT_EQ(Code128(Scaled(Modules(Kind::Code128, c.payload), 5, false), &decode), 1);
        EXPECT_STREQ(decode.szResult, c.expected);
        EXPECT_EQ(decode.quality, 255);
    }
    // A width halfway between one and two modules takes one module first,
    // which does not total eleven, then two: half the confidence.
    Widths w = Scaled(Modules(Kind::Code128, "Abc123"), 6, false);
    const int element = 6 + 4; // the two-module bar of "A" (1-1-1-3-2-3)
    ASSERT_EQ(w.pixels[element], 12);
    w.real[element] = w.pixels[element] = 9;
    BarDecodeRecord decode{};
    EXPECT_EQ(Code128(w, &decode), 1);
    EXPECT_STREQ(decode.szResult, "Abc123");
    EXPECT_EQ(decode.quality, 127);
}

// The modules of a Code 128 symbol of the given start and data values, with
// its check value and stop.
std::vector<int> Code128Modules(int32_t start, const std::vector<int32_t>& values)
{
    std::vector<int> modules;
    auto put = [&modules](int32_t pattern, int elements) {
        for (int e = elements - 1; e >= 0; --e)
            modules.push_back(int(pattern >> (2 * e) & 3) + 1);
    };
    put(start, 6);
    int64_t sum = start == kCode128StartA ? 103 : start == kCode128StartB ? 104 : 105;
    for (size_t i = 0; i < values.size(); ++i) {
        put(Code128Pattern(values[i]), 6);
        sum += int64_t(i + 1) * values[i];
    }
    put(Code128Pattern(int32_t(sum % 103)), 6);
    put(kCode128Stop, 6);
    modules.push_back(2); // the stop's last bar
    return modules;
}

// What zxing-cpp reads of the modules, 3 pixels each between quiet zones,
// as bytes: ISO 8859-1, Code 128's own.
std::string ZxingBytes(const std::vector<int>& modules)
{
    constexpr int kScale = 3, kQuiet = 10 * kScale, kHeight = 40;
    std::vector<uint8_t> row(kQuiet, 255);
    for (size_t e = 0; e < modules.size(); ++e)
        row.insert(row.end(), size_t(modules[e] * kScale), e % 2 == 0 ? 0 : 255);
    row.insert(row.end(), kQuiet, 255);
    std::vector<uint8_t> pixels;
    for (int y = 0; y < kHeight; ++y)
        pixels.insert(pixels.end(), row.begin(), row.end());
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    const ZXing::Result result =
        ZXing::ReadBarcode({pixels.data(), int(row.size()), kHeight, ZXing::ImageFormat::Lum}, hints);
    return result.isValid() ? std::string(result.bytes().begin(), result.bytes().end()) : "<none>";
}

// Code 128 carries characters as bytes of ISO 8859-1: set A's controls, set
// B's "|" and DEL, and with FNC 4 the upper half, of which the engine's
// Windows-1251 holds a few signs in the same places (and no letter). Each
// symbol is read by zxing-cpp first; ours gives the same characters, or
// refuses the symbol (no text, the last error BAR_ERR_CHARACTER) when one
// is not in Windows-1251.
TEST(LinearReaders, Code128CharactersAreZxingsOrRefused)
{
    struct Case {
        std::string latin1;     // what the symbol carries
        bool carried;           // the engine's text holds it, byte for byte
        std::vector<int> modules;
    };
    constexpr int32_t kA = kCode128StartA, kB = kCode128StartB, kC = kCode128StartC;
    constexpr int32_t kFnc4B = kCode128CodeB, kFnc1 = kCode128Fnc1, kShift = kCode128Shift;
    // A character's value in set B, the upper half's by FNC 4.
    auto B = [](int byte) { return int32_t((byte & 0x7F) - 32); };
    auto zint = [](std::string latin1, bool carried) {
        return Case{latin1, carried, Modules(Kind::Code128, latin1)};
    };
    auto made = [](std::string latin1, bool carried, int32_t start, std::vector<int32_t> values) {
        return Case{latin1, carried, Code128Modules(start, values)};
    };
    const Case cases[] = {
        zint("a|b", true),
        zint("AB\tC\r\nD", true),                      // controls of set A
        zint("x\x1f" "y\x7f", true),                    // a control by SHIFT, DEL of set B
        zint("\xAB" "1234" "\xBB", true),             // single FNC 4s
        zint("\xA9\xAE\xB0\xB1\xB5\xB6\xB7\xA7", true), // a run of the upper half
        zint("\xF3\xF3\xF3\xF3" "1234\xF3\xF3" "ab\xF3zz", false),
        zint("caf\xE9", false),
        zint("x\x85", false),                         // a control of the upper half
        zint(std::string("a\0b", 3), false),            // no text holds a zero byte
        // FNC 4 twice in a row: every character of the upper half until it
        // comes twice again; one FNC 4 within leaves one character low.
        made("\xA9\xAE" "A\xB0" "bc", true, kB,
             {kFnc4B, kFnc4B, B(0xA9), B(0xAE), kFnc4B, B('A'), B(0xB0), kFnc4B, kFnc4B, B('b'), B('c')}),
        // FNC 1 first marks GS1 data and after one letter (or two digits) an
        // application's; later it separates fields as GS.
        made("10AB\x1d" "21", true, kC, {kFnc1, 10, kCode128CodeB, B('A'), B('B'), kFnc1, kCode128CodeC, 21}),
        made("xAB", true, kB, {B('x'), kFnc1, B('A'), B('B')}),
        made("xy\x1dz", true, kB, {B('x'), B('y'), kFnc1, B('z')}),
        made("\x01" "a", true, kA, {65, kShift, B('a')}),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.latin1));
        ASSERT_EQ(ZxingBytes(c.modules), c.latin1) << "the oracle itself";
        BarDecodeRecord decode{};
        std::strcpy(decode.szResult, "stale");
        BarSetErrorCode(0);
        const int read = Code128(Scaled(c.modules, 5, true), &decode);
        if (c.carried) {
            EXPECT_EQ(read, 1);
            EXPECT_EQ(std::string(decode.szResult), c.latin1);
            EXPECT_EQ(BarErrorCode(), 0);
        } else {
            EXPECT_EQ(read, kLinearRefused);
            EXPECT_STREQ(decode.szResult, "");
            EXPECT_EQ(BarErrorCode(), BAR_ERR_CHARACTER);
        }
    }
}

TEST(LinearReaders, EanCheckDigitAndBarCounts)
{
    char text[kLinearTextSize];
    Widths ean8 = Scaled(Modules(Kind::Ean8, "9638507"), 4, true);
    ASSERT_EQ(ean8.bars, 22);
    // One bar more after the end guard: (23 - 6) / 2 is 8 digits still.
    Widths longer = ean8;
    longer.pixels.back() = 4;
    longer.real.back() = 4;
    longer.pixels.push_back(4);
    longer.real.push_back(4);
    longer.pixels.push_back(1000);
    longer.real.push_back(1000);
    longer.bars = 23;
    EXPECT_EQ(ReadEan(longer.pixels.data(), longer.real.data(), longer.bars, nullptr, text), 1);
    EXPECT_STREQ(text, "96385074");
    // Digits 0 and 7 exchanged (weights 1 and 3): every digit reads, the check fails.
    SwapElements(ean8, 4 * 5 + 8, 4 * 6 + 8, 4);
    std::strcpy(text, "stale");
    EXPECT_EQ(ReadEan(ean8.pixels.data(), ean8.real.data(), ean8.bars, nullptr, text), 0);
    EXPECT_STREQ(text, "");
    // EAN-13 with two left digits of one parity exchanged.
    Widths ean13 = Scaled(Modules(Kind::Ean13, "590123412345"), 3, false);
    SwapElements(ean13, 3 + 4 * 1, 3 + 4 * 2, 4); // "0" and "1", both of set B
    EXPECT_EQ(ReadEan(ean13.pixels.data(), ean13.real.data(), ean13.bars, nullptr, text), 0);
    // 26 bars are neither EAN-8 nor EAN-13.
    const Widths wrong = Scaled(Modules(Kind::Code128, "Abc"), 3, false);
    EXPECT_EQ(ReadEan(wrong.pixels.data(), wrong.real.data(), 26, nullptr, text), 0);
}

TEST(LinearReaders, TwoOfFiveCounts)
{
    char text[kLinearTextSize];
    const Widths four = Scaled(Modules(Kind::Interleaved2of5, "1234"), 4, false);
    ASSERT_EQ(four.bars, 14);
    EXPECT_EQ(ReadI2of5(four.pixels.data(), four.real.data(), four.bars, nullptr, text), 1);
    EXPECT_STREQ(text, "1234");
    // Industrial 2 of 5 refuses more than 512 bars: a symbol of 511 bars
    // reads, one of 516 does not.
    const std::vector<int> seven = Modules(Kind::Industrial2of5, "7"); // start 6, digit 10, stop 5 elements
    auto digits = [&seven](int count) {
        std::vector<int> modules(seven.begin(), seven.begin() + 6);
        for (int k = 0; k < count; ++k)
            modules.insert(modules.end(), seven.begin() + 6, seven.begin() + 16);
        modules.insert(modules.end(), seven.begin() + 16, seven.end());
        return Scaled(modules, 4, false);
    };
    const Widths many = digits(101);
    ASSERT_EQ(many.bars, 511);
    EXPECT_EQ(ReadInd2of5(many.pixels.data(), many.real.data(), many.bars, nullptr, text), 1);
    EXPECT_EQ(std::string(text), std::string(101, '7'));
    const Widths more = digits(102);
    ASSERT_EQ(more.bars, 516);
    EXPECT_EQ(ReadInd2of5(more.pixels.data(), more.real.data(), more.bars, nullptr, text), 0);
}

TEST(LinearReaders, NarrowWideThreshold)
{
    struct Case {
        std::vector<int32_t> widths;
        int32_t period;
        bool found;
        int32_t threshold;
    };
    const Case cases[] = {
        {{3, 4, 5, 7, 9, 4}, 0, true, 6},
        {{4, 4, 8, 4}, 0, true, 6},          // the run 1 .. 3 is looked at from cell 2
        {{4, 5, 7, 4}, 0, false, 0},         // 3 apart
        {{4, 9, 5, 8}, 0, true, 6},
        {{4, 5, 6, 7, 8}, 0, false, 0},      // no empty cell
        {{2, 6, 2, 2, 6, 20, 2, 2}, 3, true, 4}, // every third entry left out: 20 does not count
        {{2, 2, 2, 2, 2, 6, 6, 2}, 0, true, 4},
    };
    for (const Case& c : cases) {
        SetLinearCharacterCounts(1, c.period);
        int32_t threshold = -1;
        EXPECT_EQ(NarrowWideThreshold(c.widths.data(), int32_t(c.widths.size()), &threshold), c.found);
        if (c.found) {
            EXPECT_EQ(threshold, c.threshold);
        }
    }
}

TEST(LinearReaders, StripStartStop)
{
    char one[] = "A", two[] = "AB", three[] = "A1B";
    StripStartStop(one);
    StripStartStop(two);
    StripStartStop(three);
    EXPECT_STREQ(one, "A");
    EXPECT_STREQ(two, "AB");
    EXPECT_STREQ(three, "1");
}

} // namespace
