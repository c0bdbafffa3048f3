#include "grulen/text_scan.h"

namespace {

bool isSpace(char c)
{
    const auto value = static_cast<signed char>(c);
    return value >= 1 && value <= 32;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

template <class Match>
char* skip(char* p, uint32_t n, Match match)
{
    if (!p)
        return nullptr;
    for (; n > 0 && match(*p); --n)
        ++p;
    return p;
}

} // namespace

char* skip_spaces(char* p)
{
    return skip(p, UINT32_MAX, isSpace);
}

char* skip_digits(char* p)
{
    return skip(p, UINT32_MAX, isDigit);
}

char* skip_nspaces(char* p, uint32_t n)
{
    return skip(p, n, isSpace);
}

char* skip_ndigits(char* p, uint32_t n)
{
    return skip(p, n, isDigit);
}
