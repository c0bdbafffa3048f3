#pragma once
// The text dump of a field's results, beside the page image: for the image
// "c:\scans\page.tif" the fields dump to "c:\scans\page_0.txt",
// "c:\scans\page_1.txt" and so on; a field of another image starts again at
// _0. Images are told apart by their path without extension, without regard
// to case as the path layer matches file names (common/file_name_case.h).

#include <optional>
#include <string>

// The native path of the next dump of imagePath, counting it; nothing for a
// null or empty path (nothing is counted then) or one that cannot be
// normalised.
std::optional<std::string> BarNextDumpPath(const char* imagePath);

// Forgets the last image and its count (tests).
void BarResetDumpNames();
