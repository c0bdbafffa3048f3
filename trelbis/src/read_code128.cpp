// Code 128: symbols of three bars and three spaces over eleven modules,
// a start that chooses one of three character sets, a check symbol and a
// stop. The module classes come from the start and stop, whose widths are
// known; widths between two classes are tried both ways.

#include "code128_modules.h"
#include "linear_common.h"
#include "reader_log.h"

namespace {

ReaderLog gLog("Code128 reading", "BarCode CODE128:");

int StartSet(int32_t pattern)
{
    switch (pattern) {
    case kCode128StartA: return 0;
    case kCode128StartB: return 1;
    case kCode128StartC: return 2;
    default: return -1;
    }
}

// Follows the sets through the data symbols, adding their texts.
class SetWalk {
public:
    explicit SetWalk(int set) : set_(set) {}

    bool Take(int32_t value, LinearText& text)
    {
        if (set_ != 2 && value == kCode128Shift) {
            shifted_ = true;
            return true;
        }
        const int next = Switch(value);
        if (next >= 0) {
            set_ = next;
            shifted_ = false;
            return true;
        }
        const int from = shifted_ ? 1 - set_ : set_;
        shifted_ = false;
        return value >= kCode128TextValues[from] || text.Add(Code128Text(from, value));
    }

private:
    // The set a CODE value switches to, -1 for any other value.
    int Switch(int32_t value) const
    {
        if (set_ != 0 && value == kCode128CodeA)
            return 0;
        if (set_ != 1 && value == kCode128CodeB)
            return 1;
        if (set_ != 2 && value == kCode128CodeC)
            return 2;
        return -1;
    }

    int set_;
    bool shifted_ = false;
};

} // namespace

void Code128TreeModule(SkarboTreeNode* root, SkarboServices* services) { gLog.Register(root, services); }

int ReadCode128(const int32_t*, const double* real, int32_t n, const tagBarField*, BarDecodeRecord* decode)
{
    LinearText text(decode->szResult);
    SetLinearCharacterCounts(3, 6);
    Code128Classes classes;
    if (n < 10 || (n - 1) % 3 != 0 || !EstimateCode128Classes(real, n, &classes)) {
        gLog.Failed();
        return text.Fail();
    }
    const int32_t symbols = (n - 4) / 3; // start, data, check
    double quality = 1;
    const Code128Symbol start = ReadCode128Symbol(real, 0, Code128Place::Start, classes);
    const int set = start.pattern < 0 ? -1 : StartSet(start.pattern);
    if (set < 0) {
        gLog.Failed();
        return text.Fail();
    }
    quality *= start.confidence;
    int64_t checksum = 103 + set;
    SetWalk walk(set);
    for (int32_t s = 1; s < symbols - 1; ++s) {
        const Code128Symbol symbol = ReadCode128Symbol(real, 6 * s, Code128Place::Data, classes);
        if (symbol.pattern < 0 || !walk.Take(Code128Value(symbol.pattern), text)) {
            gLog.Failed();
            return text.Fail();
        }
        checksum += int64_t(Code128Value(symbol.pattern)) * s;
        quality *= symbol.confidence;
    }
    const Code128Symbol check = ReadCode128Symbol(real, 6 * (symbols - 1), Code128Place::Data, classes);
    const Code128Symbol stop = ReadCode128Symbol(real, 6 * symbols, Code128Place::Stop, classes);
    if (check.pattern < 0 || stop.pattern != kCode128Stop) {
        gLog.Failed();
        return text.Fail();
    }
    quality *= check.confidence * stop.confidence;
    // A wrong check symbol is a misread: not read, so the image is tried.
    if (checksum % 103 != Code128Value(check.pattern)) {
        gLog.Failed(" of CheckSum");
        return text.Fail();
    }
    decode->quality = uint8_t(quality * 255);
    gLog.Read(decode->szResult);
    return 1;
}
