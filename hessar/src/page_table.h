#pragma once
// The table page: every field in a table row behind its caption, the fields
// marked inline in the row of the field before them; grouped fields first in
// group order, then the others in reading order. Labels, lines and pictures
// are left out.

#include <korvat/korvat.h>

#include <string>

namespace hessar {

// Appends the whole page with "\n" line ends to `page`; nothing for a form
// without a visible text field or mark.
void TablePage(KorvatHandle form, std::string& page);

} // namespace hessar
