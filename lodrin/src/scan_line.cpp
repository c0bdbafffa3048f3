/*
 * Cuts one line at a time out of a text of known length, without copying and without needing a NUL
 * at the end.
 */
#include "scan_line.h"

#include <cstring>

bool ScanLine(const char* text, size_t length, size_t& position, std::string_view& line)
{
    if (position >= length)
        return false;
    const char* start = text + position;
    const size_t rest = length - position;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', rest));
    size_t size = lf ? static_cast<size_t>(lf - start) : rest;
    position += lf ? size + 1 : size;
    // A CR that ends the text without an LF stays in the line.
    if (lf && size > 0 && start[size - 1] == '\r')
        --size;
    line = std::string_view(start, size);
    return true;
}
