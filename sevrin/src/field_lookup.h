#pragma once
// Which stored value a text field or a mark prints: the one under its
// caption, else under its ID, else under its ID with the Latin and Russian
// small letters made capitals. The first non-empty one wins.
//
// A key looked up without a value is added with an empty value, as an
// ordered map's indexing does: the barcode text then carries an empty
// segment for every name a print asked for.

#include "value_store.h"

#include <string>
#include <string_view>

struct tagKorvatAtom;

namespace sevrin {

// The value under one key; an empty key is not looked up.
std::string LookupKey(ValueMap& values, std::string_view key);

// The second and third tries: the ID, then the ID upper-cased.
std::string LookupIdValue(ValueMap& values, std::string_view id);

std::string LookupFieldValue(ValueMap& values, std::string_view caption, std::string_view id);

// A fixed-size text field of a record, up to its first NUL.
std::string_view FixedText(const char* field, std::size_t size);

// The caption of a text field or mark, the ID of any atom.
std::string_view AtomCaption(const tagKorvatAtom& atom);
std::string_view AtomId(const tagKorvatAtom& atom);

} // namespace sevrin
