#pragma once
// The document open script's part for one form: at open time it finds the
// form's page among the document's pages and fills each combo box of the
// form from its word list, with its value and default value, unless the
// viewer already shows items for it. Every text put into the script goes
// in as the inside of a string literal, so no word, value or name can end
// its literal or the script.

#include <string>
#include <vector>

namespace pelkan {

// One combo box the script fills.
struct ComboListField {
    std::string name;                 // the field's own name, as its /T holds it
    bool blankFirst = false;          // a blank choice before the words
    std::vector<std::string> entries; // the words, each up to its "##"
    std::string value;                // the field's value; empty when it has none
};

// The script block of one field; empty when it has no choice at all.
std::string ComboListBlock(const std::string& pageName, const ComboListField& field);

// The part of a page's fields; empty when every block is.
std::string ComboListsScript(const std::string& pageName, const std::vector<ComboListField>& fields);

} // namespace pelkan
