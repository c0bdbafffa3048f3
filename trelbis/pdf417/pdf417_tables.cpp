// The derived tables: edge distances and the pattern index.

#include "pdf417/pdf417_tables.h"

#include <algorithm>
#include <array>
#include <vector>

// The codeword is not checked and must be 0 to 928; a cluster other than 0 or 1 reads as index 2.
const char* BarSpacePattern(int codeword, int cluster)
{
    const BarSpaceEntry& e = BarSpaceTable[codeword];
    return cluster == 0 ? e.cluster0 : cluster == 1 ? e.cluster3 : e.cluster6;
}

namespace {

// Adds neighbouring widths: "31111136" gives "422224". The eighth width enters no sum.
void EdgeDistances(const char* widths, char* out)
{
    for (int k = 0; k < 6; ++k)
        out[k] = char('0' + (widths[k] - '0') + (widths[k + 1] - '0'));
    out[6] = 0;
}

struct PatternIndex {
    bool built = false;
    struct Pair {
        uint16_t pattern;
        int16_t codeword;
    };
    // Sorted by the top 8 bits of the 15-bit pattern, the bucket number.
    std::array<std::array<Pair, 929>, 3> pairs{};
    // Entry b is the first pair whose bucket is at least b; the 257th entry closes bucket 255.
    std::array<std::array<int16_t, 257>, 3> bounds{};
};

PatternIndex gIndex; // built on first use; one caller at a time

// Sets one bit per bar module, then drops the first module by the shift and the seventeenth by the
// mask. "31111136" sets bits 0-2, 4, 6 and 8-10, which is 1879 and becomes 939.
int ModulePattern(const char* widths)
{
    int bits = 0, module = 0;
    for (int e = 0; e < 8; ++e) {
        const int w = widths[e] - '0';
        if (e % 2 == 0)
            for (int m = 0; m < w; ++m)
                bits |= 1 << (module + m);
        module += w;
    }
    return (bits >> 1) & 0x7FFF;
}

void BuildIndex()
{
    for (int c = 0; c < 3; ++c) {
        auto& pairs = gIndex.pairs[size_t(c)];
        for (int cw = 0; cw < 929; ++cw)
            pairs[size_t(cw)] = {uint16_t(ModulePattern(BarSpacePattern(cw, c))), int16_t(cw)};
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto& a, const auto& b) { return (a.pattern >> 7) < (b.pattern >> 7); });
        auto& bounds = gIndex.bounds[size_t(c)];
        int i = 0;
        for (int b = 0; b <= 256; ++b) {
            while (i < 929 && (pairs[size_t(i)].pattern >> 7) < b)
                ++i;
            bounds[size_t(b)] = int16_t(i);
        }
    }
    gIndex.built = true;
}

} // namespace

const EdgeDistanceEntry* EdgeDistanceTable()
{
    // Filled once by the first caller; the pointer handed out stays valid, as the vector is not
    // changed afterwards.
    static const std::vector<EdgeDistanceEntry> table = [] {
        std::vector<EdgeDistanceEntry> t(929);
        for (int cw = 0; cw < 929; ++cw) {
            t[size_t(cw)].codeword = cw;
            EdgeDistances(BarSpaceTable[cw].cluster0, t[size_t(cw)].cluster0);
            EdgeDistances(BarSpaceTable[cw].cluster3, t[size_t(cw)].cluster3);
            EdgeDistances(BarSpaceTable[cw].cluster6, t[size_t(cw)].cluster6);
        }
        return t;
    }();
    return table.data();
}

const char* EdgeDistancePattern(int codeword, int cluster)
{
    const EdgeDistanceEntry& e = EdgeDistanceTable()[codeword];
    return cluster == 0 ? e.cluster0 : cluster == 1 ? e.cluster3 : e.cluster6;
}

int PatternToCodeword(int pattern, int cluster)
{
    if (!gIndex.built)
        BuildIndex();
    // Keeps the bucket number within 0 to 255, so that the entry after it exists too.
    if (pattern < 0 || pattern >= 32768 || cluster < 0 || cluster > 2)
        return -1;
    const auto& pairs = gIndex.pairs[size_t(cluster)];
    const auto& bounds = gIndex.bounds[size_t(cluster)];
    // Pattern 939 lies in bucket 7, so only the pairs from bounds[7] up to bounds[8] are compared.
    // An empty bucket has equal bounds and falls through to -1.
    for (int i = bounds[size_t(pattern >> 7)]; i < bounds[size_t((pattern >> 7) + 1)]; ++i)
        if (pairs[size_t(i)].pattern == pattern)
            return pairs[size_t(i)].codeword;
    return -1;
}
