#pragma once
// How DrawText cuts a text into lines, apart from any device: the caller
// measures, this decides where lines end.

#include "win/types.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace gdi {

struct TextLine {
    size_t begin = 0;  // byte offsets into the text
    size_t end = 0;
    int32_t width = 0;
};

using MeasureText = std::function<int32_t(std::string_view)>;

// Single-line text (DT_SINGLELINE) is one line whatever it holds. Otherwise
// CR LF, LF and CR end lines; a break at the very end adds no empty line.
// With DT_WORDBREAK a line also ends before the first word that would pass
// maxWidth; the spaces at such a break belong to neither line, and a word
// wider than maxWidth stands alone on its line, overflowing. Without
// DT_WORDBREAK measure may be empty: every width is then 0.
std::vector<TextLine> BreakTextLines(std::string_view text, UINT format, int32_t maxWidth,
                                     const MeasureText& measure);

} // namespace gdi
