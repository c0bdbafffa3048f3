#pragma once
// The flow page: a plain page without scripts, values or pictures; one table
// whose rows hold the text fields and check boxes behind their captions, in
// group order, a field marked inline in the row of the one before it.

#include <korvat/korvat.h>

#include <string>

namespace hessar {

// Appends the whole page with "\n" line ends to `page`.
void FlowPage(KorvatHandle form, std::string& page);

} // namespace hessar
