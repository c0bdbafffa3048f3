#pragma once
// The characters an XML document may hold (XML 1.0, production Char): no
// control character but tab, line feed and carriage return, no surrogate,
// no U+FFFE or U+FFFF, nothing past U+10FFFF, whether written as it is or
// by a character reference ("&#x1;", "&#xD800;", "&#0;").
//
// A reader that took such a document would take those characters into the
// fields as something else: a reference to U+0000 ends the text there, one
// to a surrogate reads as replacement characters, a control character
// vanishes from the edit. The data file refuses the document instead, as a
// conforming XML reader does, naming the character and its line.

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velkor {

struct ForbiddenCharacter {
    char32_t character = 0;
    // Of the character in the document.
    std::ptrdiff_t offset = 0;
};

// The first such character written as it is in `utf8`, a document in valid
// UTF-8; nullopt when it has none. References are left to the parser,
// which refuses those too (xml_document_check.h).
std::optional<ForbiddenCharacter> FindForbiddenCharacter(const std::string& utf8);

// The character the reference at the start of `text` ("&#65;", "&#x41;")
// refers to; U+110000 for any number past U+10FFFF. Nullopt when no
// reference stands there.
std::optional<char32_t> ReferredCharacter(std::string_view text);

// "в строке 3 символ U+0001, которого в документе XML быть не может"
QString ForbiddenCharacterSentence(char32_t character, int line);

} // namespace velkor
