#pragma once
// The names of a pack's files. The caller names the main file with any
// extension; every other file has the main file's drive, folder and name
// and one of the extensions $00 to $12, the commit journal $jn, and while a
// create works, its lock file $lk and the new main file $nw
// ("C:\packs\ideal.zandor" gives "C:\packs\ideal.$00" and so on).

#include <string>

#include "write_guard.h"

namespace zandor {

class PackPaths {
public:
    // The longest main path the pack's 256-character name text holds.
    static constexpr int kMaxPath = 255;

    // Splits the main path into drive, folder, name and extension. Refuses,
    // with a line naming the path, one that does not fit the name text (it
    // is never cut) or whose extension is one of the pack's own.
    bool Split(const char* mainPath);

    const char* Main() const { return main; }
    // The engine's name of pack file `id` (the main file, or $00 to $12).
    std::string Name(int id) const;
    std::string JournalName() const;
    // The file whose lock a create holds while it works.
    std::string LockName() const;
    // Where a create builds the new main file before it takes its name.
    std::string NewMainName() const;
    // The same through the standard services' path normaliser, for the
    // calls the library makes on its own (locks, cuts, syncs, deletions);
    // empty when it does not resolve.
    std::string Native(int id) const;
    std::string JournalNative() const;
    std::string NewMainNative() const;
    std::string FolderNative() const;

private:
    std::string Build(const char* extension) const;

    char main[kMaxPath + 1] = {};
    char drive[3] = {};
    char folder[256] = {};
    char name[256] = {};
    char extension[256] = {};
};

std::string NativePath(const char* enginePath);

} // namespace zandor
