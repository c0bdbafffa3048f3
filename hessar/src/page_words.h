#pragma once
// The options of a select list: the words of a user word list.

#include <string>

namespace hessar {

// An empty option, then one option per word of the list <name> (from the
// user word lists below the engine home), the word equal to `value`
// selected. A name that could leave that folder opens nothing.
std::string WordOptions(const std::string& name, const std::string& value);

} // namespace hessar
