#pragma once
// The engine's text is Windows-1251; symbols carry their text in character
// sets of their own. Both roads of recognition read a symbol's bytes the
// same way: in the set its ECIs name, and where none does in its
// symbology's own. A symbol whose text holds a character that Windows-1251
// lacks is refused (BAR_ERR_CHARACTER) rather than read as other
// characters, and one whose ECI names a set not converted is refused
// (BAR_ERR_CHARSET).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class SymbolCharset { Windows1251, Latin1, Cyrillic8859_5, Utf8, Ascii };

// An ECI designator met in a symbol's data: the byte of its text from which
// the character set it names holds, and its number.
struct EciMark {
    int32_t at;
    int32_t eci;
};

// The character set of a symbology's bytes where no ECI names one: ISO
// 8859-1, the symbologies' default, for every code but PDF417's, whose
// bytes are the engine's own, as its printed sheets write them.
SymbolCharset DefaultCharset(int32_t code);

// The character set of an ECI designator, when the library converts it.
std::optional<SymbolCharset> EciCharset(int eci);

// Appends `bytes` of the character set as Windows-1251. False, with out
// holding what went before, at the first character that Windows-1251 lacks
// or at bytes that are no text of the set.
bool AppendEngineText(SymbolCharset charset, std::string_view bytes, std::string& out);

// A symbol's bytes as the engine's text: those before the first mark in its
// symbology's default set, and from each mark on in the set that mark's ECI
// names. The marks go in the order of their places in `bytes`. 0; or
// BAR_ERR_CHARSET, with the ECI in *refusedEci when given, or
// BAR_ERR_CHARACTER, `out` then holding part of the text.
int16_t SymbolEngineText(int32_t code, std::string_view bytes, std::span<const EciMark> marks, std::string& out,
                         int32_t* refusedEci = nullptr);
