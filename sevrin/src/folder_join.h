#pragma once
// Folders as callers hand them over: Windows-style texts that may or may not
// end with a separator. Joining them must give one separator between parts
// whatever each one ends with.

#include <string>
#include <string_view>

namespace sevrin {

// `folder` without its trailing separators ('\' or '/').
std::string_view TrimSeparators(std::string_view folder);

// `folder` followed by exactly one backslash; "" stays "" (the working
// folder), so nothing is joined onto the root by accident.
std::string WithSeparator(std::string_view folder);

// The file or folder `name` inside `folder`.
std::string JoinFolder(std::string_view folder, std::string_view name);

} // namespace sevrin
