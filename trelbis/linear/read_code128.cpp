// Code 128: symbols of three bars and three spaces over eleven modules,
// a start that chooses one of three character sets, a check symbol and a
// stop. The module classes come from the start and stop, whose widths are
// known; widths between two classes are tried both ways.

#include "linear/code128_modules.h"
#include "linear/linear_common.h"
#include "linear/reader_log.h"
#include "records/engine_text.h"
#include "support/bar_error_report.h"

#include <optional>
#include <string>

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

constexpr int kSetA = 0, kSetB = 1, kSetC = 2;
constexpr char kGroupSeparator = 29;

// Follows the sets through the data symbols, gathering the characters as
// bytes of ISO 8859-1, Code 128's own. FNC 4 adds 128 to the next
// character; twice in a row it does so for every character until it comes
// twice again, and one FNC 4 then leaves the next character as it is.
class SetWalk {
public:
    explicit SetWalk(int set) : set_(set) {}

    // False when the value breaks the rules of the sets.
    bool Take(int32_t value)
    {
        if (set_ == kSetC) {
            if (value < 100) {
                text_ += char('0' + value / 10);
                text_ += char('0' + value % 10);
            } else if (value == kCode128Fnc1) {
                Fnc1();
            } else {
                set_ = value == kCode128CodeA ? kSetA : kSetB;
            }
            return true;
        }
        // SHIFT reads one value in the other of sets A and B.
        const int from = shifted_ ? 1 - set_ : set_;
        if (value == kCode128Shift) {
            if (shifted_)
                return false; // two in a row mean nothing
            shifted_ = true;
            return true;
        }
        shifted_ = false;
        if (value < 96) {
            const bool high = extended_ != fnc4Next_;
            text_ += char(Code128Character(from, value) + (high ? 128 : 0));
            fnc4Next_ = false;
        } else if (value == (from == kSetA ? kCode128CodeA : kCode128CodeB)) {
            if (fnc4Next_)
                extended_ = !extended_;
            fnc4Next_ = !fnc4Next_;
        } else if (value == kCode128CodeA || value == kCode128CodeB || value == kCode128CodeC) {
            set_ = value == kCode128CodeA ? kSetA : value == kCode128CodeB ? kSetB : kSetC;
        } else if (value == kCode128Fnc1) {
            Fnc1();
        } // FNC 2 and FNC 3 tell the reader, not the text
        return true;
    }

    const std::string& Latin1() const { return text_; }

private:
    // First in the symbol FNC 1 marks GS1 data, after one letter or two
    // digits an application's data; elsewhere it separates fields as GS.
    void Fnc1()
    {
        const auto only = [this](size_t size, char from, char to, char from2, char to2) {
            if (text_.size() != size)
                return false;
            for (const char c : text_)
                if ((c < from || c > to) && (c < from2 || c > to2))
                    return false;
            return true;
        };
        const bool aim = set_ == kSetC ? only(2, '0', '9', '0', '9') : only(1, 'A', 'Z', 'a', 'z');
        if (!text_.empty() && !aim)
            text_ += kGroupSeparator;
    }

    int set_;
    bool shifted_ = false;
    bool extended_ = false;
    bool fnc4Next_ = false;
    std::string text_;
};

// The Latin-1 text in the engine's character set; nothing when a character
// is not there, the zero byte among them, which no text holds.
std::optional<std::string> EngineText(const std::string& latin1)
{
    std::string engine;
    if (latin1.find('\0') != std::string::npos || !AppendEngineText(SymbolCharset::Latin1, latin1, engine))
        return std::nullopt;
    return engine;
}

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
        if (symbol.pattern < 0 || !walk.Take(Code128Value(symbol.pattern))) {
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
    const std::optional<std::string> engine = EngineText(walk.Latin1());
    if (!engine) {
        gLog.Failed(" of character");
        BAR_REPORT_ERROR("code128", BAR_ERR_CHARACTER, "ReadCode128", "a character Windows-1251 lacks", nullptr);
        text.Fail();
        return kLinearRefused;
    }
    if (!text.Add(engine->c_str())) {
        gLog.Failed();
        return text.Fail();
    }
    decode->quality = uint8_t(quality * 255);
    gLog.Read(decode->szResult);
    return 1;
}
