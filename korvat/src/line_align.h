#pragma once
// Snapping the near misses among a form's lines: ends of horizontal lines onto
// the vertical lines they almost meet and back (corners and T-joints), nearly
// equal ends of parallel lines onto one value, and pieces of one ruling that
// continue each other in a row or column onto one position.

namespace korvat {

class FormContainer;

// Aligns every line record of the form (deleted ones too) within `tolerance`
// pixels, finest tolerance first; only rectangles change, and the modified
// flag is set when one did. A negative tolerance aligns nothing; one beyond
// 16 bits counts as 65535. When the bookkeeping cannot be allocated the
// failure is reported and no line changes. Line contexts, handles and link
// tables are left for their own passes.
void AlignLines(FormContainer& form, int tolerance);

} // namespace korvat
