#include "common/file_name_case.h"

#include <cstddef>

#include "common/cp1251_case.h"
#include "common/cp1251_table.h"
#include "common/utf8.h"

namespace common {

namespace {

// Folds through the code page, so that UTF-8 and Windows-1251 names fold the
// very same letters.
char32_t foldCodePoint(char32_t cp)
{
    const int byte = unicodeToCp1251(cp);
    if (byte < 0)
        return cp;
    return cp1251ToUnicode(cp1251Lower(static_cast<unsigned char>(byte)));
}

std::u32string foldedName(std::string_view name, bool utf8)
{
    std::u32string folded;
    folded.reserve(name.size());
    for (std::size_t pos = 0; pos < name.size();) {
        if (utf8) {
            const Utf8Step step = decodeUtf8At(name.data(), name.size(), pos);
            folded.push_back(foldCodePoint(step.codePoint));
            pos += step.length;
        } else {
            folded.push_back(cp1251Lower(static_cast<unsigned char>(name[pos++])));
        }
    }
    return folded;
}

} // namespace

// UTF-8 folded byte by byte as Windows-1251 would pair letters wrongly: С is
// D0 A1, Т is D0 A2, and A1 and A2 are Ў and ў.
FoldedNames foldFileNames(std::string_view first, std::string_view second)
{
    const bool utf8 = isUtf8(first.data(), first.size()) && isUtf8(second.data(), second.size());
    return {foldedName(first, utf8), foldedName(second, utf8)};
}

bool fileNamesEqualIgnoringCase(std::string_view a, std::string_view b)
{
    const FoldedNames folded = foldFileNames(a, b);
    return folded.first == folded.second;
}

} // namespace common
