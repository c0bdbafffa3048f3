#include "common/alphabet.h"

#include <array>

namespace common {

void TranslateChars(std::string& text, std::string_view source, std::string_view target)
{
    // One pass over the text: a byte's replacement is looked up, not searched.
    std::array<int, 256> map;
    map.fill(-1);
    const std::size_t usable = source.size() < target.size() ? source.size() : target.size();
    for (std::size_t i = usable; i-- > 0;)
        map[static_cast<unsigned char>(source[i])] = static_cast<unsigned char>(target[i]);
    for (char& c : text) {
        const int to = map[static_cast<unsigned char>(c)];
        if (to >= 0)
            c = static_cast<char>(to);
    }
}

void UpperCaseLetters(std::string& text)
{
    TranslateChars(text, AlphaLatLower, AlphaLatUpper);
    TranslateChars(text, AlphaCyrLower, AlphaCyrUpper);
}

} // namespace common
