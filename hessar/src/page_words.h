#pragma once
// The options of a select list: the words of a user word list.

#include <string>

namespace hessar {

// The first option of every select list, which selects nothing.
inline constexpr const char* kEmptyOption = "<option>&nbsp</option>";

// While one lives, a page is written: each word list is read once, at its
// first use, and serves every later field of the page. The outermost one
// owns the store.
class PageWordLists {
public:
    PageWordLists();
    ~PageWordLists();
    PageWordLists(const PageWordLists&) = delete;
    PageWordLists& operator=(const PageWordLists&) = delete;

private:
    bool owner_;
};

// One option a line for each word of the list <name> (from the user word
// lists beside the engine home), the word equal to `value` selected. A name
// that could leave that folder opens nothing.
std::string WordListOptions(const std::string& name, const std::string& value);

// The empty option, then the words' options.
std::string WordOptions(const std::string& name, const std::string& value);

// Whether the user word list <name> has a file.
bool WordListFound(const std::string& name);

} // namespace hessar
