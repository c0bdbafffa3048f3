#pragma once
// The line reader of word-list files.

#include <cstddef>
#include <string_view>

// The line at `position` of a text of `length` bytes: it runs to the next LF
// (a CR right before that LF is left out) or to the end of the text. Moves
// the position past the LF, or to the end. The line stays in the text, so
// its length is known before anything is copied. False at the end.
bool ScanLine(const char* text, size_t length, size_t& position, std::string_view& line);
