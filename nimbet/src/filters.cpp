#include "filters.h"

#include <cstring>
#include <span>

#include "format_stack.h"
#include "format_tables.h"
#include "grulen/assert_report.h"

namespace nimbet {

namespace {

// Shared by both filters: each call overwrites what the last one gave.
char filterText[kFilterTextRoom];
uint32_t filterFormats[kMaxFilterFormats];

// The flags a listed record must carry: the selector's, with the direction's
// own bit set and the other direction's cleared.
uint32_t requiredFlags(uint16_t selector, uint32_t direction, uint32_t other)
{
    return (uint32_t{selector} | direction) & ~other;
}

// Appends text and a bar when they fit with room left for the closing zero.
bool appendPiece(uint32_t& used, const char* text)
{
    const uint32_t length = uint32_t(strnlen(text, 32));
    if (used + length + 1 >= kFilterTextRoom) {
        GRULEN_REPORT("0");
        return false;
    }
    std::memcpy(filterText + used, text, length);
    filterText[used + length] = '|';
    used += length + 1;
    return true;
}

// Writes the name and patterns of every record of the stack that fits, and
// its number when numbers is given; the count written. A record is listed
// whole or not at all.
int listFormats(const FormatStack& stack, uint32_t* numbers)
{
    uint32_t used = 0;
    uint32_t listed = 0;
    filterText[0] = '\0';
    if (!stack) {
        GRULEN_REPORT("0");
        return 0;
    }
    for (uint32_t i = 0; i < stack.GetCurCnt(); ++i) {
        const tagNimbetFormat& record = stack[i];
        if (numbers && listed == kMaxFilterFormats) {
            GRULEN_REPORT("0");
            break;
        }
        const uint32_t before = used;
        if (!appendPiece(used, record.name) || !appendPiece(used, record.patterns)) {
            used = before;
            break;
        }
        if (numbers)
            numbers[listed] = formatNumber(record);
        ++listed;
    }
    filterText[used] = '\0';
    return int(listed);
}

} // namespace

int readFilter(const char** text, uint16_t selector)
{
    const FormatStack stack(readableFormats(), requiredFlags(selector, FD_READAVAIL, FD_WRITEAVAIL));
    const int listed = listFormats(stack, nullptr);
    if (text)
        *text = filterText;
    return listed;
}

int writeFilter(const char** text, const uint32_t** formats, uint16_t selector)
{
    const FormatStack stack(writableFormats(), requiredFlags(selector, FD_WRITEAVAIL, FD_READAVAIL));
    const int listed = listFormats(stack, filterFormats);
    if (text)
        *text = filterText;
    if (formats)
        *formats = filterFormats;
    return listed;
}

} // namespace nimbet
