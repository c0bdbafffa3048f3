#pragma once
// Letter case of Windows-1251 texts by the rules' own classes (char_class.h):
// only А to я and the Latin letters change; Ё, ё and every other byte stay.

#include <string>
#include <string_view>

namespace mirsol {

void CharToUpper(char& ch);
void CharToLower(char& ch);
void StrToUpper(std::string& text);
void StrToLower(std::string& text);

// A letter at the start or after a space, "-", "," or "(" in capitals, every
// other letter in small ones.
void StrToTitle(std::string& text);

// The words of the text (at most 63, each cut to a word slot), each in title
// case, joined by single spaces; the separators of the input are lost.
void TitleCaseWords(std::string& text);

// True when the capital forms of the first 255 characters of each are equal.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// The case a word of 5 to 20 characters most likely wants: all capitals when
// more than half are capitals; title case when only the first letter (give or
// take) is one; small letters otherwise. Shorter and longer words, and words
// that are half digits or more, stay as they are.
std::string FixWordCase(std::string_view word);

// FixWordCase on every run of Cyrillic letters of the first 255 characters;
// the text is cut there.
void FixCaseOfWords(std::string& text);

// Latin A, C, P, a, c, p to the Cyrillic letters that look the same.
void LatinToCyrillicLookalikes(std::string& text);

} // namespace mirsol
