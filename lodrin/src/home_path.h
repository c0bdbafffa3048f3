#pragma once
// Paths of the library's files. A relative path has always meant "from the
// engine's home folder"; it is joined to that folder here rather than by
// making it the current folder, which belongs to the program.

#include <string>

// `path` itself when it is absolute ("/...", "\...", "c:..."), else the
// home folder followed by `path` (as it stands when there is no home).
std::string PathFromHome(const char* path);
