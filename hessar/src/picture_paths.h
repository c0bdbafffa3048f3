#pragma once
// The paths of a page's picture copies, taken apart and put together by
// components: the path rule answers each component of a path by one entry,
// so a copy's path and the name it was found by line up from their ends.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hessar {

// The components of `path`, empty ones left out.
std::vector<std::string_view> Components(std::string_view path);

// The last `count` components of `path`, '/' between them.
std::string LastComponents(std::string_view path, std::size_t count);

// `path` with its last `tail.size()` components replaced by `tail`: `path`
// itself for no tail.
std::string WithTail(std::string_view path, const std::vector<std::string_view>& tail);

// `name` with "~<number>" before its extension, the text before the mark
// cut short, at a character's start, where the whole would be longer than
// any folder takes a name.
std::string Numbered(std::string_view name, unsigned number);

} // namespace hessar
