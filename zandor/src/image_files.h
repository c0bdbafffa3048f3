#pragma once
// The image files a merge reads and copies, by engine path. Image folders
// are shared as packs' folders are: only a plain file is read, never one
// that a symbolic link under the name leads to (pack_file_open.h), so a
// link put among the scans copies nothing of ours elsewhere.

#include <string>

namespace zandor {

// Whether both are plain files of the same bytes.
bool SameImageBytes(const std::string& a, const std::string& b);
// Copies the plain file `from` to `to` as the standard services copy a file
// (through a temporary file and a rename, with its permission bits and
// last-write time). 1/0.
bool CopyImageFile(const std::string& to, const std::string& from);

} // namespace zandor
