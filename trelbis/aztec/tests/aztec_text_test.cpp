// The Aztec text decoder, the layer table and the ring reader on values
// laid out by hand; whole symbols are read in aztec_read_test.cpp.

#include "aztec/aztec_check.h"
#include "aztec/aztec_layers.h"
#include "aztec/aztec_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Values of the given widths, most significant bit first.
std::vector<uint8_t> Bits(const std::vector<std::pair<int, int>>& values)
{
    std::vector<uint8_t> bits;
    for (const auto& [value, width] : values)
        for (int b = width - 1; b >= 0; --b)
            bits.push_back(uint8_t(value >> b & 1));
    return bits;
}

std::unique_ptr<AztecWorkspace> Workspace() { return std::make_unique<AztecWorkspace>(); }

// Decodes the bits; the text, or nothing when the decoder refuses them.
std::optional<std::string> Decode(const std::vector<uint8_t>& bits)
{
    auto w = Workspace();
    std::copy(bits.begin(), bits.end(), w->data);
    w->dataEnd = int32_t(bits.size());
    if (!DecodeText(w.get()))
        return std::nullopt;
    return std::string(w->text, size_t(w->textLength));
}

TEST(AztecDecode, ModesShiftsAndBytes)
{
    std::vector<std::pair<int, int>> bytes36 = {{31, 5}, {0, 5}, {5, 11}};
    for (int i = 0; i < 36; ++i)
        bytes36.push_back({'0' + i % 10, 8});
    struct Case {
        const char* what;
        std::vector<uint8_t> bits;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"Upper text up to the end of the data", Bits({{2, 5}, {3, 5}}), "AB"},
        {"a value cut short by the end", Bits({{2, 5}, {3, 5}, {1, 3}}), "AB"},
        {"padding ones: a binary shift without its length", Bits({{2, 5}, {31, 5}, {15, 4}}), "A"},
        {"Lower, one Upper letter, Lower again", Bits({{28, 5}, {3, 5}, {28, 5}, {2, 5}, {4, 5}}), "bAc"},
        {"Mixed characters, then Punct, then Upper",
         Bits({{29, 5}, {25, 5}, {27, 5}, {2, 5}, {15, 5}, {30, 5}, {6, 5}, {31, 5}, {27, 5}}), "|\x7f\x01\x1b!Z"},
        {"Punct shift: CR LF, then Upper again", Bits({{0, 5}, {2, 5}, {2, 5}}), "\r\nA"},
        {"the other pairs of Punct", Bits({{0, 5}, {3, 5}, {0, 5}, {4, 5}, {0, 5}, {5, 5}}), ". , : "},
        {"Digit, one Upper letter, Upper", Bits({{30, 5}, {3, 4}, {12, 4}, {15, 4}, {2, 5}, {14, 4}, {3, 5}}),
         "1,AB"},
        {"binary shift of 11-bit length 5: 36 bytes", Bits(bytes36), "012345678901234567890123456789012345"},
        {"binary shift of 2 bytes, then Upper", Bits({{31, 5}, {2, 5}, {0xC0, 8}, {0xFF, 8}, {2, 5}}),
         "\xC0\xFF" "A"},
        // A segment of several opens with Mixed's latch and Upper's, the ID
        // between blanks, its place and the count: none of them is text.
        {"a segment's ID and place", Bits({{29, 5}, {29, 5}, {1, 5}, {25, 5}, {26, 5}, {1, 5}, {2, 5}, {4, 5}, {3, 5}}),
         "B"},
        {"a segment's place without an ID", Bits({{29, 5}, {29, 5}, {3, 5}, {4, 5}, {2, 5}}), "A"},
        {"a segment's ID without its closing blank", Bits({{29, 5}, {29, 5}, {1, 5}, {25, 5}}), std::nullopt},
        {"a segment's place cut short", Bits({{29, 5}, {29, 5}, {3, 5}}), std::nullopt},
        {"Mixed and back after the first character", Bits({{2, 5}, {29, 5}, {29, 5}, {3, 5}}), "AB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(c.bits), c.text) << c.what;
}

// FLG(n), in Punct mode, with n 1 to 6 is an ECI of n digits (Digit values
// 2 to 11), whose character set holds from where it stands in the text; a
// shift to Punct ends with it. FNC1 (n 0), the reserved n 7 and a value
// that is no digit refuse the data; data that ends inside it ends the text.
TEST(AztecDecode, FlagsGiveEciDesignators)
{
    using Marks = std::vector<std::pair<int32_t, int32_t>>; // {where in the text, ECI}
    struct Case {
        const char* what;
        std::vector<uint8_t> bits;
        std::optional<std::string> text;
        Marks marks;
    };
    const Case cases[] = {
        {"ECI 7 after a letter, Upper again after it",
         Bits({{2, 5}, {0, 5}, {0, 5}, {1, 3}, {9, 4}, {3, 5}}), "AB", {{1, 7}}},
        {"ECI 26 first", Bits({{0, 5}, {0, 5}, {2, 3}, {4, 4}, {8, 4}, {2, 5}}), "A", {{0, 26}}},
        {"ECI 899 with Punct latched, which stays",
         Bits({{29, 5}, {30, 5}, {0, 5}, {3, 3}, {10, 4}, {11, 4}, {11, 4}, {6, 5}}), "!", {{0, 899}}},
        {"two ECIs", Bits({{0, 5}, {0, 5}, {1, 3}, {9, 4}, {2, 5}, {0, 5}, {0, 5}, {1, 3}, {5, 4}, {3, 5}}), "AB",
         {{0, 7}, {1, 3}}},
        {"a segment's header before an ECI: the mark keeps its place in the text",
         Bits({{29, 5}, {29, 5}, {3, 5}, {4, 5}, {0, 5}, {0, 5}, {1, 3}, {9, 4}, {2, 5}}), "A", {{0, 7}}},
        {"the data ending at FLG(n)", Bits({{2, 5}, {0, 5}, {0, 5}}), "A", {}},
        {"the data ending among the digits", Bits({{2, 5}, {0, 5}, {0, 5}, {2, 3}, {4, 4}}), "A", {}},
        {"FNC1 is refused", Bits({{2, 5}, {0, 5}, {0, 5}, {0, 3}, {3, 5}}), std::nullopt, {}},
        {"FLG(7) is refused", Bits({{0, 5}, {0, 5}, {7, 3}, {2, 4}}), std::nullopt, {}},
        {"a value that is no digit", Bits({{0, 5}, {0, 5}, {1, 3}, {12, 4}, {2, 5}}), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        auto w = Workspace();
        std::copy(c.bits.begin(), c.bits.end(), w->data);
        w->dataEnd = int32_t(c.bits.size());
        const bool decoded = DecodeText(w.get());
        EXPECT_EQ(decoded, c.text.has_value()) << c.what;
        if (!decoded || !c.text)
            continue;
        EXPECT_EQ(std::string(w->text, size_t(w->textLength)), *c.text) << c.what;
        Marks marks;
        for (int m = 0; m < w->eciCount; ++m)
            marks.push_back({w->eciMarks[m].at, w->eciMarks[m].eci});
        EXPECT_EQ(marks, c.marks) << c.what;
    }
}

TEST(AztecDecode, TheTextStopsAtItsArea)
{
    // Digits take 4 bits: 4107 of them fill the area, one more is refused.
    for (int digits : {kAztecTextSize - 1, kAztecTextSize}) {
        std::vector<std::pair<int, int>> values = {{30, 5}};
        values.insert(values.end(), size_t(digits), {9, 4});
        const auto text = Decode(Bits(values));
        EXPECT_EQ(text, digits < kAztecTextSize ? std::optional(std::string(size_t(digits), '7')) : std::nullopt);
    }
}

TEST(AztecLayers, TheTableAndTheRings)
{
    // The full-range table: codewords of P bits fill the layers' bits.
    for (int layers = 1; layers <= 32; ++layers) {
        const AztecLayerRow& row = AztecLayerTable[layers - 1];
        const int bits = (16 * layers + 112) * layers;
        EXPECT_EQ(row.wordBits, layers <= 2 ? 6 : layers <= 8 ? 8 : layers <= 22 ? 10 : 12) << layers;
        EXPECT_EQ(row.codewords, bits / row.wordBits) << layers;
        EXPECT_EQ(AztecSkipBits(layers), bits % row.wordBits) << layers;
    }
    EXPECT_EQ(AztecSkipBits(1), 2);

    // Reading the layers of a grid of the table's size takes every bit of
    // them; 32 layers need ring 75, beyond the ring table.
    for (int layers = 1; layers <= 32; ++layers) {
        auto w = Workspace();
        w->n = AztecLayerTable[layers - 1].side;
        w->centreColumn = w->centreRow = int16_t(w->n / 2);
        w->layers = layers;
        InitRings(w.get());
        EXPECT_EQ(ReadLayers(w.get()), layers < 32) << layers;
        if (layers < 32) {
            EXPECT_EQ(w->bitCount, (16 * layers + 112) * layers) << layers;
        }
    }
}

TEST(AztecLayers, RingSides)
{
    // A 5 x 5 grid whose ring 1 is dark at its top-left corner and in the
    // middle of its right side.
    auto w = Workspace();
    w->n = 5;
    w->centreColumn = w->centreRow = 2;
    w->modules[1][1] = w->modules[2][3] = 1;
    InitRings(w.get());
    struct Case {
        int ring, side, first, last;
        bool append;
        const char* values; // nullptr: refused
    };
    const Case cases[] = {
        {1, 0, 0, 2, false, "100"}, {1, 1, 0, 2, false, "010"}, {1, 2, 0, 2, false, "000"},
        {1, 3, 0, 2, false, "001"}, {1, 3, 1, 2, true, "00101"}, {2, 0, 0, 4, false, "00000"},
        {1, 0, 0, 3, false, nullptr}, {1, 0, -1, 1, false, nullptr}, {1, 4, 0, 0, false, nullptr},
        {3, 0, 0, 0, false, nullptr}, {74, 0, 0, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        const bool read = ReadRingSide(w.get(), c.ring, c.side, c.first, c.last, c.append);
        EXPECT_EQ(read, c.values != nullptr) << c.ring << " " << c.side;
        if (read) {
            std::string values;
            for (int i = 0; i < w->sideCount; ++i)
                values += char('0' + w->side[i]);
            EXPECT_EQ(values, c.values) << c.ring << " " << c.side << " " << c.first;
        }
    }
}

TEST(AztecLayers, StuffedBitsOfDataCodewordsOnly)
{
    auto w = Workspace();
    w->wordBits = 6;
    w->dataWords = 3;
    const uint16_t words[] = {0b000001, 0b111110, 0b101010, 0b000001};
    std::copy(std::begin(words), std::end(words), w->codewords);
    w->codewordCount = 4;
    ASSERT_TRUE(CodewordsToBits(w.get()));
    EXPECT_EQ(std::vector<uint8_t>(w->data, w->data + w->dataEnd),
              Bits({{0, 5}, {31, 5}, {0b101010, 6}}));
}

TEST(AztecLayers, ABlankGridIsNotASymbol)
{
    // All light, every check agrees with the all-zero words; the data
    // codewords' stuffing refuses them.
    auto w = Workspace();
    w->n = 67;
    w->centreColumn = w->centreRow = 33;
    EXPECT_EQ(ReadAztecSymbol(w.get()), 160);
    EXPECT_EQ(w->layers, 1);
    EXPECT_EQ(w->textLength, 0);
}

TEST(AztecCheck, WordsOfTheStandardFields)
{
    // (x - alpha)(x - alpha^2) = x^2 + 6x + 8 with alpha = 2: the words
    // 1 6 8 are a code word with two check words in GF(16) and GF(64), and
    // so is that times 5 in GF(64), where 5 x 6 = 30 and 5 x 8 = 40.
    const uint16_t good[] = {1, 6, 8};
    EXPECT_TRUE(AztecWordsCheck(good, 3, 2, 4));
    EXPECT_TRUE(AztecWordsCheck(good, 3, 2, 6));
    const uint16_t spoiled[] = {1, 6, 9};
    EXPECT_FALSE(AztecWordsCheck(spoiled, 3, 2, 4));
    const uint16_t times5[] = {5, 30, 40};
    EXPECT_TRUE(AztecWordsCheck(times5, 3, 2, 6));
    // One check word: b = a x alpha. alpha times the top bit is the field
    // polynomial without its top term, which tells the standard's fields.
    const std::pair<int, uint16_t> reduced[] = {{4, 0x3}, {6, 0x3}, {8, 0x2d}, {10, 0x9}, {12, 0x69}};
    for (const auto& [bits, low] : reduced) {
        const uint16_t words[] = {uint16_t(1u << (bits - 1)), low};
        EXPECT_TRUE(AztecWordsCheck(words, 2, 1, bits)) << bits;
        EXPECT_EQ(AztecFieldPolynomial(bits), (1 << bits) | low) << bits;
    }
    EXPECT_FALSE(AztecWordsCheck(good, 3, 2, 5)) << "no field of 5 bits";
    EXPECT_FALSE(AztecWordsCheck(good, 3, 3, 6)) << "no data word left";
    const uint16_t tooWide[] = {1, 6, 64};
    EXPECT_FALSE(AztecWordsCheck(tooWide, 3, 2, 6));
}

} // namespace
