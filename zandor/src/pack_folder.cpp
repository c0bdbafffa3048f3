#include "pack_folder.h"

#include <dirent.h>

#include <common/cp1251_case.h>
#include <common/file_name_case.h>

#include "pack_file_open.h"

namespace zandor {

namespace {

// Whether `name` may differ only in case from a name that begins with
// `stem`. A letter and its other case take as many bytes, so such a name
// begins, in as many bytes, with `stem` but for case, read as Windows-1251
// bytes or as UTF-8 (common/file_name_case.h).
bool MayBeginWith(std::string_view name, std::string_view stem)
{
    if (name.size() < stem.size())
        return false;
    const std::string_view start = name.substr(0, stem.size());
    return common::cp1251EqualNoCase(start, stem) || common::fileNamesEqualIgnoringCase(start, stem);
}

} // namespace

void PackFolder::Set(std::string native, std::string nameStem)
{
    folder = std::move(native);
    stem = std::move(nameStem);
    entries.reset();
    found.clear();
}

std::string PackFolder::Join(std::string_view name) const
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

std::string PackFolder::Path() const
{
    if (folder.empty())
        return ".";
    if (folder.size() > 1 && folder.back() == '/')
        return folder.substr(0, folder.size() - 1);
    return folder;
}

const std::vector<std::string>& PackFolder::Entries() const
{
    if (entries)
        return *entries;
    entries.emplace();
    DIR* listing = ::opendir(Path().c_str());
    if (!listing)
        return *entries;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != ".." && MayBeginWith(name, stem))
            entries->emplace_back(name);
    }
    ::closedir(listing);
    return *entries;
}

std::string PackFolder::Find(std::string_view name) const
{
    const auto known = found.find(name);
    if (known != found.end())
        return known->second;
    return found.emplace(name, Resolve(name)).first->second;
}

std::string PackFolder::Resolve(std::string_view name) const
{
    std::string given = Join(name);
    if (NameTaken(given))
        return given;
    // The lowest in byte order of several, so that the answer never depends
    // on the order of the listing.
    const std::string* match = nullptr;
    for (const std::string& entry : Entries()) {
        if (common::fileNamesEqualIgnoringCase(entry, name) && (!match || entry < *match))
            match = &entry;
    }
    if (match) {
        std::string found = Join(*match);
        if (NameTaken(found))
            return found;
    }
    return given;
}

std::vector<std::string> PackFolder::StartingWith(std::string_view prefix) const
{
    std::vector<std::string> found;
    for (const std::string& entry : Entries()) {
        if (entry.starts_with(prefix))
            found.push_back(Join(entry));
    }
    return found;
}

} // namespace zandor
