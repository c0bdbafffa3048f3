/*
 * Cuts a NUL-terminated text into lines without copying: a line points into the caller's buffer
 * and is valid only as long as that is.
 */
#include "text/text_line.h"

namespace mirsol {

bool NextTextLine(const char*& cursor, std::string_view& line)
{
    if (!cursor || *cursor == '\0')
        return false;
    const char* end = cursor;
    while (*end != '\0' && *end != '\r')
        ++end;
    line = std::string_view(cursor, static_cast<std::size_t>(end - cursor));
    if (*end == '\r') {
        ++end;
        if (*end == '\n')
            ++end;
    }
    cursor = end;
    return true;
}

} // namespace mirsol
