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

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return common::fileNamesEqualIgnoringCase(a, b);
}

bool matchWildcard(std::string_view patternText, std::string_view nameText)
{
    const common::FoldedNames folded = common::foldFileNames(patternText, nameText);
    const std::u32string& pattern = folded.first;
    const std::u32string& name = folded.second;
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

} // namespace baslo
