#include "aztec/aztec_text.h"

#include "support/bar_error_report.h"

#include <trelbis/recog.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

namespace {

constexpr const char* kModule = "aztec";


bool Fail(int line, int code)
{
    BarReportCode(kModule, line, code);
    return false;
}

bool Append(AztecWorkspace* w, const char* chars, int count)
{
    if (w->textLength + count >= kAztecTextSize) {
        BarReportError(kModule, __LINE__, 150, "DecodeText", "the text outgrows its area");
        return false;
    }
    for (int i = 0; i < count; ++i)
        w->text[w->textLength++] = chars[i];
    w->text[w->textLength] = '\0';
    return true;
}

// A shift covers one character (or one binary run): after it the mode it
// left comes back.
void EndShift(AztecWorkspace* w)
{
    if (w->shiftPending) {
        w->shiftPending = false;
        w->mode = w->savedMode;
    }
}

bool AddCharTextBuff(int16_t value, AztecWorkspace* w)
{
    if (value < 0 || value > 255) {
        BarReportError(kModule, __LINE__, 333, "AddCharTextBuff",
                       "invalid decoded value in text mode: char < 0 || char > 255");
        return false;
    }
    const char c = static_cast<char>(value);
    if (!Append(w, &c, 1))
        return false;
    EndShift(w);
    return true;
}

bool ChangeMode(int16_t code, AztecWorkspace* w)
{
    const int current = w->mode;
    if (code == kShiftUpper || code == kShiftPunct) {
        const int to = code == kShiftUpper ? kAztecUpper : kAztecPunct;
        if (current == to)
            return false;
        w->savedMode = w->shiftPending ? w->savedMode : current;
        w->shiftPending = true;
        w->mode = to;
        return true;
    }
    const int to = code - kLatchUpper;
    if (to == current)
        return false;
    w->savedMode = current;
    w->shiftPending = false;
    w->mode = to;
    return true;
}

// A binary shift: a length of 5 bits, or of 11 more bits plus 31 when it is
// 0, then that many bytes. The data running out ends the text.
bool ReadBinaryShift(AztecWorkspace* w, bool* ended)
{
    int16_t length = 0;
    if (!ReadValue(w, &length, 5))
        return false;
    if (length == 0) {
        int16_t more = 0;
        if (!ReadValue(w, &more, 11))
            return false;
        length = more == kAztecEndMark ? more : static_cast<int16_t>(more + 31);
    }
    w->byteMode = true;
    for (int i = 0; i < length && length != kAztecEndMark; ++i) {
        int16_t byte = 0;
        if (!ReadValue(w, &byte, -1))
            return false;
        if (byte == kAztecEndMark)
            break;
        const char c = static_cast<char>(byte);
        if (!Append(w, &c, 1))
            return false;
    }
    w->byteMode = false;
    *ended = w->position >= w->dataEnd;
    EndShift(w);
    return true;
}

// FLG(n): 3 bits n, then for an ECI n values of Digit mode (2 for '0' to 11
// for '9') that make its number, from which the character set it names
// holds; the shift that reached FLG(n) ends with it. FNC1 (n 0) and the
// reserved n 7 are refused. The data running out ends the text.
bool ReadFlag(AztecWorkspace* w, bool* ended)
{
    int16_t n = 0;
    if (!ReadValue(w, &n, 3) || n == 0 || n == 7)
        return false;
    *ended = n == kAztecEndMark;
    int32_t eci = 0;
    for (int i = 0; i < n && !*ended; ++i) {
        int16_t digit = 0;
        if (!ReadValue(w, &digit, 4))
            return false;
        *ended = digit == kAztecEndMark;
        if (!*ended && (digit < 2 || digit > 11))
            return false;
        eci = 10 * eci + (digit - 2);
    }
    if (*ended)
        return true;
    if (w->eciCount == kAztecMostEcis)
        return false;
    w->eciMarks[w->eciCount++] = {w->textLength, eci};
    EndShift(w);
    return true;
}

bool AppendPair(int16_t code, AztecWorkspace* w)
{
    static const char* const kPairs[] = {"\r\n", ". ", ", ", ": "};
    if (!Append(w, kPairs[code - kCrLf], 2))
        return false;
    EndShift(w);
    return true;
}

} // namespace

const int16_t AztecCharTable[32][5] = {
    // Upper, Lower, Mixed, Punct, Digit
    {kShiftPunct, kShiftPunct, kShiftPunct, kFlag, kShiftPunct},
    {' ', ' ', ' ', '\r', ' '},
    {'A', 'a', 1, kCrLf, '0'},
    {'B', 'b', 2, kDotSpace, '1'},
    {'C', 'c', 3, kCommaSpace, '2'},
    {'D', 'd', 4, kColonSpace, '3'},
    {'E', 'e', 5, '!', '4'},
    {'F', 'f', 6, '"', '5'},
    {'G', 'g', 7, '#', '6'},
    {'H', 'h', 8, '$', '7'},
    {'I', 'i', 9, '%', '8'},
    {'J', 'j', 10, '&', '9'},
    {'K', 'k', 11, '\'', ','},
    {'L', 'l', 12, '(', '.'},
    {'M', 'm', 13, ')', kLatchUpper},
    {'N', 'n', 27, '*', kShiftUpper},
    {'O', 'o', 28, '+', kUnused},
    {'P', 'p', 29, ',', kUnused},
    {'Q', 'q', 30, '-', kUnused},
    {'R', 'r', 31, '.', kUnused},
    {'S', 's', '@', '/', kUnused},
    {'T', 't', '\\', ':', kUnused},
    {'U', 'u', '^', ';', kUnused},
    {'V', 'v', '_', '<', kUnused},
    {'W', 'w', '`', '=', kUnused},
    {'X', 'x', '|', '>', kUnused},
    {'Y', 'y', '~', '?', kUnused},
    {'Z', 'z', 127, '[', kUnused},
    {kLatchLower, kShiftUpper, kLatchLower, ']', kUnused},
    {kLatchMixed, kLatchMixed, kLatchUpper, '{', kUnused},
    {kLatchDigit, kLatchDigit, kLatchPunct, '}', kUnused},
    {kBinaryShift, kBinaryShift, kBinaryShift, kLatchUpper, kUnused},
};

bool ReadValue(AztecWorkspace* w, int16_t* value, int bits)
{
    if (bits < 0)
        bits = w->byteMode ? 8 : w->mode == kAztecDigit ? 4 : 5;
    if (w->position + bits > w->dataEnd) {
        w->position = w->dataEnd;
        *value = kAztecEndMark;
        return true;
    }
    int v = 0;
    for (int i = 0; i < bits; ++i)
        v = v << 1 | w->data[w->position++];
    *value = static_cast<int16_t>(v);
    return true;
}

namespace {

bool DecodeValues(AztecWorkspace* w)
{
    w->mode = kAztecUpper;
    w->shiftPending = w->byteMode = false;
    w->textLength = 0;
    w->text[0] = '\0';
    w->eciCount = 0;
    while (w->position < w->dataEnd) {
        int16_t value = 0;
        if (!ReadValue(w, &value, -1))
            return Fail(__LINE__, 10);
        if (value == kAztecEndMark)
            return true;
        const int16_t code = AztecCharTable[value][w->mode];
        if (code == kBinaryShift) {
            bool ended = false;
            if (!ReadBinaryShift(w, &ended))
                return Fail(__LINE__, 20);
            if (ended)
                return true;
        } else if ((code >= kLatchUpper && code <= kLatchDigit) || code == kShiftUpper || code == kShiftPunct) {
            if (!ChangeMode(code, w))
                return Fail(__LINE__, 30);
        } else if (code == kFlag) {
            bool ended = false;
            if (!ReadFlag(w, &ended))
                return Fail(__LINE__, 130);
            if (ended)
                return true;
        } else if (code >= kCrLf && code <= kColonSpace) {
            if (!AppendPair(code, w))
                return Fail(__LINE__, 60);
        } else if (!AddCharTextBuff(code, w)) {
            return Fail(__LINE__, 140);
        }
    }
    return true;
}

// A symbol that is one segment of a message spread over several opens its
// data with a latch to Mixed and one back to Upper, then the message's ID
// between blanks when it has one, then two capitals: its place and the count
// of segments. They say where the symbol sits among the others; none of
// them is text.
constexpr int kSegmentLatches = 29; // Upper's latch to Mixed, Mixed's to Upper

// The 5-bit value at bit `at`, -1 past the data.
int PeekValue(const AztecWorkspace* w, int at)
{
    if (at + 5 > w->dataEnd)
        return -1;
    int v = 0;
    for (int i = 0; i < 5; ++i)
        v = v << 1 | w->data[at + i];
    return v;
}

bool OpensAsSegment(const AztecWorkspace* w)
{
    return PeekValue(w, w->position) == kSegmentLatches && PeekValue(w, w->position + 5) == kSegmentLatches;
}

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

// Takes the segment's ID and place from the front of the text; false when
// the text does not open with them.
bool DropSegmentHeader(AztecWorkspace* w)
{
    const std::string_view text(w->text, static_cast<size_t>(w->textLength));
    size_t at = 0;
    if (!text.empty() && text[0] == ' ') {
        const size_t close = text.find(' ', 1);
        if (close == std::string_view::npos)
            return false;
        at = close + 1;
    }
    if (text.size() < at + 2 || !IsCapital(text[at]) || !IsCapital(text[at + 1]))
        return false;
    at += 2;
    std::memmove(w->text, w->text + at, text.size() - at);
    w->textLength -= static_cast<int32_t>(at);
    w->text[w->textLength] = '\0';
    for (int m = 0; m < w->eciCount; ++m)
        w->eciMarks[m].at = std::max(w->eciMarks[m].at - static_cast<int32_t>(at), 0);
    return true;
}

} // namespace

bool DecodeText(AztecWorkspace* w)
{
    const bool segment = OpensAsSegment(w);
    if (!DecodeValues(w))
        return false;
    return !segment || DropSegmentHeader(w) || Fail(__LINE__, 180);
}

int16_t AztecEngineText(const AztecWorkspace* w, std::string& out)
{
    return SymbolEngineText(BAR_AZTEC, std::string_view(w->text, size_t(w->textLength)),
                            std::span<const EciMark>(w->eciMarks, size_t(w->eciCount)), out);
}
