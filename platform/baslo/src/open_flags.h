#pragma once
// Translation of the Windows run-time open flags that callers pass into the
// flags of open(2).

#include <optional>

namespace baslo {

// The open(2) flags for `windowsFlags`, or nothing when they ask for what
// cannot be done here (both access bits, or a bit we do not know).
std::optional<int> translateOpenFlags(int windowsFlags);

} // namespace baslo
