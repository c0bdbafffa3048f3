#pragma once
// The style suffix that tells apart the fonts of one face in a document:
// "Cyr" for character set 204, then "," and "Italic" and/or "Bold" (weight
// above 600). A bold italic Cyrillic Arial is "ArialCyr,ItalicBold".

#include <win/types.h>

#include <string>

struct tagKorvatFont;

void AppendLogFontNameSuffix(const LOGFONTA& logFont, std::string& text);
// The same rule on a form's font record.
void AppendFontNameSuffix(const tagKorvatFont& font, std::string& text);

// The LOGFONT of a form's font record: the height made positive (a form
// keeps the size in points, negative as a character height), the other
// numbers sign-extended, the eight style bytes and the face name as they are.
void LogFontFromFormFont(const tagKorvatFont& font, LOGFONTA& logFont);
