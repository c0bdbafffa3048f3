#pragma once
// Counting characters of Windows-1251 texts, and comparing texts.

#include <cstddef>
#include <string>
#include <string_view>

namespace mirsol {

int CountDigits(std::string_view text);
int CountCyrillic(std::string_view text);
// Characters other than space, full stop, comma, "-", "=", double quote and
// apostrophe.
int CountNonSeparators(std::string_view text);
// "(" and ")" together.
int CountBrackets(std::string_view text);
int CountChar(std::string_view text, char ch);
// Characters of the text that occur in `set`.
int CountCharsOf(std::string_view text, std::string_view set);

// "~" among the characters from..to, both included and both cut to the
// text; -1 and -1 mean the whole text. At most 255 characters from `from`
// are looked at; from > to gives 0.
int CountTildes(std::string_view text, int from, int to);

// True when both have the same length and differ in at most n places.
bool AlmostEqual(std::string_view a, std::string_view b, int n);

// Drops leading "0" and space characters from both, in place, then -1, 0 or
// 1: the shorter is the smaller, texts of one length compare byte by byte.
int CompareNumberTexts(std::string& a, std::string& b);

// 0 when `part` is longer than `text`. Mode 0: `part` occurs in `text`;
// 1: `text` begins with it; 2: `text` ends with it; any other mode: true.
bool ContainsText(std::string_view text, std::string_view part, int mode);

} // namespace mirsol
