/*
 * Cuts texts into tokens, fields, lines and numbers, while the caller holds the place between
 * calls. NextToken reports inclusive offsets, NextField shortens a view, and the other cursors
 * move an offset. The readers that return 1 even at the end of the text give no stop signal, so a
 * loop over them has to watch the position.
 */
#include "text/tokens.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "text/char_class.h"

namespace mirsol {

namespace {

bool In(std::string_view set, char ch)
{
    return set.find(ch) != std::string_view::npos;
}

// The characters from..to, both included, cut to the text; empty when
// from > to.
std::string_view Range(std::string_view text, int from, int to)
{
    from = std::max(from, 0);
    // Once `from` is at least 0, passing this test means `to` is not negative, so its cast cannot
    // wrap. The size test also rules out an empty text, for which size() - 1 would wrap.
    if (from > to || static_cast<std::size_t>(from) >= text.size())
        return {};
    const std::size_t last = std::min(static_cast<std::size_t>(to), text.size() - 1);
    return text.substr(from, last - from + 1);
}

constexpr std::size_t kNumberDigitsMax = 11;
constexpr std::size_t kIntRangeMax = 15;

} // namespace

bool NextToken(std::string_view text, int& start, int& end, std::string_view separators)
{
    const int size = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
    start = std::max(end, -1) + 1;
    while (start < size && In(separators, text[start]))
        ++start;
    if (start >= size)
        return false;
    end = start;
    while (end < size && !In(separators, text[end]))
        ++end;
    // Makes the end inclusive: "ab,cd" gives 0 and 1 first, and the next call starts looking at
    // offset 2.
    --end;
    return true;
}

int SplitToSlots(std::span<char> slots, std::size_t width, std::string_view text, std::string_view separators)
{
    const std::size_t slotCount = width ? slots.size() / width : 0;
    int count = 0;
    int start = 0, end = -1;
    while (NextToken(text, start, end, separators)) {
        const std::size_t n = static_cast<std::size_t>(end - start + 1);
        // A token as long as the slot is refused because the NUL needs a byte: with width 4, "abc"
        // fits and "abcd" gives -1. Slots filled before that keep their tokens.
        if (n >= width || static_cast<std::size_t>(count) >= slotCount)
            return -1;
        char* slot = slots.data() + count * width;
        std::memcpy(slot, text.data() + start, n);
        slot[n] = '\0';
        ++count;
    }
    return count;
}

bool NextField(std::string_view& cursor, std::string& destination, std::string_view separators)
{
    std::size_t end = 0;
    while (end < cursor.size() && !In(separators, cursor[end]))
        ++end;
    // Leading separators are not skipped, so a text that begins with one gives an empty first
    // field. Later runs are swallowed whole: "a", two TABs and "b" give just two fields.
    destination.assign(cursor.substr(0, end));
    while (end < cursor.size() && In(separators, cursor[end]))
        ++end;
    cursor.remove_prefix(end);
    return !cursor.empty();
}

void SplitTabFields(std::array<std::string, 7>& fields, std::string_view text)
{
    // The result is ignored on purpose: once the text is used up, NextField assigns an empty
    // string, which clears what the caller had in the remaining fields.
    for (std::string& field : fields)
        NextField(text, field, "\t");
    for (std::string& field : fields)
        if (field.starts_with('$'))
            field.clear();
}

int NextTokenAt(std::string_view text, std::string& destination, std::string_view separators,
                std::size_t& position)
{
    std::size_t pos = std::min(position, text.size());
    while (pos < text.size() && In(separators, text[pos]))
        ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && !In(separators, text[pos]))
        ++pos;
    destination.assign(text.substr(start, pos - start));
    // The position stays on the separator itself; the next call skips it.
    position = pos;
    return 1;
}

int NextBarToken(std::string_view text, std::string& destination, std::size_t& position)
{
    return NextTokenAt(text, destination, "|\n\r", position);
}

int NextWordToken(std::string_view text, std::string& destination, std::size_t& position)
{
    return NextTokenAt(text, destination, " .,|\n\r", position);
}

int NextLineAt(std::string_view text, std::string& destination, std::size_t& position)
{
    const std::size_t start = std::min(position, text.size());
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
        end = text.size();
    std::size_t lineEnd = end;
    // A CR is dropped only when an LF follows it; one at the very end of the text stays in the
    // line. Testing against `start` keeps an empty line from reaching back into the previous one.
    if (lineEnd > start && text[lineEnd - 1] == '\r' && end < text.size())
        --lineEnd;
    destination.assign(text.substr(start, lineEnd - start));
    position = end < text.size() ? end + 1 : end;
    return 1;
}

bool NextLineAt2(std::string_view text, std::size_t& position, std::string& destination)
{
    // A text that ends in LF gives no extra empty line: "a" and LF yield "a", then false.
    if (position >= text.size())
        return false;
    std::size_t end = text.find('\n', position);
    const bool hasFeed = end != std::string_view::npos;
    if (!hasFeed)
        end = text.size();
    std::size_t lineEnd = end;
    if (hasFeed && lineEnd > position && text[lineEnd - 1] == '\r')
        --lineEnd;
    destination.assign(text.substr(position, lineEnd - position));
    position = hasFeed ? end + 1 : end;
    return true;
}

int NextNumberAt(int64_t& number, std::string_view text, std::size_t& position)
{
    std::size_t pos = std::min(position, text.size());
    while (pos < text.size() && !IsDigit(text[pos]))
        ++pos;
    const std::size_t start = pos;
    // A longer run is split, not skipped: of 13 digits, the last two are read as the next number.
    // With no digits left the number becomes 0.
    while (pos < text.size() && pos - start < kNumberDigitsMax && IsDigit(text[pos]))
        ++pos;
    ParseDigits(number, text.substr(start, pos - start));
    position = pos;
    return 1;
}

void ParseDigits(int64_t& number, std::string_view text)
{
    uint64_t value = 0;
    // Unsigned arithmetic makes the wrapping well defined. Other characters count too: "1.5" goes
    // 1, then 10 - 2 = 8, then 85, since "." is two below "0". The empty text gives 0.
    for (char ch : text)
        value = value * 10 + static_cast<uint64_t>(static_cast<int64_t>(ch - '0'));
    number = static_cast<int64_t>(value);
}

int64_t ParseDigitRange(int64_t& number, std::string_view text, int from, int to)
{
    ParseDigits(number, Range(text, from, to));
    return number;
}

int ParseIntRange(std::string_view text, int from, int to)
{
    // Fifteen characters cannot overflow long long, so only the clamp limits the result:
    // "4000000000" becomes 2147483647. Leading spaces use up part of the fifteen.
    const std::string_view range = Range(text, from, to).substr(0, kIntRangeMax);
    // strtoll needs a NUL at the end, which a view does not promise, hence the copy.
    const std::string digits(range.substr(0, range.find('\0')));
    const long long value = std::strtoll(digits.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

char* CopyToEnd(char* destination, std::size_t size, const char* text)
{
    if (size == 0)
        return destination;
    // Reading stops at size - 1 characters, which leaves room for the NUL; a null text counts as
    // empty.
    const std::size_t n = text ? strnlen(text, size - 1) : 0;
    if (n > 0)
        std::memcpy(destination, text, n);
    destination[n] = '\0';
    return destination + n;
}

} // namespace mirsol
