#pragma once
// The folder that holds a pack's files, and where each of their names is
// found in it: under the name as given when something stands there, else
// under an entry that differs from it only in case, or a Windows-1251 name
// spelled in UTF-8 (the standard services' rule for a missing path
// component, which packs named in Windows-style paths rely on), else as
// given, for a file about to be made.
//
// The entries come from one listing of the folder, taken when the first
// name missing as given is looked up, and kept until the folder is set
// again, which every create and open does, or forgotten: so a create or an
// open lists the folder once at most (a create that waited for another's,
// twice), however many of the pack's names are missing and however crowded
// the folder is (on a network share each listing is a round trip). Of a
// crowded folder only the entries that may be names of the pack are kept:
// those that may begin with the pack's name by that rule, or with its
// Windows-1251 spelling (Cp1251Spelling). A folder its user
// may write and search but not list gives no entries, and every name there
// is taken as given. The listing stands for the folder as it was: an entry
// of it that is gone since is not taken.
//
// A name, once found, stays where it was found until the folder is set
// again or forgotten: the pack's lock keeps every other writer of its names
// away meanwhile. A create that waited for another's forgets them, as that
// one made or deleted files of the pack.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zandor {

class PackFolder {
public:
    // `native`: the folder's native path, with its last slash or without;
    // "" for the current folder. `stem`: what every name looked up here
    // begins with. Forgets the listing.
    void Set(std::string native, std::string stem);
    // Forgets the listing and every name found: what is in the folder now
    // is looked at afresh.
    void Forget();
    // The native path of the file `name` of the folder.
    std::string Find(std::string_view name) const;
    // The same, only where something stood under it when it was looked up.
    const std::optional<std::string>& Standing(std::string_view name) const;
    // The native path of `name` as given, where nothing may stand yet.
    std::string Join(std::string_view name) const;
    // The native paths of the entries whose names begin with `prefix`.
    std::vector<std::string> StartingWith(std::string_view prefix) const;
    // The names of the entries kept of the listing, listed now if not yet.
    const std::vector<std::string>& Entries() const;
    // Whether the folder could be listed: where it could not, Entries is
    // empty whatever stands in it.
    bool Listed() const;
    // A path that names the folder itself ("." for the current one).
    std::string Path() const;

private:
    std::optional<std::string> Resolve(std::string_view name) const;

    std::string folder;
    std::string stem;
    mutable std::optional<std::vector<std::string>> entries;
    mutable bool listed = false;
    mutable std::map<std::string, std::optional<std::string>, std::less<>> found;
};

// The Windows-1251 bytes of a name spelled in UTF-8 beyond ASCII, where the
// code page holds each of its characters: where an earlier version made a
// pack's other files for a caller naming the pack in Windows-1251 whose main
// file is spelled in UTF-8. A name spelled in UTF-8 is read as UTF-8 alone,
// so it never finds them by the rule above. Nothing for any other name.
std::optional<std::string> Cp1251Spelling(std::string_view name);

} // namespace zandor
