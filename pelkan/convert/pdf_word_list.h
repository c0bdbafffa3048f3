#pragma once
// The user word list of a text field: the file "<name>.di2" in the folder
// "..\vocs\usr\" below the engine's home, loaded through the vocabulary
// library. The combo box's option list and the document's word-list script
// both read it here, each with a load and one close of its own.

#include <korvat/atom_records.h>

#include <optional>
#include <string>
#include <vector>

namespace pelkan {

// The list name of a text field: the text after the '#' marker (byte 899,
// ten bytes at most from the marker on). Empty when the field has no marker
// or the name is empty, and for a name holding '/', '\', ':', ".." or a
// wildcard: the name comes from the form file and must name one list of
// the lists' folder.
std::string WordListName(const tagKorvatText& field);

// A required field: the form reports it empty as an error but never checks
// it itself (err_not_empty set, chk_not_empty clear).
bool IsRequired(const tagKorvatText& field);

// Whether the list's choices start with a blank one: a list that allows only
// its words (flag 0x01) or flag 0x10, on a required field.
bool WantsBlankChoice(const tagKorvatText& field);

// A word up to its first "##" (the rest is a comment): what a choice shows.
std::string WordEntry(const char* word);

// The entries of the named list in the file's order, one per word; none
// when the name is empty, or the file is not there or does not load.
std::optional<std::vector<std::string>> ReadWordList(const std::string& name);

} // namespace pelkan
