#pragma once
// The names of a pack's files. The caller names the main file with any
// extension; every other file has the main file's drive, folder and name
// and one of the extensions $00 to $12, the commit journal $jn, and while a
// create works, its lock file $lk and the new main file $nw
// ("C:\packs\ideal.zandor" gives "C:\packs\ideal.$00" and so on).
//
// Those other files, the companions, bear the main file's name as it
// stands on disk where the caller named it otherwise, and may stand under
// an earlier version's names too (companion_names.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companion_names.h"
#include "pack_folder.h"
#include "write_guard.h"

namespace zandor {

class PackPaths {
public:
    // The longest main path the pack's 256-character name text holds.
    static constexpr int kMaxPath = 255;

    PackPaths() = default;
    // What the look at the folder found refers to the folder.
    PackPaths(const PackPaths&) = delete;
    PackPaths& operator=(const PackPaths&) = delete;

    // Splits the main path into drive, folder, name and extension, and finds
    // the folder. Refuses, with a line naming the path, one that does not
    // fit the name text (it is never cut) or whose extension is one of the
    // pack's own.
    bool Split(const char* mainPath);

    const char* Main() const { return main; }
    // The name of pack file `id` (the main file, or $00 to $12) as a line
    // names it: the caller's drive and folder, then the file's name as it
    // stands, or as it is made where it does not.
    std::string Name(int id) const;
    std::string JournalName() const;
    // The file whose lock a create holds while it works.
    std::string LockName() const;
    // Where a create builds the new main file before it takes its name.
    std::string NewMainName() const;
    // Where each of them lies: the folder as the standard services' path
    // normaliser finds it, once, and the file's name in it, as the folder's
    // one look finds it (pack_folder.h, companion_names.h).
    const std::string& Native(int id) const;
    const std::string& JournalNative() const;
    const std::string& LockNative() const;
    const std::string& NewMainNative() const;
    // Every path each file but the main one may lie under, the one Native
    // gives among them, for what deletes or clears it.
    const std::vector<std::string>& Places(int id) const;
    const std::vector<std::string>& JournalPlaces() const;
    const std::vector<std::string>& NewMainPlaces() const;
    // Whether a main file stands under the caller's very name: looks for
    // no other.
    bool MainStandsAsGiven() const;
    // The lock file that a create takes first where no main file stands
    // under the caller's very name: every letter case and spelling of the
    // pack's name gives this one, where each may give its own lock file
    // (create_lock.h).
    std::string SharedLockName() const;
    std::string SharedLockNative() const;
    // The name, as a line names it, of another pack's main file whose
    // companions bear this pack's own names, where one stands.
    std::optional<std::string> OtherPackOfOwnNames() const;
    std::string FolderNative() const;
    const PackFolder& Folder() const { return folderNative; }
    // Looks for every file again, the main file first: another create has
    // made or deleted files of the pack.
    void LookAgain();
    // The folders of a drive path, made as the standard services make them
    // for a file created there.
    void MakeDriveFolders() const;

private:
    // The companions by number: $00 to $12, then the journal, the lock
    // file and the new main file.
    static constexpr int kJournal = kPackFileCount - 1;
    static constexpr int kLock = kJournal + 1;
    static constexpr int kNewMain = kLock + 1;
    static constexpr int kCompanionCount = kNewMain + 1;

    const CompanionNames& Names() const;
    // Looked at once for each look at the folder: a commit asks at each
    // step.
    const CompanionPlaces& Companion(int number) const
    {
        return companions[number] ? *companions[number] : LookAt(number);
    }
    const CompanionPlaces& LookAt(int number) const;
    // The name a line gives the file at `native`.
    std::string Shown(std::string_view native) const;

    char main[kMaxPath + 1] = {};
    char drive[3] = {};
    char folder[256] = {};
    char name[256] = {};
    char extension[256] = {};
    PackFolder folderNative;
    // What the folder's look found, kept until the folder is looked at
    // again.
    mutable std::optional<CompanionNames> names;
    mutable std::optional<CompanionPlaces> companions[kCompanionCount];
};

std::string NativePath(const char* enginePath);

} // namespace zandor
