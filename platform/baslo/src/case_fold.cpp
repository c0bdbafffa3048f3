#include "case_fold.h"

#include <cstddef>
#include <string>

#include <common/cp1251_case.h>
#include <common/cp1251_table.h>
#include <common/utf8.h>

namespace baslo {

namespace {

bool isUtf8(std::string_view name)
{
    for (std::size_t pos = 0; pos < name.size();) {
        const common::Utf8Step step = common::decodeUtf8At(name.data(), name.size(), pos);
        if (!step.valid)
            return false;
        pos += step.length;
    }
    return true;
}

// Folds through the code page, so that UTF-8 and Windows-1251 names fold the
// very same letters.
char32_t foldCodePoint(char32_t cp)
{
    const int byte = common::unicodeToCp1251(cp);
    if (byte < 0)
        return cp;
    return common::cp1251ToUnicode(common::cp1251Lower(static_cast<unsigned char>(byte)));
}

// One folded unit per character: a code point of a UTF-8 name, or a byte.
std::u32string foldedName(std::string_view name, bool utf8)
{
    std::u32string folded;
    folded.reserve(name.size());
    for (std::size_t pos = 0; pos < name.size();) {
        if (utf8) {
            const common::Utf8Step step = common::decodeUtf8At(name.data(), name.size(), pos);
            folded.push_back(foldCodePoint(step.codePoint));
            pos += step.length;
        } else {
            folded.push_back(foldCase(static_cast<unsigned char>(name[pos++])));
        }
    }
    return folded;
}

struct FoldedPair {
    std::u32string first, second;
};

// Both names are read the same way: as UTF-8 when both are, else as
// Windows-1251 bytes, all that a name that is not UTF-8 can be. UTF-8 folded
// byte by byte as Windows-1251 would pair letters wrongly: С is D0 A1, Т is
// D0 A2, and A1 and A2 are Ў and ў.
FoldedPair foldBoth(std::string_view first, std::string_view second)
{
    const bool utf8 = isUtf8(first) && isUtf8(second);
    return {foldedName(first, utf8), foldedName(second, utf8)};
}

} // namespace

unsigned char foldCase(unsigned char c)
{
    return common::cp1251Lower(c);
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    const FoldedPair folded = foldBoth(a, b);
    return folded.first == folded.second;
}

bool matchWildcard(std::string_view patternText, std::string_view nameText)
{
    const FoldedPair folded = foldBoth(patternText, nameText);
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
