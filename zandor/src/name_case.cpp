/*
 * Compares two names character by character after folding both through the lower case of
 * Windows-1251. A pass over each name first settles how they are read, so the UTF-8 comparison
 * only meets sequences that decode as valid. If either name fails, both are compared as bytes.
 */
#include "name_case.h"

#include <cstddef>

#include <common/cp1251_case.h>
#include <common/cp1251_table.h>
#include <common/utf8.h>

namespace zandor {

namespace {

bool IsUtf8(std::string_view name)
{
    for (std::size_t at = 0; at < name.size();) {
        const common::Utf8Step step = common::decodeUtf8At(name.data(), name.size(), at);
        if (!step.valid)
            return false;
        at += step.length;
    }
    return true;
}

// A character beyond the code page folds to itself.
char32_t FoldCodePoint(char32_t cp)
{
    const int byte = common::unicodeToCp1251(cp);
    return byte < 0 ? cp : common::cp1251ToUnicode(common::cp1251Lower(static_cast<unsigned char>(byte)));
}

bool SameUtf8ButCase(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const common::Utf8Step x = common::decodeUtf8At(a.data(), a.size(), i);
        const common::Utf8Step y = common::decodeUtf8At(b.data(), b.size(), j);
        if (FoldCodePoint(x.codePoint) != FoldCodePoint(y.codePoint))
            return false;
        i += x.length;
        j += y.length;
    }
    // Both must end together: "ab" against "abc" leaves the loop with j at 2 of 3 and fails.
    return i == a.size() && j == b.size();
}

} // namespace

bool SameNameButCase(std::string_view a, std::string_view b)
{
    return IsUtf8(a) && IsUtf8(b) ? SameUtf8ButCase(a, b) : common::cp1251EqualNoCase(a, b);
}

} // namespace zandor
