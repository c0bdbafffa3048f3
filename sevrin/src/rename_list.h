#pragma once
// The rename list: a batch file that renames each scanned page
// "doc_page_<n>.tif" to the image name the printed page was recorded with.
// Whoever runs it runs every line as a command, so only plain file names
// go into it.

#include <optional>
#include <string>
#include <string_view>

namespace sevrin {

inline constexpr const char* kRenameListPath = "c:\\temp\\list_rename.bat";

// "ren doc_page_0001.tif name" and CR LF: the whole image number, at least
// four digits; the name quoted when it holds blanks. Nothing for a name
// that is empty or could act as more than a file name (a separator, ':', a
// quote, '%', '&', '|', '<', '>', '^' or a control character).
std::optional<std::string> RenameLine(int imageNumber, std::string_view imageName);

// Appends the line for the image to the rename list (its folder made when
// missing). false, with a console report, when the name was refused or the
// list could not be written.
bool AppendRenameLine(int imageNumber, std::string_view imageName);

} // namespace sevrin
