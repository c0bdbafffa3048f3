/*
 * Checks the PDF417 width tables and what is built on them. The committed widths are first
 * compared with a separate derivation from pdf417tab; the edge distances, the pattern lookup and
 * the binary look table are then tested against those widths. Two bit orders are in play:
 * PatternToCodeword takes module 2 in bit 0, while WidthsToPattern, which indexes the look table,
 * puts it in bit 14.
 */
#include "pdf417/pdf417_look_table.h"
#include "pdf417/pdf417_tables.h"

#include <pdf417tab/derive.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

TEST(Pdf417Tables, CommittedTableIsWhatZintSymbolsShow)
{
    const pdf417tab::Derivation d = pdf417tab::Derive();
    // The streamed message is evaluated only on failure, so front() is reached only when there is
    // a conflict.
    EXPECT_TRUE(d.conflicts.empty()) << d.conflicts.front();
    ASSERT_EQ(d.missing, 0);
    for (int cw = 0; cw < 929; ++cw) {
        EXPECT_EQ(BarSpaceTable[cw].codeword, cw);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(BarSpacePattern(cw, c), d.patterns[size_t(cw)][size_t(c)]) << cw << " cluster " << 3 * c;
    }
    EXPECT_STREQ(BarSpaceTable[0].cluster0, "31111136");
    EXPECT_STREQ(BarSpaceTable[928].cluster6, "33611111");
}

TEST(Pdf417Tables, CheckWordsLeaveEverySyndromeZero)
{
    // The derivation's own check words: the codeword polynomial vanishes at
    // 3^1 .. 3^k.
    std::vector<int> data{5, 902, 17, 800, 3};
    const std::vector<int> check = pdf417tab::CheckWords(data, 8);
    std::vector<int> all = data;
    all.insert(all.end(), check.begin(), check.end());
    int root = 1;
    for (int i = 1; i <= 8; ++i) {
        root = root * 3 % 929;
        // Horner's rule with the first data word as the highest power. Reducing at each step keeps
        // value below 929, so the product stays far inside an int.
        int value = 0;
        for (int c : all)
            value = (value * root + c) % 929;
        EXPECT_EQ(value, 0) << "at 3^" << i;
    }
}

TEST(Pdf417Tables, EdgeDistancesAreDistinctWithinACluster)
{
    EXPECT_STREQ(EdgeDistanceTable()[0].cluster0, "422224");
    for (int c = 0; c < 3; ++c) {
        std::set<std::string> seen;
        for (int cw = 0; cw < 929; ++cw) {
            const char* w = BarSpacePattern(cw, c);
            const char* t = EdgeDistancePattern(cw, c);
            // Each digit adds two neighbouring widths: 3 1 1 1 1 1 3 6 gives 4 2 2 2 2 4, and the
            // seventh sum, 3 + 6, is left out.
            for (int k = 0; k < 6; ++k)
                ASSERT_EQ(t[k] - '0', (w[k] - '0') + (w[k + 1] - '0'));
            seen.insert(t);
        }
        EXPECT_EQ(seen.size(), 929u) << "cluster " << 3 * c;
    }
}

TEST(Pdf417Tables, PatternToCodewordInvertsTheTable)
{
    // 32768 is the first value beyond 15 bits; 0 is in range but belongs to no codeword.
    EXPECT_EQ(PatternToCodeword(32768, 0), -1);
    EXPECT_EQ(PatternToCodeword(65535, 2), -1);
    EXPECT_EQ(PatternToCodeword(0, 0), -1);
    // Codeword 0 in cluster 0, 31111136: modules 1-3 bar, 5, 7, 9-11 bars.
    // Module 2 is bit 0: bits 0,1, 3, 5, 7,8,9.
    EXPECT_EQ(PatternToCodeword(0b1110101011, 0), 0);
    for (int c = 0; c < 3; ++c)
        for (int cw = 0; cw < 929; ++cw) {
            const char* w = BarSpacePattern(cw, c);
            int bits = 0, module = 0;
            // Even elements are bars. Module 0 is always dark and gets no bit; the last module
            // would fall on bit 15, but it belongs to the closing space.
            for (int e = 0; e < 8; ++e) {
                for (int m = 0; m < w[e] - '0'; ++m, ++module)
                    if (e % 2 == 0 && module > 0)
                        bits |= 1 << (module - 1);
            }
            ASSERT_EQ(PatternToCodeword(bits, c), cw) << "cluster " << 3 * c;
        }
}

TEST(Pdf417Tables, LookTableFileHoldsEveryCodewordOnce)
{
    std::ifstream in(PDF417_LOOK_TABLE, std::ios::binary);
    ASSERT_TRUE(in) << PDF417_LOOK_TABLE;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 786432u);
    int filled = 0;
    for (size_t e = 0; e < size_t(kLookTableEntries); ++e) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + e * 8;
        for (int b = 2; b < 8; ++b)
            ASSERT_EQ(p[b], 0) << "entry " << e;
        // Little-endian codeword plus one, so that 0 can mark an empty entry: codeword 0 is stored
        // as 1.
        const int v = p[0] | p[1] << 8;
        if (v == 0)
            continue;
        ++filled;
        const int cluster = int(e / 32768), pattern = int(e % 32768);
        const char* w = BarSpacePattern(v - 1, cluster);
        int widths[8];
        for (int k = 0; k < 8; ++k)
            widths[k] = w[k] - '0';
        ASSERT_EQ(WidthsToPattern(widths), pattern) << "entry " << e;
    }
    // Each filled entry sits at its own codeword's pattern, so no codeword can appear twice in a
    // cluster and the full count proves that none is absent.
    EXPECT_EQ(filled, 3 * 929);
    // 31111136: module 2 (bit 14) and 3 bars, then modules 5, 7, 9-11.
    const int zero[8] = {3, 1, 1, 1, 1, 1, 3, 6};
    EXPECT_EQ(WidthsToPattern(zero), 0b110101011100000);
    // These widths add up to 18 modules instead of 17.
    const int wrong[8] = {3, 1, 1, 1, 1, 1, 3, 7};
    EXPECT_EQ(WidthsToPattern(wrong), -1);
}

} // namespace
