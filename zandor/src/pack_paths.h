#pragma once
// The names of a pack's files. The caller names the main file with any
// extension; every other file has the main file's drive, folder and name
// and one of the extensions $00 to $12, the commit journal $jn, and while a
// create works, its lock file $lk and the new main file $nw
// ("C:\packs\ideal.zandor" gives "C:\packs\ideal.$00" and so on).
//
// On disk those other files bear the main file's name as it was found, in
// its letter case and spelling, where the caller named it otherwise (in
// Windows-1251 what a folder made on Windows spells in UTF-8, in capitals
// what is in small letters): callers of every name of a pack share one
// journal, one lock file and one set of files. Each is looked for under
// that name first, then where the caller's own name finds it, as an earlier
// version made them under it, then under that name's Windows-1251 spelling
// in any letter case, as an earlier version made them for a caller naming
// in Windows-1251 a pack spelled in UTF-8; one found under none is made
// under the first. A file found under another name than the main file's,
// where a main file of that name stands too, is that other pack's and is
// never taken. Where there is no main file the caller's name is the pack's.

#include <optional>
#include <string>
#include <vector>

#include "pack_folder.h"
#include "write_guard.h"

namespace zandor {

class PackPaths {
public:
    // The longest main path the pack's 256-character name text holds.
    static constexpr int kMaxPath = 255;

    // Splits the main path into drive, folder, name and extension, and finds
    // the folder. Refuses, with a line naming the path, one that does not
    // fit the name text (it is never cut) or whose extension is one of the
    // pack's own.
    bool Split(const char* mainPath);

    const char* Main() const { return main; }
    // The engine's name of pack file `id` (the main file, or $00 to $12).
    std::string Name(int id) const;
    std::string JournalName() const;
    // The file whose lock a create holds while it works.
    std::string LockName() const;
    // Where a create builds the new main file before it takes its name.
    std::string NewMainName() const;
    // Where each of them lies: the folder as the standard services' path
    // normaliser finds it, once, and the name in it (pack_folder.h). Looked
    // for again at each call, so that a file deleted under an earlier
    // version's name is made again under the main file's.
    std::string Native(int id) const;
    std::string JournalNative() const;
    std::string LockNative() const;
    std::string NewMainNative() const;
    // Every path each may lie under, the one Native gives among them, for
    // what deletes or clears it.
    std::vector<std::string> Places(int id) const;
    std::vector<std::string> JournalPlaces() const;
    std::vector<std::string> NewMainPlaces() const;
    std::string FolderNative() const;
    const PackFolder& Folder() const { return folderNative; }
    // Looks for every file again, the main file first: another create has
    // made or deleted files of the pack.
    void LookAgain() { folderNative.Forget(); }
    // The folders of a drive path, made as the standard services make them
    // for a file created there.
    void MakeDriveFolders() const;

private:
    std::string Build(const char* extension) const;
    // The name of a pack file in its folder.
    std::string FileName(const char* extension) const;
    std::string FileName(int id) const;
    // The name on disk of the file the caller's name `fileName` gives:
    // the main file's name as found, then the extension.
    std::string OwnName(const std::string& fileName) const;
    // Where that file may lie, the better first: as its name on disk
    // finds it, as the caller's finds it, as the former's Windows-1251
    // spelling finds it, and the name on disk as it is.
    std::vector<std::string> PlacesOf(const std::string& fileName) const;
    // Whether the file at `place` is another pack's: the main file its
    // name gives stands there, and is not this pack's (a folder may hold a
    // pack in each spelling of one name, or in each letter case).
    bool OtherPacksFile(const std::string& place) const;
    std::string NativeOf(const std::string& fileName) const;

    char main[kMaxPath + 1] = {};
    char drive[3] = {};
    char folder[256] = {};
    char name[256] = {};
    char extension[256] = {};
    PackFolder folderNative;
};

std::string NativePath(const char* enginePath);

} // namespace zandor
