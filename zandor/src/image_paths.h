#pragma once
// Engine paths, Windows-style ("C:\scans\a.tif", "scans\a.tif") or native,
// taken apart and made absolute in strings of any length. A separator is
// either slash; a drive is a letter and a colon at the start.

#include <string>
#include <string_view>

namespace zandor {

// The drive and folder, with the last separator: "C:\scans\" of
// "C:\scans\a.tif"; empty for a bare file name.
std::string FolderPart(std::string_view path);
// What follows the folder: "a.tif".
std::string FileNamePart(std::string_view path);
// The file name without its extension: "a".
std::string BaseNamePart(std::string_view path);
// The absolute form: a relative path is taken from the current folder, "."
// and ".." are resolved, and every separator becomes '/'. An empty path
// stands for the current folder.
std::string AbsolutePath(std::string_view path);
// Whether something stands at the path, as the standard services find it.
bool PathExists(const std::string& path);

} // namespace zandor
