#pragma once
// The temporary file through which a picture goes on its way into a PDF
// file: the image manager writes it, the image object reads it back when
// the document is written and removes it when destroyed.

#include <hh/pathrecord.h>

#include <string>

// Creates a new empty file of a unique name in the system temp folder
// (TMPDIR, else /tmp) and puts its path into `path`. The name ends in "pdf_"
// and `suffix`, the picture's file name, so that the image manager still
// sees the picture's extension; the unique part in front keeps pictures of
// the same file name, and conversions running at the same time, apart.
// False, with `path` empty, when no such file could be made (a suffix with
// a separator, a path beyond the record's 259 characters, a folder that
// cannot be written).
bool MakeTempPicture(const std::string& suffix, PathRecord& path);
