/*
 * Decides which names picture copies may take beside a page without changing what the page's own
 * names find. Read and Note number each file by device and inode, and Read also records the
 * components that were not found as written. Hold and Take test a copy against what is noted so
 * far, so all names have to be read before the first claim. Looks at paths are cached for the
 * object's life, so later changes on disk go unseen.
 */
#include "picture_claims.h"

#include "picture_paths.h"

#include <common/file_name_case.h>

#include <sys/stat.h>

#include <algorithm>

namespace hessar {
namespace {

// The folder part of a path that ends where `part`, one of its components,
// begins: "." for none.
std::string FolderBefore(std::string_view path, std::string_view part)
{
    // `part` must be a view into `path`: the distance between their pointers is the folder's
    // length, slash included.
    const std::string folder(path.substr(0, static_cast<std::size_t>(part.data() - path.data())));
    return folder.empty() ? "." : folder;
}

bool EntryStands(const std::string& path)
{
    // lstat does not follow links, so a link without a target still counts as an entry, though
    // IdOf finds no file there.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

// Links followed, as the path rule and the copy follow them.
std::optional<PictureClaims::Id> PictureClaims::IdOf(const std::string& path)
{
    // A failed stat leaves the new entry empty, so a missing file is cached as well.
    const auto [seen, first] = ids_.try_emplace(path);
    struct stat info {};
    if (first && ::stat(path.c_str(), &info) == 0)
        seen->second = Id{info.st_dev, info.st_ino};
    return seen->second;
}

std::size_t PictureClaims::Note(const std::string& source)
{
    const std::optional<Id> id = IdOf(source);
    const auto same = std::find_if(files_.begin(), files_.end(), [&](const File& file) {
        // Two hard links to one file share a number; a missing file has only its path to be
        // matched by.
        return id ? file.id == id : !file.id && file.source == source;
    });
    const std::size_t number = static_cast<std::size_t>(same - files_.begin());
    if (same == files_.end())
        files_.push_back({source, id});
    return number;
}

std::size_t PictureClaims::Read(std::string_view name, const std::string& source)
{
    const std::size_t number = Note(source);
    const std::optional<Id>& id = files_[number].id;
    const std::vector<std::string_view> parts = Components(name), entries = Components(source);
    if (entries.size() < parts.size())
        return number;
    // For "Pics/a.gif" read at "/forms/pics/a.gif" the offset is 1: "Pics" meets "pics" and is
    // noted as a lookup in "/forms/", while "a.gif" is as written and skipped.
    for (std::size_t i = 0, offset = entries.size() - parts.size(); i < parts.size(); ++i) {
        const std::string_view entry = entries[offset + i];
        const std::string folder = FolderBefore(source, entry);
        // Nothing made beside an entry found as written is found in its place.
        const bool asWritten = parts[i] == entry && (id || EntryStands(folder + "/" + std::string(entry)));
        if (asWritten || parts[i] == "." || parts[i] == "..")
            continue;
        if (const std::optional<Id> folderId = IdOf(folder))
            lookups_.push_back({*folderId, std::string(parts[i]), number});
    }
    return number;
}

bool PictureClaims::Hold(const std::string& copy, std::size_t file)
{
    return Claim(copy, file, false);
}

bool PictureClaims::Take(const std::string& copy, std::size_t file)
{
    return Claim(copy, file, true);
}

bool PictureClaims::Claim(const std::string& copy, std::size_t file, bool lookups)
{
    // Claiming a copy again for the same file succeeds, so several names of one file can share it.
    if (const auto held = copies_.find(copy); held != copies_.end())
        return held->second == file;
    // A standing file blocks the claim only if it is noted under another number. Lookups matter
    // only where nothing stands, since only then does the copy add an entry.
    if (const std::optional<Id> standing = IdOf(folder_ + copy)) {
        for (std::size_t other = 0; other < files_.size(); ++other) {
            if (other != file && files_[other].id == standing)
                return false;
        }
    } else if (lookups && AnswersALookup(copy, file)) {
        return false;
    }
    copies_.emplace(copy, file);
    return true;
}

// Whether the first entry that making `copy` makes in the page's folder
// answers a lookup of another file's name in its folder.
bool PictureClaims::AnswersALookup(const std::string& copy, std::size_t file)
{
    if (lookups_.empty())
        return false;
    const std::vector<std::string_view> parts = Components(copy);
    // Prefixes are tried from the front: for "a/b/c.gif" with only "a" standing, "b" is the entry
    // made. What lies below it is in a new folder, where no noted lookup can look.
    const auto made = std::find_if(parts.begin(), parts.end(), [&](std::string_view part) {
        return !EntryStands(folder_ +
                            copy.substr(0, static_cast<std::size_t>(part.data() + part.size() - copy.data())));
    });
    if (made == parts.end())
        return false;
    const std::optional<Id> folder =
        IdOf(folder_ + copy.substr(0, static_cast<std::size_t>(made->data() - copy.data())));
    return folder && std::any_of(lookups_.begin(), lookups_.end(), [&](const Lookup& lookup) {
               return lookup.file != file && lookup.folder == *folder &&
                      common::FileNameKey(lookup.component).match(*made) != common::NameMatch::None;
           });
}

} // namespace hessar
