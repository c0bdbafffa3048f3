#include "common/text_lines.h"

namespace common {
namespace {

bool isBreak(char c) { return c == '\r' || c == '\n'; }

// End of the next word after pos: its spaces first, then its letters.
size_t nextWordEnd(std::string_view text, size_t pos, size_t end)
{
    while (pos < end && text[pos] == ' ')
        ++pos;
    while (pos < end && text[pos] != ' ')
        ++pos;
    return pos;
}

void wrapParagraph(std::string_view text, size_t begin, size_t end, int32_t maxWidth,
                   const MeasureText& measure, std::vector<TextLine>& lines)
{
    const auto width = [&](size_t from, size_t to) { return measure(text.substr(from, to - from)); };
    size_t start = begin;
    for (;;) {
        // Take words while they fit; the first word is taken even when it does not.
        size_t fitEnd = nextWordEnd(text, start, end);
        int32_t fitWidth = width(start, fitEnd);
        while (fitWidth <= maxWidth && fitEnd < end) {
            const size_t next = nextWordEnd(text, fitEnd, end);
            const int32_t nextWidth = width(start, next);
            if (nextWidth > maxWidth)
                break;
            fitEnd = next;
            fitWidth = nextWidth;
        }
        lines.push_back({start, fitEnd, fitWidth});
        start = fitEnd;
        while (start < end && text[start] == ' ')
            ++start;
        if (start >= end)
            return;
    }
}

} // namespace

std::vector<TextLine> BreakTextLines(std::string_view text, bool singleLine, bool wordBreak, int32_t maxWidth,
                                     const MeasureText& measure)
{
    const auto widthOf = [&](std::string_view line) { return measure ? measure(line) : 0; };
    std::vector<TextLine> lines;
    if (singleLine) {
        lines.push_back({0, text.size(), widthOf(text)});
        return lines;
    }
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = begin;
        while (end < text.size() && !isBreak(text[end]))
            ++end;
        if (wordBreak && end > begin && measure)
            wrapParagraph(text, begin, end, maxWidth, measure, lines);
        else
            lines.push_back({begin, end, widthOf(text.substr(begin, end - begin))});
        // CR LF is one break; a lone CR or LF is one too.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        begin = end + 1;
    }
    return lines;
}

} // namespace common
