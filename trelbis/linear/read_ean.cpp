// EAN-8 and EAN-13: digits of two bars and two spaces over seven modules,
// measured against the module of the guard bars; the parity of the left
// half of EAN-13 gives its leading digit. The last digit checks the others.

#include "linear/linear_common.h"
#include "linear/reader_log.h"

#include <cmath>
#include <cstring>

namespace {

ReaderLog gLog("Ean reading", "BarCode EAN8:");

constexpr int kSetA = 0, kSetB = 1, kSetC = 2;

struct Modules {
    double bar = 0, space = 0;
};

// The guard elements: the start guard, the middle guard and the end guard.
Modules GuardModules(const double* real, int32_t digits)
{
    const int32_t middle = digits == 8 ? 19 : 27;
    const int32_t end = middle + 5 + 4 * (digits / 2);
    const int32_t guards[] = {0, 1, 2, middle, middle + 1, middle + 2, middle + 3, middle + 4, end, end + 1, end + 2};
    Modules m;
    for (int32_t e : guards)
        (e % 2 == 0 ? m.bar : m.space) += real[e];
    m.bar /= 6;
    m.space /= 5;
    return m;
}

// The module count 1 to 4 whose reference width lies nearest (the smaller
// on a tie).
int ModuleCount(double width, double module)
{
    int best = 1;
    for (int k = 2; k <= 4; ++k)
        if (std::abs(width - k * module) < std::abs(width - best * module))
            best = k;
    return best;
}

// The digit's 7-bit pattern from elements first .. first + 3; -1 when its
// modules overflow seven.
int32_t DigitPattern(const double* real, int32_t first, Modules m)
{
    int32_t pattern = 0, modules = 0;
    for (int32_t e = first; e < first + 4; ++e) {
        const bool dark = e % 2 == 0;
        const int count = ModuleCount(real[e], dark ? m.bar : m.space);
        modules += count;
        pattern = pattern << count | (dark ? (1 << count) - 1 : 0);
    }
    return modules > 7 ? -1 : pattern;
}

int SetDigit(int set, int32_t pattern)
{
    for (int d = 0; d < 10; ++d)
        if (kEanSets[set][d] == pattern)
            return d;
    return -1;
}

// The last digit is the check digit of the others, weighted 3 and 1 from
// the right.
bool CheckDigitFits(const char* digits, size_t count)
{
    int sum = 0;
    for (size_t i = 0; i + 1 < count; ++i)
        sum += (digits[i] - '0') * ((count - 2 - i) % 2 == 0 ? 3 : 1);
    return (10 - sum % 10) % 10 == digits[count - 1] - '0';
}

int Parity(const char* sets)
{
    for (int d = 0; d < 10; ++d)
        if (std::strncmp(kEanParity[d], sets, 6) == 0)
            return d;
    return -1;
}

} // namespace

void EanTreeModule(SkarboTreeNode* root, SkarboServices* services) { gLog.Register(root, services); }

int ReadEan(const int32_t*, const double* real, int32_t n, const tagBarField*, char* buffer)
{
    LinearText text(buffer);
    SetLinearCharacterCounts(2, 4);
    const int32_t digits = n > 6 ? (n - 6) / 2 : 0;
    if (digits != 8 && digits != 12) {
        gLog.Failed();
        return text.Fail();
    }
    const Modules m = GuardModules(real, digits);
    char read[14] = {};
    char sets[7] = {};
    const int first = digits == 12 ? 1 : 0;
    for (int32_t j = 0; j < digits; ++j) {
        const bool left = j < digits / 2;
        const int32_t pattern = DigitPattern(real, left ? 4 * j + 3 : 4 * j + 8, m);
        int set = left ? kSetA : kSetC;
        int d = pattern < 0 ? -1 : SetDigit(set, pattern);
        if (d < 0 && left && digits == 12 && pattern >= 0) {
            set = kSetB;
            d = SetDigit(set, pattern);
        }
        if (d < 0) {
            gLog.Failed();
            return text.Fail();
        }
        if (left && digits == 12)
            sets[j] = set == kSetA ? 'A' : 'B';
        read[first + j] = char('0' + d);
    }
    if (digits == 12) {
        const int leading = Parity(sets);
        if (leading < 0) {
            gLog.Failed();
            return text.Fail();
        }
        read[0] = char('0' + leading);
    }
    // A misread digit shows in the check digit: such a symbol is not read.
    const size_t count = size_t(digits + first);
    if (!CheckDigitFits(read, count)) {
        gLog.Failed(" of CheckSum");
        return text.Fail();
    }
    text.Add(read);
    gLog.Read(buffer);
    return 1;
}
