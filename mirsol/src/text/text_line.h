#pragma once
// Lines of a NUL-terminated text that end at CR (so CR LF is one line end and
// a lone LF stays inside its line).

#include <string_view>

namespace mirsol {

// At the text's NUL: false, `line` untouched. Otherwise `line` is the text up
// to the next CR or NUL, and the cursor moves past it: past a CR and the LF
// right after it, never past the NUL. The character after a lone CR begins
// the next line.
bool NextTextLine(const char*& cursor, std::string_view& line);

} // namespace mirsol
