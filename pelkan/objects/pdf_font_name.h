#pragma once
// The style suffix that tells apart the fonts of one face in a document:
// "Cyr" for character set 204, then "," and "Italic" and/or "Bold" (weight
// above 600). A bold italic Cyrillic Arial is "ArialCyr,ItalicBold".

#include <win/types.h>

#include <string>

void AppendLogFontNameSuffix(const LOGFONTA& logFont, std::string& text);
