// The 2 of 5 codes: digits of five elements, two of them wide. Interleaved
// 2 of 5 puts one digit in the bars and the next in the spaces between
// them; Industrial 2 of 5 keeps its digits in the bars alone.

#include "linear/linear_common.h"
#include "linear/reader_log.h"

#include <vector>

namespace {

ReaderLog gInterleavedLog("Interleave 2 of 5 reading", "BarCode I2of5:");
ReaderLog gIndustrialLog("Industrial 2 of 5 reading", "BarCode Ind2Of5:");

// Checked before the bars are copied. The longest symbol that also fits the digit grouping has 511
// bars, or 101 digits.
constexpr int32_t kMostIndustrialBars = 512;

char Digit(int32_t pattern)
{
    for (int d = 0; d < 10; ++d)
        if (kTwoOf5Digits[d] == pattern)
            return char('0' + d);
    // The zero byte, not the character "0", marks a pattern that is no digit, so callers can test
    // with !c.
    return 0;
}

// "*" + digits + "*" stripped to the digits.
int Finish(LinearText& text, ReaderLog& log)
{
    if (!text.Add('*')) {
        log.Failed();
        return text.Fail();
    }
    StripStartStop(text.Data());
    log.Read(text.Data());
    return 1;
}

} // namespace

void I2of5TreeModule(SkarboTreeNode* root, SkarboServices* services) { gInterleavedLog.Register(root, services); }
void Ind2of5TreeModule(SkarboTreeNode* root, SkarboServices* services) { gIndustrialLog.Register(root, services); }

int ReadI2of5(const int32_t* widths, const double*, int32_t n, const tagBarField*, char* buffer)
{
    LinearText text(buffer);
    SetLinearCharacterCounts(5, 5);
    int32_t threshold = 0;
    // Two start bars and two stop bars make the 4; each further five bars carry a pair of digits,
    // one of them in the spaces.
    if (n < 4 || (n - 4) % 5 != 0 || !ReaderThreshold(widths, n, &threshold)) {
        gInterleavedLog.Failed();
        return text.Fail();
    }
    // The count includes the two "*" that frame the digits. With 14 bars there are 2 * 10 / 5 + 2
    // = 6 characters, so 4 digits, and the stop begins at element 5 * 4 + 4 = 24.
    const int32_t characters = 2 * (n - 4) / 5 + 2;
    const int32_t stop = 5 * (characters - 2) + 4;
    // The start is four narrow elements, the stop one wide bar, then a narrow space and a narrow
    // bar.
    const bool startNarrow = WidePattern(widths, 0, 4, 1, threshold) == 0;
    const bool stopFits = widths[stop] >= threshold && widths[stop + 1] < threshold && widths[stop + 2] < threshold;
    if (!startNarrow || !stopFits) {
        gInterleavedLog.Failed();
        return text.Fail();
    }
    text.Add('*');
    for (int32_t d = 0; d < characters - 2; ++d) {
        // Digits of a pair start one element apart and advance by two, so the even one reads bars
        // and the odd one spaces: digits 0 to 3 start at elements 4, 5, 14 and 15.
        const int32_t s = 10 * (d / 2) + d % 2 + 4;
        const char c = Digit(WidePattern(widths, s, 5, 2, threshold));
        if (!c || !text.Add(c)) {
            gInterleavedLog.Failed();
            return text.Fail();
        }
    }
    return Finish(text, gInterleavedLog);
}

int ReadInd2of5(const int32_t* widths, const double*, int32_t n, const tagBarField*, char* buffer)
{
    LinearText text(buffer);
    SetLinearCharacterCounts(5, 5);
    if (n > kMostIndustrialBars || n < 6 || (n - 6) % 5 != 0) {
        gIndustrialLog.Failed();
        return text.Fail();
    }
    std::vector<int32_t> bars(static_cast<size_t>(n));
    // Bars are the even elements. With the spaces dropped, the threshold comes from bar widths
    // alone and the patterns are read with step 1.
    for (int32_t k = 0; k < n; ++k)
        bars[size_t(k)] = widths[2 * k];
    int32_t threshold = 0;
    if (!NarrowWideThreshold(bars.data(), n, &threshold)) {
        gIndustrialLog.Failed();
        return text.Fail();
    }
    // Three bars each: wide, wide, narrow starts the symbol and wide, narrow, wide ends it.
    const bool start = WidePattern(bars.data(), 0, 3, 1, threshold) == 0b110;
    const bool stop = WidePattern(bars.data(), n - 3, 3, 1, threshold) == 0b101;
    if (!start || !stop) {
        gIndustrialLog.Failed();
        return text.Fail();
    }
    text.Add('*');
    for (int32_t k = 1; k <= (n - 6) / 5; ++k) {
        // k counts from 1 and the start takes bars 0 to 2, so the first digit begins at bar 3 and
        // the second at bar 8.
        const char c = Digit(WidePattern(bars.data(), 5 * k - 2, 5, 1, threshold));
        if (!c || !text.Add(c)) {
            gIndustrialLog.Failed();
            return text.Fail();
        }
    }
    return Finish(text, gIndustrialLog);
}
