#pragma once
// A file is only ever replaced whole: the new contents go to a fresh file in
// the same folder, which is renamed over the target once complete. A rename
// never crosses file systems and leaves either the old file or the whole new
// one.

#include <string>

namespace grulen::detail {

// Creates an empty file of a fresh name in the folder of target and returns
// its name; empty when none can be made.
std::string reserveTempBeside(const char* target);

// Renames the finished temp over target; true when it is in place. The temp
// is removed when the rename fails.
bool putInPlace(const std::string& temp, const char* target);

} // namespace grulen::detail
