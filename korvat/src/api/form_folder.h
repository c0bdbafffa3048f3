#pragma once
// The folder that KorvatGetPathName gives: where the form file lies, so that
// the names of pictures and other files beside it can be resolved.

#include <hh/pathrecord.h>

namespace korvat::api {

// The drive and folder of `path` with their trailing separator ("" for a
// bare file name) into `folder`; false, and `folder` unchanged, when it
// does not fit.
bool FolderOf(const char* path, PathRecord& folder);

// The folder of a form that has no file yet: the engine home folder's
// "tmp/" ("tmp/" alone when there is no home folder).
void SetNewFormFolder(PathRecord& folder);

} // namespace korvat::api
