#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <zint.h>

#include <common/cp1251.h>
#include <engine_testing/aztec_reader.h>
#include <win/global_memory.h>

#include "entry.h"
#include "symbol.h"

namespace {

// The record as the barcode library leaves it after opening a context.
tagAztecEncodeParm OpeningRecord(std::string& data)
{
    tagAztecEncodeParm parm{};
    parm.text = data.data();
    parm.length = static_cast<int32_t>(data.size());
    parm.errorCorrection = 4;
    parm.fullRange = 1;
    return parm;
}

// One encoded symbol, taken out of its global block.
struct Encoded {
    int32_t height = 0;
    int32_t width = 0;
    std::vector<unsigned char> bits;

    bool dark(int x, int y) const
    {
        return bits[static_cast<size_t>(y) * AztecRowBytes(width) + (x >> 3)] & (0x80u >> (x & 7));
    }
    azten::ModuleGrid grid() const
    {
        azten::ModuleGrid g(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                g.setDark(x, y, dark(x, y));
        return g;
    }
    engine_testing::GreyPage page() const
    {
        return engine_testing::DrawModules(width, height, [this](int x, int y) { return dark(x, y); });
    }
    std::optional<std::string> read() const { return engine_testing::ReadAztec(page()); }
};

std::optional<Encoded> Encode(tagAztecEncodeParm& parm)
{
    Encoded out;
    unsigned char* bits = nullptr;
    HGLOBAL block = waAztecEncode(&parm, &out.height, &out.width, &bits);
    if (!block)
        return std::nullopt;
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 1u); // handed over locked
    EXPECT_EQ(GlobalLock(block), bits);
    EXPECT_EQ(GlobalSize(block), static_cast<size_t>(out.height) * AztecRowBytes(out.width));
    out.bits.assign(bits, bits + GlobalSize(block));
    GlobalUnlock(block);
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
    return out;
}

std::string Digits(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>('0' + i % 10 + (i % 3 == 0 ? 0x30 : 0));
    return s;
}

// Data that zint puts in a compact symbol of 1 to 4 layers at the strongest
// error correction; full-range only, the same data takes the full-range
// size with at least as many codewords.
struct SizeCase {
    size_t length;
    int compactWidth;
    int fullRangeWidth;
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.length << " bytes"; }

class AztenSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(AztenSizes, FullRangeOnlyReplacesEachCompactSize)
{
    const SizeCase c = GetParam();
    std::string data = Digits(c.length);
    for (const int fullRange : {0, 1}) {
        tagAztecEncodeParm parm = OpeningRecord(data);
        parm.fullRange = fullRange;
        const std::optional<Encoded> symbol = Encode(parm);
        ASSERT_TRUE(symbol);
        EXPECT_EQ(symbol->width, fullRange ? c.fullRangeWidth : c.compactWidth);
        EXPECT_EQ(symbol->height, symbol->width);
        EXPECT_EQ(azten::IsCompact(symbol->grid()), fullRange == 0);
        EXPECT_EQ(symbol->read(), data);
    }
}

INSTANTIATE_TEST_SUITE_P(Aztec, AztenSizes,
                         testing::Values(SizeCase{3, 15, 19}, SizeCase{8, 19, 23}, SizeCase{15, 23, 27},
                                         SizeCase{25, 27, 31}));

TEST(Azten, EncodesEveryByteValueAsItStands)
{
    std::string data;
    for (int i = 0; i < 512; ++i)
        data += static_cast<char>(i % 256); // zero bytes too: length counts, not the terminator
    tagAztecEncodeParm parm = OpeningRecord(data);
    const std::optional<Encoded> symbol = Encode(parm);
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->read(), data);
    // Padding bits past the last module stay light.
    for (int y = 0; y < symbol->height; ++y)
        for (int x = symbol->width; x < AztecRowBytes(symbol->width) * 8; ++x)
            EXPECT_FALSE(symbol->dark(x, y));
}

// zint's own symbol of the bytes, as much error correction as the opening
// record asks and no ECI: the symbol the encoder has always made of them.
azten::ModuleGrid ZintSymbol(const std::string& data)
{
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    symbol->symbology = BARCODE_AZTEC;
    symbol->input_mode = DATA_MODE;
    symbol->option_1 = 4;
    EXPECT_EQ(ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()), int(data.size())), 0)
        << symbol->errtxt;
    azten::ModuleGrid grid(symbol->width, symbol->rows);
    for (int y = 0; y < symbol->rows; ++y)
        for (int x = 0; x < symbol->width; ++x)
            grid.setDark(x, y, (symbol->encoded_data[y][x >> 3] >> (x & 7)) & 1);
    return grid;
}

bool SameModules(const azten::ModuleGrid& a, const azten::ModuleGrid& b)
{
    if (a.width() != b.width() || a.rows() != b.rows())
        return false;
    for (int y = 0; y < a.rows(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.dark(x, y) != b.dark(x, y))
                return false;
    return true;
}

// The engine's text is Windows-1251: data with a byte of 0x80 or above goes
// under ECI 22, so that a reader takes its letters for what they are, and
// binary data comes back as it stands all the same. Data of ASCII alone
// goes without an ECI, module for module the symbol it always made.
TEST(Azten, HighBytesGoUnderTheWindows1251Eci)
{
    struct Case {
        const char* what;
        std::string data;
        std::optional<std::string> eciText; // zxing-cpp's text by the ECI, empty for data that is no
                                            // text; nothing: no ECI in the symbol
    };
    const auto engineText = [](const char* utf8) {
        return Case{utf8, common::utf8ToCp1251(utf8).bytes, std::string(utf8)};
    };
    std::string everyByte, everyAscii;
    for (int i = 0; i < 256; ++i)
        everyByte += static_cast<char>(i);
    for (int i = 0; i < 128; ++i)
        everyAscii += static_cast<char>(i);
    const Case cases[] = {
        engineText("Иванов Иван Иванович, ул. Льва Толстого, д. 12"),
        engineText("«Ёлка» и ёж: счёт №117"),
        engineText("ё"),
        {"every byte value", everyByte, std::string()},
        {"ASCII text", "Invoice 2024-117, Total: $1,280.50; ship to Box 77 (urgent)!", std::nullopt},
        {"every ASCII byte, zero too", everyAscii, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string data = c.data;
        tagAztecEncodeParm parm = OpeningRecord(data);
        const std::optional<Encoded> symbol = Encode(parm);
        ASSERT_TRUE(symbol);
        const std::optional<engine_testing::AztecReading> reading = engine_testing::ReadAztecSymbol(symbol->page());
        ASSERT_TRUE(reading);
        EXPECT_EQ(reading->bytes, c.data);
        EXPECT_EQ(reading->eciText.has_value(), c.eciText.has_value());
        if (!c.eciText) {
            EXPECT_TRUE(SameModules(symbol->grid(), ZintSymbol(c.data)));
        } else if (!c.eciText->empty()) {
            EXPECT_EQ(reading->eciText, c.eciText);
        }
    }
}

// The ECI takes a few bits: data that fitted the symbol only without it is
// refused as any data too long is, never drawn into a symbol it overfills.
TEST(Azten, DataThatTheEciLeavesNoRoomForIsRefused)
{
    struct Case {
        const char* what;
        int32_t layers;
        size_t most; // Cyrillic bytes that fit; one more does not
    };
    const Case cases[] = {
        {"one full-range layer", 1, 9},
        {"as few layers as needed, at most 32", 0, 1238},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string data;
        for (size_t i = 0; i <= c.most; ++i)
            data += static_cast<char>(0xC0 + i * 7 % 64); // А to я
        tagAztecEncodeParm parm = OpeningRecord(data);
        parm.layers = c.layers;
        int32_t height = -1, width = -1;
        unsigned char* bits = nullptr;
        EXPECT_EQ(waAztecEncode(&parm, &height, &width, &bits), nullptr);
        EXPECT_EQ(height, -1);
        EXPECT_EQ(bits, nullptr);

        --parm.length;
        const std::optional<Encoded> symbol = Encode(parm);
        ASSERT_TRUE(symbol);
        const std::optional<engine_testing::AztecReading> reading = engine_testing::ReadAztecSymbol(symbol->page());
        ASSERT_TRUE(reading);
        EXPECT_EQ(reading->bytes, data.substr(0, c.most));
        EXPECT_TRUE(reading->eciText);
    }
}

TEST(Azten, StrongerErrorCorrectionNeverShrinksAndLayersFixTheSize)
{
    std::string data = Digits(200);
    int previous = 0;
    for (const int level : {1, 2, 3, 4}) {
        tagAztecEncodeParm parm = OpeningRecord(data);
        parm.errorCorrection = level;
        const std::optional<Encoded> symbol = Encode(parm);
        ASSERT_TRUE(symbol);
        EXPECT_GT(symbol->width, previous) << "level " << level;
        previous = symbol->width;
        EXPECT_EQ(symbol->read(), data);
    }
    tagAztecEncodeParm parm = OpeningRecord(data);
    parm.errorCorrection = 0;
    const std::optional<Encoded> byDefault = Encode(parm);
    parm.errorCorrection = 2;
    const std::optional<Encoded> levelTwo = Encode(parm);
    ASSERT_TRUE(byDefault && levelTwo);
    EXPECT_EQ(byDefault->bits, levelTwo->bits);

    // 20 full-range layers: 101 modules, the standard's size for them.
    parm.layers = 20;
    const std::optional<Encoded> fixed = Encode(parm);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->width, 101);
    EXPECT_EQ(fixed->read(), data);
}

TEST(Azten, RefusesWhatItCannotEncode)
{
    std::string data = "HELLO";
    std::string tooLong(2000, 'x');
    struct Case {
        const char* what;
        std::function<void(tagAztecEncodeParm&)> change;
    };
    const Case cases[] = {
        {"no text", [](tagAztecEncodeParm& p) { p.text = nullptr; }},
        {"zero length", [](tagAztecEncodeParm& p) { p.length = 0; }},
        {"negative length", [](tagAztecEncodeParm& p) { p.length = -5; }},
        {"level 5", [](tagAztecEncodeParm& p) { p.errorCorrection = 5; }},
        {"level -1", [](tagAztecEncodeParm& p) { p.errorCorrection = -1; }},
        {"33 layers", [](tagAztecEncodeParm& p) { p.layers = 33; }},
        {"full range 2", [](tagAztecEncodeParm& p) { p.fullRange = 2; }},
        {"too long for 1 layer", [&](tagAztecEncodeParm& p) { p.text = tooLong.data(); p.length = 2000; p.layers = 1; }},
        {"too long at all", [&](tagAztecEncodeParm& p) { p.text = tooLong.data(); p.length = 2000; }},
    };
    for (const Case& c : cases) {
        tagAztecEncodeParm parm = OpeningRecord(data);
        c.change(parm);
        int32_t height = -1, width = -1;
        unsigned char* bits = nullptr;
        EXPECT_EQ(waAztecEncode(&parm, &height, &width, &bits), nullptr) << c.what;
        EXPECT_EQ(height, -1) << c.what;
        EXPECT_EQ(bits, nullptr) << c.what;
    }
    tagAztecEncodeParm parm = OpeningRecord(data);
    int32_t height = 0, width = 0;
    EXPECT_EQ(waAztecEncode(&parm, &height, &width, nullptr), nullptr);
    EXPECT_EQ(waAztecEncode(nullptr, &height, &width, nullptr), nullptr);
}

} // namespace
