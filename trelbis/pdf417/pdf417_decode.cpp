#include "pdf417/pdf417_decode.h"

#include "pdf417/big_int256.h"
#include "pdf417/pdf417_debug.h"

#include <baslo/baslo.h>
#include <common/cp1251_literal.h>
#include <common/replace_file.h>

#include <recognition/bar_decode_record.h>
#include <records/engine_text.h>
#include <support/bar_error_report.h>

#include <trelbis/recog.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace common::literals;

constexpr const char* kModule = "pdf417";
constexpr auto kCorrected = "Алгоритм коррекции исправил %d ошибок"_cp1251;

// Codewords are 0 to 928, the elements of GF(929). Those below 900 are data,
// digits of base 900 in byte and numeric compaction; the rest are controls.
constexpr int kPrime = 929;
constexpr int kLastCodeword = kPrime - 1;
constexpr int kFirstControl = 900;
constexpr int kCodewordBase = 900;

// The controls this decoder acts on. Latches to text compaction also pad a
// symbol's data out to its length.
enum : int {
    kLatchText = 900,
    kLatchByte = 901, // byte compaction of any number of bytes
    kLatchNumeric = 902,
    kShiftByte = 913,    // the next codeword is one byte, inside text compaction
    kLatchByteSix = 924, // byte compaction of a multiple of six bytes
};

// A symbol that is one segment of a document of several closes its data
// with a macro control block: 928, the segment index, the file ID, optional
// fields each after 923, and 922 in the last segment. The block says where
// the symbol sits among the others; none of it is text. 922 and 923 belong
// to the block alone.
enum : int { kMacroTerminator = 922, kMacroOptionalField = 923, kMacroBlock = 928 };

bool IsMacroControl(int cw) { return cw == kMacroBlock || cw == kMacroTerminator || cw == kMacroOptionalField; }

// ECI designators: a user-defined, a general-purpose and a character-set
// ECI, followed by one, two and one codewords of their number. The numbers
// of user-defined ECIs start at 810900, those of general-purpose ones run
// from 900 up to it.
enum : int { kEciUser = 925, kEciGeneral = 926, kEciCharset = 927 };
constexpr int kFirstUserEci = 810900;

// The largest data end (index of the last data codeword) a symbol may give.
constexpr int kLastDataEnd = 926;

// One reason a routine fails for: the code the failure leaves and the
// message of its report, which FAIL prefixes with the routine's name. Each
// routine numbers its own steps, so one code means different things in
// different routines; a caller reports its own failure after its callee's,
// and RecogPDF417's code is the one that stays.
struct Failure {
    int code;
    const char* message;
};

// A report that a routine failed names it as it is declared: a misspelt or
// renamed routine does not compile.
#define FAILED(routine) (static_cast<void>(&routine), #routine " failed")

// The routines of this file whose failures their callers report.
bool AddCharTextBuff(int value, Pdf417Setup& s, int& pos);
bool ProcessChainCW_Text(Pdf417Setup& s, int from, int to);
bool ProcessChainCW_Byte(Pdf417Setup& s, int from, int to);
bool ProcessChainCW_Num(Pdf417Setup& s, int from, int to);
bool ProcessChainCW(Pdf417Setup& s, int from, int to);
bool ProcessOneFuncCW(Pdf417Setup& s, int cw);
bool ProcessOneCW(Pdf417Setup& s);

// AddCharTextBuff
constexpr Failure kValueNotAByte{333, "invalid decoded value in text mode: char < 0 || char > 255"};
constexpr Failure kTextFull{334, "text buffer full"};
// SetTextSubMode
constexpr Failure kUnknownControl{70, "unknown control"};
// ProcessChainCW_Text
constexpr Failure kShiftedByteNotAByte{10, "invalid decoded value in byte mode: cw < 0 || cw > 255"};
constexpr Failure kControlInText{20, "invalid func. cw in text mode"};
constexpr Failure kEciWithoutNumber{25, "ECI without its number"}; // ProcessOneFuncCW too
constexpr Failure kCodewordUnread{30, "cw < 0"};
constexpr Failure kFirstValueUnwritten{40, FAILED(AddCharTextBuff)};
constexpr Failure kSecondValueUnwritten{50, FAILED(AddCharTextBuff)};
constexpr Failure kControlOutOfPlace{60, "invalid decoded value in text mode"};
// ProcessChainCW_Byte and ProcessChainCW_Num
constexpr Failure kSixByteGroupCut{50, FAILED(ProcessChainCW_Byte)};
constexpr Failure kGroupTooLarge{50, FAILED(ConvertBase1ToBase2)};
constexpr Failure kNumericGroupWithoutLead{50, "Group10[0] != 1"};
constexpr Failure kChainTextFull{60, "text buffer full"};
// ProcessChainCW
constexpr Failure kTextChainFailed{10, FAILED(ProcessChainCW_Text)};
constexpr Failure kByteChainFailed{20, FAILED(ProcessChainCW_Byte)};
constexpr Failure kNumericChainFailed{30, FAILED(ProcessChainCW_Num)};
// ProcessOneFuncCW
constexpr Failure kChainBeforeControlFailed{10, FAILED(ProcessChainCW)};
constexpr Failure kByteShiftOutsideText{20, "Setup.Parms.ModePrev != PDF_TEXT"};
constexpr Failure kMacroOutsideBlock{30, "macro codeword without its control block"};
// ProcessOneCW
constexpr Failure kFunctionCodewordRefused{10, FAILED(ProcessOneFuncCW)};
constexpr Failure kLastChainFailed{10, FAILED(ProcessChainCW)};
// CheckRowIndicators
constexpr Failure kRowLengthsDiffer{10, "nCode != Setup.nCodewords[iLine]"};
// ProcessRowIndicators
constexpr Failure kRowIndicatorsDisagree{10, FAILED(CheckRowIndicators)};
constexpr Failure kSymbolShapeInvalid{20, "Invalid global PDF parameters"};
// PdfReading
constexpr Failure kUncorrectable{5, "the check words cannot correct the codewords read"};
constexpr Failure kRowIndicatorsUnread{10, FAILED(ProcessRowIndicators)};
constexpr Failure kTooManyColumns{10, "more data columns than a symbol holds"};
constexpr Failure kCodewordCountsDisagree{10, "improper number of data CW or err CW"};
constexpr Failure kDataEndOutside{20, "improper number of CW(Symbol Length Descriptor)"};
constexpr Failure kCodewordStreamFailed{20, FAILED(ProcessOneCW)};
constexpr Failure kCodewordOutOfRange{25, FAILED(CheckCodes)};
// RecogPDF417
constexpr Failure kRowCountOutside{90, "rows found outside 3 to 90"};
constexpr Failure kRowLengthOutside{90, "row length outside 3 to 32"};
constexpr Failure kReadingFailed{90, FAILED(PdfReading)};
constexpr Failure kCharsetNotConverted{BAR_ERR_CHARSET, "ECI of a character set not converted"};
constexpr Failure kCharacterMissing{BAR_ERR_CHARACTER, "a character Windows-1251 lacks"};
constexpr Failure kResultTooLong{444, "the decoded data do not fit the decode record's szResult"};

bool Fail(int line, const char* routine, const Failure& failure)
{
    BarReportError(kModule, line, failure.code, routine, failure.message, Pdf417ErrorLog());
    return false;
}
// The report names the routine the failure is written in.
#define FAIL(failure) Fail(__LINE__, __func__, failure)

// GF(929): exponents and logarithms of the generator 3, built once. The
// powers of 3 repeat after kOrder steps.
constexpr int kOrder = kPrime - 1;
struct Field {
    bool built = false;
    int exp[kPrime];
    int log[kPrime];
    int syndromes[1024]; // syndromes[m] = received polynomial at 3^m, m = 1..k
    int k = 0;
};
Field gField;

void BuildField()
{
    if (gField.built)
        return;
    int v = 1;
    for (int i = 0; i < kPrime; ++i) {
        gField.exp[i] = v;
        v = v * 3 % kPrime;
    }
    gField.log[0] = -1;
    for (int i = 1; i <= kOrder; ++i)
        gField.log[gField.exp[i]] = i; // the log of 1 is kOrder
    gField.built = true;
}

int Mul(int a, int b)
{
    if (a == 0 || b == 0)
        return 0;
    return gField.exp[(gField.log[a] + gField.log[b]) % kOrder];
}

int Div(int a, int b) // b != 0
{
    if (a == 0)
        return 0;
    return gField.exp[(gField.log[a] + kOrder - gField.log[b] % kOrder) % kOrder];
}

int Pow3(int64_t e)
{
    return gField.exp[e % kOrder];
}

// ---- text compaction ---------------------------------------------------

enum : int { kLatchAlpha = 950, kLatchMixed, kLatchPunct, kLatchLower, kShiftAlpha, kShiftPunct };

// A text codeword holds two values of base 30, one sub-mode table column each.
constexpr int kTextBase = 30;

bool IsEci(int cw) { return cw >= kEciUser && cw <= kEciCharset; }

// Reads the number of the designator at sequence[at] from the codewords
// after it, which must lie within `last`, and notes where in the text its
// character set starts. The index of its last codeword, or -1.
int TakeEci(Pdf417Setup& s, int at, int last, int textAt)
{
    const int cw = s.sequence[at];
    const int arguments = cw == kEciGeneral ? 2 : 1;
    if (at + arguments > last)
        return -1;
    int args[2] = {};
    for (int k = 0; k < arguments; ++k) {
        args[k] = s.sequence[at + 1 + k];
        if (args[k] < 0 || args[k] >= kFirstControl)
            return -1;
    }
    const int number = cw == kEciCharset   ? args[0]
                       : cw == kEciGeneral ? kCodewordBase * (args[0] + 1) + args[1]
                                           : kFirstUserEci + args[0];
    s.eciMarks[s.eciCount++] = {textAt, number};
    return at + arguments;
}

// Values below 256 are characters, the rest controls.
constexpr int kSubModes[4][kTextBase] = {
    {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',         'N',         'O',
     'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', ' ', kLatchLower, kLatchMixed, kShiftPunct},
    {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm',         'n',         'o',
     'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', ' ', kShiftAlpha, kLatchMixed, kShiftPunct},
    {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '&',         '\r', '\t',        ',',         ':',
     '#', '-', '.', '$', '/', '+', '%', '*', '=', '^', kLatchPunct, ' ',  kLatchLower, kLatchAlpha, kShiftPunct},
    {';',  '<', '>', '@', '[', '\\', ']', '_', '`', '~', '!', '\r', '\t', ',',  ':',
     '\n', '-', '.', '$', '/', '"',  '|', '*', '(', ')', '?', '{',  '}',  '\'', kLatchAlpha},
};

bool AddCharTextBuff(int value, Pdf417Setup& s, int& pos)
{
    if (value < 0 || value > 255)
        return FAIL(kValueNotAByte);
    // One byte stays for the terminator.
    if (pos >= kPdf417TextSize - 1)
        return FAIL(kTextFull);
    s.text[pos++] = char(value);
    if (s.shift) {
        s.subMode = s.savedSubMode;
        s.shift = false;
    }
    return true;
}

bool SetTextSubMode(int control, Pdf417Setup& s)
{
    const int current = s.subMode;
    switch (control) {
    case kLatchAlpha: s.subMode = 0; break;
    case kLatchLower: s.subMode = 1; break;
    case kLatchMixed: s.subMode = 2; break;
    case kLatchPunct: s.subMode = 3; break;
    case kShiftAlpha: s.subMode = 0; s.shift = true; break;
    case kShiftPunct: s.subMode = 3; s.shift = true; break;
    default: return FAIL(kUnknownControl);
    }
    s.savedSubMode = current;
    return true;
}

bool ProcessChainCW_Text(Pdf417Setup& s, int from, int to)
{
    s.subMode = 0;
    s.savedSubMode = -1;
    s.shift = false;
    int pos = s.textLength;
    for (int i = from; i <= to; ++i) {
        const int cw = s.sequence[i];
        if (cw < 0)
            return FAIL(kCodewordUnread);
        if (IsEci(cw)) {
            // The sub-mode carries on under the new character set.
            i = TakeEci(s, i, to, pos);
            if (i < 0)
                return FAIL(kEciWithoutNumber);
            continue;
        }
        if (cw >= kFirstControl) {
            if (cw != kShiftByte)
                return FAIL(kControlInText);
            if (i == to)
                break;
            const int byte = s.sequence[++i];
            if (byte < 0 || byte > 255)
                return FAIL(kShiftedByteNotAByte);
            if (!AddCharTextBuff(byte, s, pos))
                return FAIL(kFirstValueUnwritten);
            continue;
        }
        const bool last = i == to;
        const bool nextShiftsByte = !last && s.sequence[i + 1] == kShiftByte;
        const int high = kSubModes[s.subMode][cw / kTextBase];
        if (high < 256) {
            if (!AddCharTextBuff(high, s, pos))
                return FAIL(kFirstValueUnwritten);
            const int low = kSubModes[s.subMode][cw % kTextBase];
            if (low < 256) {
                if (!AddCharTextBuff(low, s, pos))
                    return FAIL(kSecondValueUnwritten);
            } else if (nextShiftsByte) {
                if (low == kLatchAlpha)
                    s.subMode = 0;
                else if (low != kShiftPunct)
                    return FAIL(kControlOutOfPlace);
            } else if (!SetTextSubMode(low, s)) {
                return FAIL(kControlOutOfPlace);
            }
            continue;
        }
        if (!SetTextSubMode(high, s))
            return FAIL(kControlOutOfPlace);
        const int low = kSubModes[s.subMode][cw % kTextBase];
        if (low < 256) {
            if (!AddCharTextBuff(low, s, pos))
                return FAIL(kSecondValueUnwritten);
        } else if (last) {
            // a trailing control only pads the codeword
        } else if (nextShiftsByte && low == kShiftPunct) {
        } else if (nextShiftsByte && low == kLatchAlpha) {
            s.subMode = 0;
        } else if (!SetTextSubMode(low, s)) {
            return FAIL(kControlOutOfPlace);
        }
    }
    s.textLength = pos;
    return true;
}

// False when the text has no room left for the byte and its terminator.
bool PutByte(Pdf417Setup& s, int& pos, int byte)
{
    if (pos >= kPdf417TextSize - 1)
        return false;
    s.text[pos++] = char(byte);
    return true;
}

// Byte compaction turns each group of five codewords into six bytes.
constexpr int kByteGroupCodewords = 5;
constexpr int kByteGroupBytes = 6;

bool ProcessChainCW_Byte(Pdf417Setup& s, int from, int to)
{
    const int n = to - from + 1;
    if (n <= 0)
        return true;
    int groups = n / kByteGroupCodewords, rest = n % kByteGroupCodewords;
    s.binary = true;
    if (s.Parms.ModePrev == PDF_BYTE && rest == 0) {
        --groups;
        rest = kByteGroupCodewords;
    }
    if (s.Parms.ModePrev == PDF_BYTE6 && rest != 0)
        return FAIL(kSixByteGroupCut);
    int pos = s.textLength;
    for (int g = 0; g < groups; ++g) {
        int16_t out[kByteGroupBytes];
        int count = 0;
        if (!ConvertBase1ToBase2(&s.sequence[from + kByteGroupCodewords * g], kByteGroupCodewords, kCodewordBase, out,
                                 &count, 256, kByteGroupBytes))
            return FAIL(kGroupTooLarge);
        for (int z = count; z < kByteGroupBytes; ++z)
            if (!PutByte(s, pos, 0))
                return FAIL(kChainTextFull);
        for (int d = 0; d < count; ++d)
            if (!PutByte(s, pos, out[d]))
                return FAIL(kChainTextFull);
    }
    for (int r = 0; r < rest; ++r)
        if (!PutByte(s, pos, s.sequence[from + kByteGroupCodewords * groups + r] & 0xFF))
            return FAIL(kChainTextFull);
    s.textLength = pos;
    return true;
}

// Numeric compaction turns each group of up to fifteen codewords into a
// number of up to 45 decimal digits (44 for a shorter group), a 1 and the
// digits it carries.
constexpr int kNumericGroupCodewords = 15;
constexpr int kNumericGroupDigits = 45;

bool ProcessChainCW_Num(Pdf417Setup& s, int from, int to)
{
    int pos = s.textLength;
    for (int g = from; g <= to; g += kNumericGroupCodewords) {
        const int count = std::min(kNumericGroupCodewords, to - g + 1);
        int16_t digits[kNumericGroupDigits];
        int n = 0;
        const int most = count == kNumericGroupCodewords ? kNumericGroupDigits : kNumericGroupDigits - 1;
        if (!ConvertBase1ToBase2(&s.sequence[g], count, kCodewordBase, digits, &n, 10, most))
            return FAIL(kGroupTooLarge);
        if (digits[0] != 1)
            return FAIL(kNumericGroupWithoutLead);
        for (int d = 1; d < n; ++d)
            if (!PutByte(s, pos, '0' + digits[d]))
                return FAIL(kChainTextFull);
    }
    s.textLength = pos;
    return true;
}

bool ProcessChainCW(Pdf417Setup& s, int from, int to)
{
    switch (s.Parms.ModePrev) {
    case PDF_TEXT: return ProcessChainCW_Text(s, from, to) || FAIL(kTextChainFailed);
    case PDF_BYTE:
    case PDF_BYTE6: return ProcessChainCW_Byte(s, from, to) || FAIL(kByteChainFailed);
    default: return ProcessChainCW_Num(s, from, to) || FAIL(kNumericChainFailed);
    }
}

bool ProcessOneFuncCW(Pdf417Setup& s, int cw)
{
    if (cw == kShiftByte) {
        if (s.Parms.ModePrev != PDF_TEXT)
            return FAIL(kByteShiftOutsideText);
        return true;
    }
    if (cw == kMacroTerminator || cw == kMacroOptionalField)
        return FAIL(kMacroOutsideBlock);
    // Text takes its ECIs inside its chain; the other modes end a chain at
    // one and go on after its number.
    if (IsEci(cw) && s.Parms.ModePrev == PDF_TEXT)
        return true;
    if (s.chainStart < s.current && !ProcessChainCW(s, s.chainStart, s.current - 1))
        return FAIL(kChainBeforeControlFailed);
    if (cw == kMacroBlock) {
        s.end = true; // the data ends where the block starts
        return true;
    }
    if (IsEci(cw)) {
        s.current = TakeEci(s, s.current, s.dataEnd, s.textLength);
        if (s.current < 0)
            return FAIL(kEciWithoutNumber);
    }
    switch (cw) {
    case kLatchText: s.Parms.ModePrev = PDF_TEXT; break;
    case kLatchByte: s.Parms.ModePrev = PDF_BYTE; break;
    case kLatchNumeric: s.Parms.ModePrev = PDF_NUMERIC; break;
    case kLatchByteSix: s.Parms.ModePrev = PDF_BYTE6; break;
    default: break; // other function codewords carry nothing we read
    }
    s.chainStart = s.current + 1;
    return true;
}

bool ProcessOneCW(Pdf417Setup& s)
{
    const int cw = s.sequence[s.current];
    if (cw >= kFirstControl && !ProcessOneFuncCW(s, cw))
        return FAIL(kFunctionCodewordRefused);
    if (s.end)
        return true;
    ++s.current;
    // The macro block's controls are never data, at the data end neither.
    if (s.current < s.dataEnd || (s.current == s.dataEnd && IsMacroControl(s.sequence[s.current])))
        return true;
    // The last chain runs to the data end, whose codeword is data whatever
    // its value.
    if (!ProcessChainCW(s, s.chainStart, s.dataEnd))
        return FAIL(kLastChainFailed);
    s.current = s.dataEnd + 1;
    s.chainStart = s.current;
    s.end = true;
    return true;
}

} // namespace

bool ConvertBase1ToBase2(const int16_t* digits, int count, int base1, int16_t* out, int* outCount, int base2,
                         int maxCount)
{
    BigInt256 value, power, b1, b2;
    value.SetInt(0);
    power.SetInt(1);
    b1.SetInt(base1);
    b2.SetInt(base2);
    for (int i = count - 1; i >= 0; --i) {
        BigInt256 d;
        d.SetInt(digits[i]);
        value.AddTo(d.Multiply(power));
        power.MultiplyBy(b1);
    }
    int n = 0;
    do {
        if (n >= maxCount)
            return false;
        BigInt256 rest;
        const BigInt256 q = value.DivideWithRemainder(b2, &rest, true);
        out[n++] = int16_t(rest.ToInt());
        value = q;
    } while (value.GreaterOrEqual(b2));
    if (n >= maxCount)
        return false;
    out[n++] = int16_t(value.ToInt());
    std::reverse(out, out + n);
    *outCount = n;
    return true;
}

bool CheckRowIndicators(Pdf417Setup& s, bool strict)
{
    const int nCode = s.nCodewords[0];
    for (int r = 1; r < s.rowsFound; ++r)
        if (s.nCodewords[r] != nCode)
            return FAIL(kRowLengthsDiffer);
    if (s.compact && !strict)
        return true;
    const int groups = s.rowsFound / 3;
    int disagree = 0;
    for (int j = 0; j < groups; ++j) {
        const int16_t* r0 = s.matrix[3 * j];
        const int16_t* r1 = s.matrix[3 * j + 1];
        const int16_t* r2 = s.matrix[3 * j + 2];
        if (r0[0] != r1[nCode - 1] || r1[0] != r2[nCode - 1] || r2[0] != r0[nCode - 1])
            ++disagree;
    }
    return disagree < (strict ? 0.25 : 0.5) * groups;
}

bool ProcessRowIndicators(Pdf417Setup& s)
{
    if (!CheckRowIndicators(s, false))
        return FAIL(kRowIndicatorsDisagree);
    const int nCode = s.nCodewords[0];
    const int a = s.matrix[0][0], b = s.matrix[1][0], c = s.matrix[2][0];
    s.columns = c + 1;
    s.rows = 3 * a + ((b % 3) + 3) % 3 + 1;
    s.level = b / 3;
    if (s.compact && s.columns == nCode - 2) {
        // The rows hold a right row indicator after all.
        Pdf417NodeLog("Probably, incorrect compactness autodetection...");
        if (CheckRowIndicators(s, true))
            s.compact = 0;
    }
    const bool columnsFit = s.columns >= 1 && s.columns == nCode - (s.compact ? 1 : 2);
    if (!columnsFit || s.rows != s.rowsFound || s.level < 0 || s.level > 8 || b < 0)
        return FAIL(kSymbolShapeInvalid);
    return true;
}

void CopyDataCodewords(Pdf417Setup& s)
{
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.columns; ++c)
            s.sequence[r * s.columns + c] = s.matrix[r][c + 1];
}

int CollectErasures(Pdf417Setup& s)
{
    s.erasureCount = 0;
    for (int i = 0; i < s.total; ++i)
        if (s.sequence[i] < 0)
            s.erasures[s.erasureCount++] = int16_t(i);
    return 0;
}

int ComputeSyndromes(Pdf417Setup& s)
{
    BuildField();
    const int k = s.checkWords;
    const int n = s.descriptor + k;
    gField.k = k;
    if (s.descriptor < 1 || n > s.total)
        return -1;
    if (s.flags & kPdf417NoCheckWords) {
        bool allZero = true;
        for (int j = s.descriptor; j < n; ++j)
            allZero = allZero && s.sequence[j] == 0;
        if (allZero)
            return s.erasureCount > 0 ? -1 : 0;
    }
    for (int j = 0; j < n; ++j) {
        if (s.sequence[j] == -1)
            s.sequence[j] = 0;
        if (s.sequence[j] < 0 || s.sequence[j] > kLastCodeword)
            return -1;
    }
    bool any = false;
    for (int m = 1; m <= k; ++m) {
        int sum = 0;
        for (int j = 0; j < n; ++j)
            if (s.sequence[j] != 0)
                sum = (sum + Mul(s.sequence[j], Pow3(int64_t(m) * (n - 1 - j)))) % kPrime;
        gField.syndromes[m] = sum;
        any = any || sum != 0;
    }
    return any ? 1 : 0;
}

int CorrectErrors(Pdf417Setup& s)
{
    const int k = s.checkWords;
    const int n = s.descriptor + k;
    const int* syn = gField.syndromes;
    std::vector<int> C(size_t(k) + 2, 0), B(size_t(k) + 2, 0), T(size_t(k) + 2, 0);
    C[0] = B[0] = 1;
    int L = 0;
    auto shift = [&](std::vector<int>& p) {
        for (size_t i = p.size() - 1; i > 0; --i)
            p[i] = p[i - 1];
        p[0] = 0;
    };
    for (int r = 1; r <= k; ++r) {
        int d = 0;
        for (int j = 0; j <= L; ++j)
            d = (d + Mul(C[size_t(j)], syn[r - j])) % kPrime;
        if (d == 0) {
            shift(B);
            continue;
        }
        for (size_t i = 0; i < T.size(); ++i)
            T[i] = (C[i] + kPrime - Mul(d, i == 0 ? 0 : B[i - 1])) % kPrime;
        if (2 * L <= r - 1) {
            L = r - L;
            for (size_t i = 0; i < B.size(); ++i)
                B[i] = Div(C[i], d);
        } else {
            shift(B);
        }
        C = T;
    }
    // Chien search: every root v gives the exponent kOrder - log(v).
    std::vector<int> exponents;
    for (int v = 1; v < kPrime; ++v) {
        int value = 0, power = 1;
        for (size_t i = 0; i < C.size(); ++i) {
            value = (value + Mul(C[i], power)) % kPrime;
            power = Mul(power, v);
        }
        if (value == 0)
            exponents.push_back((kOrder - gField.log[v]) % kOrder);
    }
    const int m = int(exponents.size());
    for (int e : exponents) {
        const int x = gField.exp[e];
        std::vector<int> q(size_t(m) + 1, 0);
        q[0] = 1;
        for (int t = 0; t < m; ++t)
            q[size_t(t) + 1] = (C[size_t(t) + 1] + Mul(q[size_t(t)], x)) % kPrime;
        int num = 0, den = 0;
        for (int t = 0; t < m; ++t) {
            num = (num + Mul(q[size_t(t)], syn[m - t])) % kPrime;
            den = (den + Mul(q[size_t(t)], Pow3(int64_t(e) * (m - t)))) % kPrime;
        }
        const int position = n - 1 - e;
        if (den == 0 || position < 0)
            continue; // left as it is: the second syndrome test fails
        const int error = Div(num, den);
        s.sequence[position] = int16_t((s.sequence[position] + kPrime - error) % kPrime);
    }
    return m;
}

bool CheckCodes(const Pdf417Setup& s)
{
    for (int i = 0; i < s.total; ++i)
        if (s.sequence[i] < 0 || s.sequence[i] > kLastCodeword)
            return false;
    return true;
}

bool PdfReading(Pdf417Setup& s, BarDecodeRecord* decode)
{
    if (!ProcessRowIndicators(s))
        return FAIL(kRowIndicatorsUnread);
    s.total = s.rows * s.columns;
    if (s.total > kPdf417MaxSequence || s.columns > kPdf417MaxCodes - 2)
        return FAIL(kTooManyColumns);
    CopyDataCodewords(s);
    s.descriptor = s.sequence[0];
    s.checkWords = 2 << s.level;
    CollectErasures(s);
    int syndromes = ComputeSyndromes(s);
    if (syndromes == -1) {
        decode->ResultRS = BAR_RS_FAILED;
    } else if (syndromes == 1) {
        decode->ResultRS = 1;
        decode->corrected = int16_t(CorrectErrors(s));
        Pdf417NodeLog(kCorrected.c_str(), int(decode->corrected));
        syndromes = ComputeSyndromes(s);
        if (syndromes != 0)
            decode->ResultRS = BAR_RS_FAILED;
    }
    if (decode->ResultRS == BAR_RS_FAILED)
        return FAIL(kUncorrectable);
    s.pads = 0;
    for (int i = s.descriptor - 1; i > 1 && s.sequence[i] == kLatchText; --i)
        ++s.pads;
    s.dataEnd = s.descriptor - 1 - s.pads;
    if (s.descriptor + s.checkWords != s.total)
        return FAIL(kCodewordCountsDisagree);
    if (s.dataEnd < 1 || s.dataEnd > kLastDataEnd)
        return FAIL(kDataEndOutside);
    if (!CheckCodes(s))
        return FAIL(kCodewordOutOfRange);
    s.Parms.ModePrev = PDF_TEXT;
    s.chainStart = s.current = 1;
    s.textLength = 0;
    s.end = s.binary = false;
    while (!s.end)
        if (!ProcessOneCW(s))
            return FAIL(kCodewordStreamFailed);
    s.text[s.textLength] = 0;
    return true;
}

namespace {

// With the debug node on: the result goes to a numbered dump file and to
// the log, one field of it (split at '|') a line.
void ShowResult(const char* text, int length, bool binary)
{
    static int counter = 0;
    char name[64], mapped[4096];
    std::snprintf(name, sizeof name, "c:\\temp\\pdf417%d.txt", ++counter);
    if (basloNormalizePath(name, mapped, sizeof mapped) > 0) {
        // The mapped drive folder may not exist yet.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(mapped).parent_path(), ignored);
        common::replaceFile(mapped, std::string_view(text, size_t(length)));
    }
    (void)binary; // one byte form for both: no line ends are translated here
    const SkarboServices* services = Pdf417DebugState().services;
    if (!services->log)
        return;
    std::string_view rest(text, size_t(length));
    for (int field = 1;; ++field) {
        const size_t bar = rest.find('|');
        const std::string piece(rest.substr(0, bar));
        services->log("Fld#%d: '%s'", field, piece.c_str());
        if (bar == std::string_view::npos)
            break;
        rest.remove_prefix(bar + 1);
        if (rest.empty())
            break;
    }
}

void Wait()
{
    Pdf417Debug& d = Pdf417DebugState();
    if (d.services->wait)
        d.services->wait(&d.node);
}

const Failure* Decode(const Pdf417SymbolRecord* symbol, BarDecodeRecord* decode);

} // namespace

bool RecogPDF417(const Pdf417SymbolRecord* symbol, BarDecodeRecord* decode)
{
    const Failure* failure = Decode(symbol, decode);
    if (failure)
        FAIL(*failure);
    const bool ok = failure == nullptr;
    if (Pdf417DebugSkip())
        return ok;
    if (ok) {
        ShowResult(decode->szResult, decode->binaryCount ? decode->binaryCount : int(std::strlen(decode->szResult)),
                   decode->binaryCount != 0);
        Wait();
    }
    // The detailed output stops once more, after a failure too.
    if (Pdf417DebugState().detailed) {
        if (!ok)
            Pdf417NodeLog("BarCode PDF417: failed");
        Wait();
    }
    return ok;
}

namespace {

// The text from the character sets its ECIs name into the engine's: what
// comes before the first stays as it is, the engine's own. Null, or the
// failure that refuses the symbol.
const Failure* ToEngineText(Pdf417Setup& s)
{
    if (s.eciCount == 0)
        return nullptr;
    std::string text;
    const int16_t refusal = SymbolEngineText(BAR_PDF417, std::string_view(s.text, size_t(s.textLength)),
                                             std::span<const EciMark>(s.eciMarks, size_t(s.eciCount)), text);
    if (refusal == BAR_ERR_CHARSET)
        return &kCharsetNotConverted;
    if (refusal != 0)
        return &kCharacterMissing;
    // No character set takes more bytes in the engine's than in its own.
    std::memcpy(s.text, text.data(), text.size());
    s.textLength = int32_t(text.size());
    s.text[s.textLength] = 0;
    return nullptr;
}

// The symbol's text into the decode record: null, or why it was not read.
// RecogPDF417 reports the failure as its own.
const Failure* Decode(const Pdf417SymbolRecord* symbol, BarDecodeRecord* decode)
{
    std::vector<Pdf417Setup> holder(1); // about 30 KB, kept off small stacks
    Pdf417Setup& s = holder[0];
    std::memset(&s, 0, sizeof s);
    std::memcpy(s.matrix, symbol->matrix, sizeof s.matrix);
    std::memcpy(s.nCodewords, symbol->nCodewords, sizeof s.nCodewords);
    s.compact = symbol->compact;
    s.rowsFound = symbol->rowsFound;
    s.flags = symbol->work ? symbol->work->flags : 0;
    decode->ResultRS = 0;
    decode->corrected = 0;
    if (s.rowsFound < 3 || s.rowsFound > kPdf417MaxRows)
        return &kRowCountOutside;
    if (s.nCodewords[0] < 3 || s.nCodewords[0] > kPdf417MaxCodes)
        return &kRowLengthOutside;
    if (!PdfReading(s, decode))
        return &kReadingFailed;
    if (const Failure* refusal = ToEngineText(s)) {
        decode->refusal = int16_t(refusal->code);
        return refusal;
    }
    if (symbol->stats) {
        symbol->stats->rows = s.rows;
        symbol->stats->columns = s.columns;
        symbol->stats->level = s.level;
    }
    decode->type = BAR_PDF417;
    // A text with a zero byte (a byte shift in text compaction gives one)
    // goes on by its length too: as a string it would end there.
    const bool byLength = s.binary || std::memchr(s.text, 0, size_t(s.textLength)) != nullptr;
    decode->binaryCount = byLength ? s.textLength : 0;
    const int n = std::max(int(std::strlen(s.text)), int(decode->binaryCount));
    // A string needs its terminator too.
    if (n > int(sizeof decode->szResult) - (byLength ? 0 : 1))
        return &kResultTooLong;
    if (byLength)
        std::memcpy(decode->szResult, s.text, size_t(s.textLength));
    else
        std::memcpy(decode->szResult, s.text, size_t(n) + 1);
    return nullptr;
}

} // namespace
