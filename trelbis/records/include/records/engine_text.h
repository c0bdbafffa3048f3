#pragma once
// The engine's text is Windows-1251; symbols carry their text in character
// sets of their own. A symbol whose text holds a character that
// Windows-1251 lacks is refused (BAR_ERR_CHARACTER) rather than read as
// other characters.

#include <optional>
#include <string>
#include <string_view>

enum class SymbolCharset { Windows1251, Latin1, Cyrillic8859_5, Utf8, Ascii };

// The character set of an ECI designator, when the library converts it.
std::optional<SymbolCharset> EciCharset(int eci);

// Appends `bytes` of the character set as Windows-1251. False, with out
// holding what went before, at the first character that Windows-1251 lacks
// or at bytes that are no text of the set.
bool AppendEngineText(SymbolCharset charset, std::string_view bytes, std::string& out);
