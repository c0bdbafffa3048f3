#pragma once
// Paths as callers write them (the Windows way among them) turned into paths
// of this system by the standard services.

#include <string>

namespace nimbet {

// Empty for a NULL or empty path, or one that does not fit.
std::string nativePath(const char* path);

} // namespace nimbet
