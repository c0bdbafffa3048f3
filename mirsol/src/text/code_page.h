#pragma once
// Telling a DOS (code page 866) Cyrillic text from a Windows-1251 one.

#include <string>
#include <string_view>

namespace mirsol {

// Type 1: Windows-1251 Cyrillic letters (0xC0 to 0xFF). Type 2: characters
// within the code page 866 ranges of А to Я and of а to я. Another type: 0.
int CountCyrillicInCodePage(std::string_view text, int type);

// Recodes a text from code page 866 to Windows-1251 when it has more DOS
// than Windows Cyrillic by those counts.
void FixOemText(std::string& text);

} // namespace mirsol
