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

#include <cstddef>
#include <optional>
#include <string>

namespace velkor {

struct ForbiddenCharacter {
    char32_t character = 0;
    // In the document: of the character, or of the text or element that
    // refers to it.
    std::ptrdiff_t offset = 0;
};

// The first such character of `utf8`, a document in valid UTF-8 that parses
// as XML; nullopt when it has none.
std::optional<ForbiddenCharacter> FindForbiddenCharacter(const std::string& utf8);

} // namespace velkor
