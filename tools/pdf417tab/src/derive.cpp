// Each symbol holds a payload of 44-digit groups in numeric compaction, so
// every codeword of it is known before zint draws it: the length descriptor,
// the numeric latch, 15 codewords per group, pads and the check words. The
// patterns are then read at their row and column of zint's module matrix.

#include "pdf417tab/derive.h"

#include <zint.h>

#include <memory>
#include <random>

namespace pdf417tab {
namespace {

constexpr int kPrime = 929;

struct ZintDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

bool Module(const zint_symbol& s, int row, int column)
{
    return (s.encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

// The eight element widths of the 17 modules from `start`, or "" when they
// are not 4 bars and 4 spaces starting with a bar.
std::string Widths(const zint_symbol& s, int row, int start)
{
    std::string out;
    int run = 0;
    bool dark = true;
    if (!Module(s, row, start))
        return "";
    for (int m = 0; m < 17; ++m) {
        const bool here = Module(s, row, start + m);
        if (here != dark) {
            out += char('0' + run);
            run = 0;
            dark = here;
        }
        ++run;
    }
    out += char('0' + run);
    return out.size() == 8 && !dark ? out : "";
}

int ClusterOf(const std::string& w)
{
    return ((w[0] - w[2] + w[4] - w[6]) + 9 * 3) % 9;
}

} // namespace

std::vector<int> CheckWords(const std::vector<int>& data, int k)
{
    // Generator coefficients: product of (x - 3^i), i = 1..k, lowest first.
    std::vector<int> g{1};
    int root = 1;
    for (int i = 1; i <= k; ++i) {
        root = root * 3 % kPrime;
        std::vector<int> next(g.size() + 1, 0);
        for (size_t j = 0; j < g.size(); ++j) {
            next[j + 1] = (next[j + 1] + g[j]) % kPrime;
            next[j] = (next[j] + (kPrime - root) * g[j]) % kPrime;
        }
        g = std::move(next);
    }
    // Remainder of data(x) * x^k by g(x), by the usual shift register.
    std::vector<int> reg(size_t(k), 0); // reg[k-1] is the highest
    for (int d : data) {
        const int t = (d + reg[size_t(k - 1)]) % kPrime;
        for (int j = k - 1; j > 0; --j)
            reg[size_t(j)] = (reg[size_t(j - 1)] + kPrime - t * g[size_t(j)] % kPrime) % kPrime;
        reg[0] = (kPrime - t * g[0] % kPrime) % kPrime;
    }
    std::vector<int> out;
    for (int j = k - 1; j >= 0; --j)
        out.push_back((kPrime - reg[size_t(j)]) % kPrime);
    return out;
}

std::vector<int> NumericGroup(const std::string& digits)
{
    std::string number = "1" + digits;
    std::vector<int> out;
    while (!(number.size() == 1 && number[0] == '0')) {
        std::string quotient;
        int rest = 0;
        for (char c : number) {
            rest = rest * 10 + (c - '0');
            if (!quotient.empty() || rest / 900 != 0)
                quotient += char('0' + rest / 900);
            rest %= 900;
        }
        out.insert(out.begin(), rest);
        number = quotient.empty() ? "0" : quotient;
    }
    return out;
}

int LeftIndicator(int row, int rows, int columns, int level)
{
    const int base = 30 * (row / 3);
    switch (row % 3) {
    case 0: return base + (rows - 1) / 3;
    case 1: return base + level * 3 + (rows - 1) % 3;
    default: return base + columns - 1;
    }
}

int RightIndicator(int row, int rows, int columns, int level)
{
    const int base = 30 * (row / 3);
    switch (row % 3) {
    case 0: return base + columns - 1;
    case 1: return base + (rows - 1) / 3;
    default: return base + level * 3 + (rows - 1) % 3;
    }
}

Derivation Derive(int maxSymbols)
{
    Derivation d;
    std::mt19937 random(417);
    int seen = 0;
    auto note = [&](int codeword, int row, const std::string& w) {
        const int cluster = row % 3;
        if (w.empty() || ClusterOf(w) != 3 * cluster) {
            d.conflicts.push_back("codeword " + std::to_string(codeword) + " row " + std::to_string(row) +
                                  ": pattern '" + w + "' not of the row's cluster");
            return;
        }
        std::string& slot = d.patterns[size_t(codeword)][size_t(cluster)];
        if (slot.empty()) {
            slot = w;
            ++seen;
        } else if (slot != w) {
            d.conflicts.push_back("codeword " + std::to_string(codeword) + " cluster " +
                                  std::to_string(3 * cluster) + ": '" + slot + "' and '" + w + "'");
        }
    };
    for (int n = 0; n < maxSymbols && seen < 929 * 3 && d.conflicts.size() < 20; ++n) {
        const int level = 2 + n % 7;
        const int asked = 6 + n % 25;
        const int groups = 1 + int(random() % 12);
        std::string payload;
        std::vector<int> data{0, 902};
        for (int g = 0; g < groups; ++g) {
            std::string digits;
            for (int i = 0; i < 44; ++i)
                digits += char('0' + random() % 10);
            payload += digits;
            for (int c : NumericGroup(digits))
                data.push_back(c);
        }
        std::unique_ptr<zint_symbol, ZintDeleter> s(ZBarcode_Create());
        s->symbology = BARCODE_PDF417;
        s->option_1 = level;
        s->option_2 = asked;
        if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(payload.data()), int(payload.size())) >= ZINT_ERROR) {
            d.conflicts.push_back("zint refused symbol " + std::to_string(n) + ": " + s->errtxt);
            continue;
        }
        ++d.symbols;
        const int rows = s->rows;
        const int k = 2 << level;
        // zint widens a symbol that would need more than 90 rows: its
        // codewords are still known, at the columns it chose.
        if ((s->width - 69) % 17 != 0) {
            d.conflicts.push_back("symbol " + std::to_string(n) + " is " + std::to_string(s->width) + " modules wide");
            continue;
        }
        const int columns = (s->width - 69) / 17;
        const int total = rows * columns;
        if (int(data.size()) + k > total) {
            d.conflicts.push_back("symbol " + std::to_string(n) + " holds fewer codewords than its data");
            continue;
        }
        data[0] = total - k;
        data.resize(size_t(total - k), 900);
        std::vector<int> all = data;
        for (int c : CheckWords(data, k))
            all.push_back(c);
        for (int r = 0; r < rows; ++r) {
            note(LeftIndicator(r, rows, columns, level), r, Widths(*s, r, 17));
            for (int c = 0; c < columns; ++c)
                note(all[size_t(r * columns + c)], r, Widths(*s, r, 34 + 17 * c));
            note(RightIndicator(r, rows, columns, level), r, Widths(*s, r, 34 + 17 * columns));
        }
    }
    d.missing = 929 * 3 - seen;
    return d;
}

} // namespace pdf417tab
