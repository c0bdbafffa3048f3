#pragma once
// Whether the text of a data file is a document the data file takes: XML
// 1.0 that a conforming parser (expat) takes as well-formed, its names as
// the Fifth Edition has them (xml_name_spelling.h), with no character XML
// does not allow (xml_characters.h) and no reference to an entity but the
// five of XML itself.
//
// The reader of the pages (pugixml) takes much that is no XML: "&foo;"
// never declared and "&amp" without its semicolon as they stand, an
// attribute given twice, a second document element. Such a file restored
// would fill the fields with what the file does not say, and saved it
// would stay broken; it is refused, in a sentence saying what is wrong and
// on which line. An entity a DTD declares ("<!ENTITY foo 'bar'>") is well
// formed, but the reader leaves a reference to it as it stands: a file
// referring to one is refused as well.

#include <QString>

#include <optional>
#include <string>

namespace velkor {

// What makes `utf8`, a document in valid UTF-8 without the byte-order mark
// of its file (xml_text_encoding.h), no document the data file takes, for
// the operator: "это не документ XML (в строке 3 ссылка на сущность «&foo;»,
// которая в нём не объявлена)". Nullopt when nothing does.
std::optional<QString> FindDocumentFault(const std::string& utf8);

// The line of the byte at `offset`, the first being 1.
int LineAt(const std::string& text, std::ptrdiff_t offset);

} // namespace velkor
