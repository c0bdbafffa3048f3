#pragma once
// expat, which judges the data file (xml_document_check.h), knows the name
// characters of an early edition of XML: it refuses "<ẞ>", "<a‿b>" or an
// emoji in a name, all of which XML 1.0 (Fifth Edition) allows and other
// conforming parsers take. A document it refused for that is parsed again
// with each character beyond ASCII that a name may hold spelled as one
// expat knows, followed by the number of the character in six hex digits:
// "À" (U+00C0) for one that may start a name, "·" (U+00B7) for one that
// may only go on with it. "À" and "·" written in the document are spelled
// as well, so the spelling of a text is never that of another.
//
// Spelled so, a name stays a name and two names stay equal or different as
// they were; anywhere else the spelling is taken or refused as the
// character was, since only names tell these characters apart.

#include <expat.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace velkor {

// Whether `utf8` holds a character beyond ASCII that may stand in a name.
bool HoldsNameCharacterBeyondAscii(std::string_view utf8);

// Parses `utf8`, valid UTF-8, spelled, in one call as the first parse is:
// expat scans a token that one piece leaves unfinished again from its start
// with the next, so that a comment or an attribute value as long as the
// file, fed in pieces of a fixed size, would cost the square of its length.
// The spelling is written straight into expat's buffer, the only copy: at
// most four times the bytes of `utf8` (two become eight).
XML_Status ParseSpelled(XML_Parser parser, std::string_view utf8);

// The offset in `utf8` of the character whose spelling holds the byte at
// `spelledOffset` of the text parsed.
std::size_t OffsetBeforeSpelling(std::string_view utf8, std::size_t spelledOffset);

// A name expat gives, as the document writes it.
std::string Unspelled(std::string_view spelled);

} // namespace velkor
