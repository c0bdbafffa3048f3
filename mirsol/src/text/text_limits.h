#pragma once
// The sizes the rules' text functions were written for. A function that
// works on a short or long text looks at no more than this many characters.

#include <cstddef>
#include <string>

namespace mirsol {

inline constexpr std::size_t kShortTextMax = 255;
inline constexpr std::size_t kLongTextMax = 1023;

// The text cut to `limit` characters.
inline void CutTo(std::string& text, std::size_t limit)
{
    if (text.size() > limit)
        text.resize(limit);
}

} // namespace mirsol
