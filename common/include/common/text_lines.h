#pragma once
// How a text is cut into lines for drawing in a box, apart from any device:
// the caller measures, this decides where lines end. The printed sheet and
// the PDF page wrap their labels alike through it.

#include "common_export.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace common {

struct TextLine {
    size_t begin = 0;  // byte offsets into the text
    size_t end = 0;
    int32_t width = 0;
};

using MeasureText = std::function<int32_t(std::string_view)>;

// Single-line text is one line whatever it holds. Otherwise CR LF, LF and
// CR end lines; a break at the very end adds no empty line. With wordBreak
// a line also ends before the first word that would pass maxWidth; the
// spaces at such a break belong to neither line, and a word wider than
// maxWidth stands alone on its line, overflowing. Without wordBreak
// measure may be empty: every width is then 0.
COMMON_EXPORT std::vector<TextLine> BreakTextLines(std::string_view text, bool singleLine, bool wordBreak,
                                                   int32_t maxWidth, const MeasureText& measure);

} // namespace common
