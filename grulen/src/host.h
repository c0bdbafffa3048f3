#pragma once
// Everything the base library asks of the system it runs on: file handles,
// the mapping of Windows-style names to paths here, and the engine's home
// folder. Keeping it in one place keeps the rest of the library free of
// platform calls, and the file table lets a test stand in for a failing disk.

#include <cstdint>
#include <string>

namespace grulen::detail {

// How a file is opened; the first four are BinFile's modes in their order.
enum class OpenHow {
    ReadOnly,      // must exist
    WriteTruncate, // created when missing, emptied when present
    ReadWriteKeep, // created when missing, contents kept
    Append,        // created when missing, every write at the end
    CreateNew,     // read and write; fails when the name exists
};

struct FileServices {
    int (*open)(const char* path, OpenHow how); // handle, or -1
    int (*close)(int handle);                   // 0, or -1
    // Bytes moved (fewer than asked at the end of the file or on an error),
    // -1 when the call failed before moving any.
    int (*read)(int handle, void* buffer, unsigned count);
    int (*write)(int handle, const void* buffer, unsigned count);
    // The new position, or -1; origin 0 start, 1 current, 2 end.
    int32_t (*seek)(int handle, int32_t offset, int origin);
    int32_t (*length)(int handle); // -1 on failure
};

// The services in use; tests may replace entries and must put them back.
FileServices& fileServices();

// The path on this system of a name that may be written the Windows way.
std::string nativePath(const char* name);

// The engine's home folder, ending with '/'; empty when it cannot be found.
std::string homeDirectory();

// Makes the folder (and its parents) when missing; true when it exists.
bool ensureFolder(const std::string& folder);

// Where the library's scratch file of that name goes: the "tmp/" folder of
// the engine's home (made when missing), or without a home a folder of the
// process's own in the system's temporary folder; "" when there is neither.
std::string scratchFile(const char* name);

// True when the name leads to something that exists.
bool fileExists(const char* name);

// 0 on success, -1 otherwise; names as nativePath takes them.
int removeFile(const char* name);
int renameFile(const char* from, const char* to);

// The code for a file replacement that could not start, from its errno
// (common::FileReplacement::error): a name held by something other than a
// file fails as a rename onto it would, with ER_WRITE; anything else is
// ER_OPEN.
short replacementStartError(int error);

// True when both names lead to one file (device and inode).
bool sameFile(const char* first, const char* second);

} // namespace grulen::detail
