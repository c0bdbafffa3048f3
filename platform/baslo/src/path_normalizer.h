#pragma once
// The one normaliser that every path argument of the services goes through,
// so a Windows-style path written in the engine's files finds the same file
// here: '\' becomes '/', a drive path is mapped into a folder of ours, and a
// name that is missing as written is looked up without regard to case, and
// a Windows-1251 name also in its UTF-8 spelling.

#include <optional>
#include <string>
#include <string_view>

namespace baslo {

enum class PathUse {
    Read,  // look up only
    Write, // a file is about to be created: a mapped drive path gets its folders
};

// `name` inside folder `base` ("" for the current folder), with one '/'
// between them.
std::string join(const std::string& base, std::string_view name);

// The folder that stands for the Windows drives: $BASLO_DRIVE_ROOT, else
// "<system temp>/baslo-drives". Drive c: is its subfolder "c".
std::string driveRoot();

// Throws nothing but std::bad_alloc.
std::string normalizePath(std::string_view path, PathUse use = PathUse::Read);

// For the C entry points: nothing for a NULL path or when memory runs out.
std::optional<std::string> normalizeArgument(const char* path, PathUse use = PathUse::Read) noexcept;

} // namespace baslo
