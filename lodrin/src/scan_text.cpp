/*
 * Reads lines, tokens and numbers from a NUL-terminated text. The scanners that take a position
 * start there and leave it after what they consumed, so calls can be chained over one text. Their
 * result is 1 even at the end of the text, where they give an empty string or 0, so a loop has to
 * test the character at the position itself.
 */
#include "scan_text.h"

#include <cstring>

namespace {

bool IsSeparator(char c, const char* separators)
{
    // strchr also finds the terminating NUL; without the first test the skipping loop in ScanToken
    // would run past the end of the text.
    return c != '\0' && std::strchr(separators, c) != nullptr;
}

int32_t Digits(const char* text, int32_t first, int32_t last)
{
    // Unsigned, so that overflow wraps instead of being undefined. Characters are not checked:
    // "1-" gives 10 + (45 - 48) = 7.
    uint32_t value = 0;
    for (int32_t i = first; i <= last && text[i]; ++i)
        value = value * 10 + static_cast<uint32_t>(static_cast<unsigned char>(text[i]) - '0');
    return static_cast<int32_t>(value);
}

} // namespace

int32_t ScanLinePart(std::string& out, const char* text, int32_t& position)
{
    const char* start = text + position;
    const char* lf = std::strchr(start, '\n');
    size_t length = lf ? static_cast<size_t>(lf - start) : std::strlen(start);
    position += static_cast<int32_t>(lf ? length + 1 : length);
    if (lf && length > 0 && start[length - 1] == '\r')
        --length;
    out.assign(start, length);
    return 1;
}

int32_t ScanToken(std::string& out, const char* text, const char* separators, int32_t& position)
{
    // Runs of separators are skipped together, so empty fields are not reported. From 0 in
    // "|ab|cd" with "|" as separator, the token is "ab" and the position becomes 3.
    while (IsSeparator(text[position], separators))
        ++position;
    const int32_t start = position;
    while (text[position] && !IsSeparator(text[position], separators))
        ++position;
    out.assign(text + start, static_cast<size_t>(position - start));
    return 1;
}

int32_t ScanPipeToken(std::string& out, const char* text, int32_t& position)
{
    return ScanToken(out, text, "|\n\r", position);
}

int32_t ScanWordToken(std::string& out, const char* text, int32_t& position)
{
    return ScanToken(out, text, " .,|\n\r", position);
}

int32_t ScanNumber(int32_t& out, const char* text, int32_t& position)
{
    while (text[position] && !IsDigitChar(text[position]))
        ++position;
    const int32_t start = position;
    while (IsDigitChar(text[position]))
        ++position;
    // Digits takes its last index inclusively: in "a12b" start is 1 and position 3, so characters
    // 1 to 2 give 12. A sign is skipped like other text.
    out = position > start ? Digits(text, start, position - 1) : 0;
    return 1;
}

int32_t ScanDecimal(int32_t& out, const char* text)
{
    out = Digits(text, 0, static_cast<int32_t>(std::strlen(text)) - 1);
    return out;
}

int32_t ScanDecimalRange(int32_t& out, const char* text, int32_t first, int32_t last)
{
    // A range that starts outside the text reads nothing.
    const auto length = static_cast<int32_t>(std::strlen(text));
    // A `last` beyond the text needs no test, since Digits stops at the NUL.
    out = first >= 0 && first < length ? Digits(text, first, last) : 0;
    return out;
}

int32_t IsFieldEnd(char c)
{
    return c == '|' || c == '\r' || c == '\n' ? 1 : 0;
}

int32_t IsDigitChar(char c)
{
    return c >= '0' && c <= '9' ? 1 : 0;
}

char* UpperCaseText(char* text)
{
    for (char* p = text; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0xE0 || (c >= 'a' && c <= 'z'))
            *p = static_cast<char>(c - 0x20);
    }
    return text;
}
