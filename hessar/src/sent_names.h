#pragma once
// Field names as a browser sends them. A page names each field by its ID
// (character references keep every byte of it in the element), and the
// browser sends the form's fields under those names, with two changes of
// its own: every line break of a name, CR LF, CR or LF, goes as CR LF, and a
// hidden field named "_charset_", in any letter case, goes with the page's
// encoding for its value. A field without a name is not sent at all.

#include <string>
#include <string_view>

#include <korvat/field_names.h>

namespace hessar {

// The name as a browser sends it.
std::string SentName(std::string_view name);

// What a browser makes of a name of its own, as a console line says it
// after the name; "" for any other name.
std::string SentMeaning(std::string_view name);

inline constexpr korvat::NameReading kSentNames{"a browser sends", SentName, SentMeaning};

} // namespace hessar
