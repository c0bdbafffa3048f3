#pragma once
// Working out the bar-space patterns of all 929 codewords in the three row
// clusters from symbols drawn by zint, whose codewords we compute ourselves:
// numeric groups, pads, check words and row indicators.

#include <array>
#include <string>
#include <vector>

namespace pdf417tab {

// patterns[codeword][cluster index 0..2]: eight width digits, bar first;
// empty when the codeword was not seen in that cluster.
using PatternTable = std::array<std::array<std::string, 3>, 929>;

struct Derivation {
    PatternTable patterns;
    int symbols = 0;           // symbols drawn
    int missing = 0;           // (codeword, cluster) pairs never seen
    std::vector<std::string> conflicts; // one line per inconsistency found
};

// The check words of `data` (data codewords, length descriptor first) for
// `k` check words: the remainder by the polynomial with roots 3^1 .. 3^k,
// negated, highest first.
std::vector<int> CheckWords(const std::vector<int>& data, int k);

// The codewords of one numeric group: the base-900 digits of the value
// "1" followed by `digits` (at most 44 decimal digits).
std::vector<int> NumericGroup(const std::string& digits);

// The left and right row indicators of row `row`.
int LeftIndicator(int row, int rows, int columns, int level);
int RightIndicator(int row, int rows, int columns, int level);

// Draws symbols until every pair turned up or `maxSymbols` were drawn.
Derivation Derive(int maxSymbols = 400);

} // namespace pdf417tab
