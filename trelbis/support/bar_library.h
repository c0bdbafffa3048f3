#pragma once
// Libraries and files that the barcode library finds beside itself.
//
// A library named "X.dll" is libX.so in the folder of libtrelbis.so and
// nowhere else: no search path can put another library in its place.

#include <string>
#include <string_view>

// The folder of libtrelbis.so (without a trailing '/'), or the folder set
// by BarSetLibraryFolder.
std::string BarLibraryFolder();

// Tests point the library at another folder; nullptr restores its own.
void BarSetLibraryFolder(const char* folder);

// A file of that name in the library's folder.
std::string BarBesideLibrary(std::string_view fileName);

// "X.dll" (any case of ".dll", or no extension) as the path of libX.so
// beside the library; "" for a name with a folder in it or no stem.
std::string BarLibraryPath(std::string_view dllName);

// dlopen of BarLibraryPath(dllName): the module, or nullptr.
void* BarLoadLibrary(std::string_view dllName);

// The named entry point of a loaded module, or nullptr.
void* BarGetProcAddress(void* module, const char* name);

// Unloads a module of BarLoadLibrary; nullptr is accepted.
void BarFreeLibrary(void* module);
