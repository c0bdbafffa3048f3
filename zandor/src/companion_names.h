#pragma once
// The names a pack's companions may stand under, and whose a file found
// under one of them is. The companions are a pack's files but its main
// file: the record files $00 to $12, the commit journal $jn, and while a
// create works, its lock file $lk and new main file $nw.
//
// A companion is made under its own name: the main file's name as it
// stands on disk, in its letter case and spelling, with the companion's
// extension, so that callers of every name of a pack share its files; where
// no main file stands, the caller's name is the pack's. Earlier versions
// made companions under the caller's name, whatever the main file's, so a
// companion is also taken where it stood when the folder was looked at
// (pack_folder.h): under its own name as the name rule finds it, in
// another letter case too; under the caller's name, as the rule finds it;
// and under the Windows-1251 spelling of its own name spelled in UTF-8, in
// any letter case, where an earlier version made it for a caller naming in
// Windows-1251 a pack spelled in UTF-8 (a UTF-8 name never finds such a
// file by the rule).
//
// One name may find the files of several packs in a folder: a pack in each
// spelling or letter case of a name, or under another extension (a main
// file may bear any). A file found under another name than its own belongs
// to the pack whose main file the rule ranks best for it: the same bytes,
// then the same letters in another case, then in the other spelling. Where
// another pack's main file ranks better than this pack's, or as well where
// this pack has none yet, the file is that pack's, and is never taken,
// deleted or rolled back. Where another pack's main file bears this pack's
// own name with another extension, both packs' companions bear the same
// names: the files are both packs', an open takes them as before, and a
// create refuses to make them anew. A main file is a plain file of the pack
// header's length whose extension is none of a companion's.
//
// What keeps a commit's steps free of file calls: a companion's places are
// worked out once for each look at the folder (PackPaths keeps them), from
// names the folder looks up once. A companion that stood under no name but
// its own, or under none, as every companion this version made, lies under
// its own name with no further look; one that stood under another name is
// looked for there again at each use, as a rollback or a create may have
// deleted it since, and is then made under its own.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zandor {

class PackFolder;

// Whether `extension`, its dot first, is a companion's.
bool IsCompanionExtension(std::string_view extension);

// Where a companion may lie, as native paths.
struct CompanionPlaces {
    // Its own name's.
    std::string own;
    // Where it stood when the folder was looked at, the better first, its
    // own name's among them where it stood there too; none where it stood
    // under its own name alone, or nowhere.
    std::vector<std::string> found;
    // Its own name's first, then the others found: for what deletes it.
    std::vector<std::string> all;

    // Where it lies now: its own name's, unless it stood elsewhere when
    // looked at, where the first place it still stands is taken.
    const std::string& Now() const { return found.empty() ? own : StandingPlace(); }

private:
    const std::string& StandingPlace() const;
};

// A pack's main file as its folder shows it, and its companions' places.
class CompanionNames {
public:
    // Looks for the main file `callerStem` + `callerExtension` in `folder`,
    // which must outlive this.
    CompanionNames(const PackFolder& folder, std::string callerStem, std::string callerExtension);

    const std::string& MainNative() const { return mainNative; }
    // The places of the companion of `extension` (".$jn").
    CompanionPlaces Places(std::string_view extension) const;
    // The entry of another pack's main file whose companions bear this
    // pack's own names, where one stands. Lists the folder.
    std::optional<std::string> OtherPackOfOwnNames() const;

private:
    bool OtherPacks(const std::string& native) const;
    std::optional<std::string> OtherPacksMain(std::string_view stem, bool ownStands) const;
    bool IsMainFile(const std::string& entry) const;

    const PackFolder& folder;
    std::string callerStem;
    std::string mainNative;
    std::string mainEntry;
    std::string ownStem;
    bool mainStands = false;
};

// Of the folder `entries`, the main file that a companion whose name is
// `stem` up to its extension belongs to, where that is another pack's than
// the one whose main file is `ownMain` and own name `ownStem`, standing or
// not (`ownStands`): the entry ranked best, the lowest in byte order of
// several alike. `isMainFile` is asked only of entries that would be it.
std::optional<std::string> OtherPacksMain(std::string_view stem, std::string_view ownStem, std::string_view ownMain,
                                          bool ownStands, const std::vector<std::string>& entries,
                                          const std::function<bool(const std::string&)>& isMainFile);

} // namespace zandor
