#include "case_fold.h"

#include <cstddef>
#include <string>

#include <common/cp1251_case.h>
#include <common/file_name_case.h>

namespace baslo {

unsigned char foldCase(unsigned char c)
{
    return common::cp1251Lower(c);
}

namespace {

bool wildcardMatches(const common::NameUnits& units)
{
    const std::u32string& pattern = units.first;
    const std::u32string& name = units.second;
    // Greedy match with one backtrack point: the last '*' seen. Linear in
    // practice and never recursive, whatever the pattern.
    std::size_t p = 0, n = 0;
    std::size_t starP = std::u32string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (starP != std::u32string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

} // namespace

common::NameMatch matchWildcard(std::string_view pattern, std::string_view name)
{
    return common::rankFileName(pattern, name, wildcardMatches);
}

} // namespace baslo
