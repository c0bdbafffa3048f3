#include "case_fold.h"

#include <cstddef>

#include <common/cp1251_case.h>

namespace baslo {

namespace {

bool sameLetter(char a, char b)
{
    return foldCase(static_cast<unsigned char>(a)) == foldCase(static_cast<unsigned char>(b));
}

} // namespace

unsigned char foldCase(unsigned char c)
{
    return common::cp1251Lower(c);
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return common::cp1251EqualNoCase(a, b);
}

bool matchWildcard(std::string_view pattern, std::string_view name)
{
    // Greedy match with one backtrack point: the last '*' seen. Linear in
    // practice and never recursive, whatever the pattern.
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace baslo
