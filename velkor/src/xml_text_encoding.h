#pragma once
// The bytes of an XML data file turned into UTF-8 text, read in the encoding
// the file itself gives: its byte-order mark, else its declaration, else
// UTF-8. Bytes that are not valid in that encoding are reported, never
// replaced, so a file in an encoding it does not declare is refused rather
// than restored as replacement characters and then saved over.
//
// Windows-1251 is read through the engine's own table, so files written with
// that declaration stay readable; UTF-16 and UTF-32 (by mark or by the
// pattern of "<?" at the start) and ISO-8859-1 are read as well.
//
// A file of one byte a character that declares UTF-16 or UTF-32 is
// reported as such, not as an encoding not read here. A byte-order mark or
// a wide "<?" goes before the declaration, as ever: a file saved anew in
// UTF-16 by an editor that left its declaration of Windows-1251 is read.

#include <cstddef>
#include <string>
#include <string_view>

namespace velkor {

struct XmlText {
    enum class Problem {
        None,
        UnknownEncoding,  // the declaration names an encoding not read here
        InvalidBytes,     // a byte sequence the encoding has no character for
        ContradictedName, // a wide encoding declared, one byte a character written
    };

    std::string utf8;               // the document, without a byte-order mark
    std::string encoding = "UTF-8"; // as the file names it, or the one its mark gives
    bool declared = false;          // named by a mark or a declaration
    Problem problem = Problem::None;
    std::size_t offset = 0; // of the first invalid byte in the file

    bool ok() const { return problem == Problem::None; }
};

XmlText DecodeXmlText(std::string_view bytes);

} // namespace velkor
