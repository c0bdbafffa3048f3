#pragma once
// The default messages of the field rules come from the message library
// MirsolRsRus.so, a shared object opened by name from the folder of
// libmirsol.so (never from the current folder or a search path, so no other
// library can stand in for it). One library at a time, process-wide.

#include <string>

// The file name of the message library.
inline constexpr const char* kMessageLibraryName = "MirsolRsRus.so";

// Opens the message library, freeing one loaded before: 1 when it was
// loaded and has its entry point, else 0 (the texts are then empty).
int LoadMessageLibrary();
// Frees the message library when one is loaded.
void FreeMessageLibrary();

// Message text n (1 to 9, see the table of field rules) in a process-wide
// buffer of 256 bytes that the next call overwrites; empty when no library
// is loaded or it has no text n.
const char* RuleMessage(int n);

// The folder the library is opened from: that of libmirsol.so, or the one
// set here. Tests set another folder; nullptr restores the library's own.
std::string MessageLibraryFolder();
void SetMessageLibraryFolder(const char* folder);
