/*
 * Turns the names of a pack's files into native paths while looking at the disk as little as it
 * can. Find and Standing share one remembered answer for each name; behind them Resolve tries the
 * name as given, and only then goes through the entries, listed on first need. The const methods
 * fill these caches, so threads that share an object need a lock even for lookups.
 */
#include "pack_folder.h"

#include <dirent.h>

#include <common/cp1251.h>
#include <common/file_name_case.h>
#include <common/utf8.h>

#include "pack_file_open.h"

namespace zandor {

void PackFolder::Set(std::string native, std::string nameStem)
{
    folder = std::move(native);
    stem = std::move(nameStem);
    Forget();
}

void PackFolder::Forget()
{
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
    // "/" keeps its slash, as cutting it would leave no path.
    if (folder.size() > 1 && folder.back() == '/')
        return folder.substr(0, folder.size() - 1);
    return folder;
}

const std::vector<std::string>& PackFolder::Entries() const
{
    if (entries)
        return *entries;
    // Made before the folder is opened, so a listing that fails is remembered as an empty one and
    // not tried again until Forget.
    entries.emplace();
    DIR* listing = ::opendir(Path().c_str());
    listed = listing != nullptr;
    if (!listing)
        return *entries;
    const common::FileNameKey start(stem);
    const std::optional<std::string> stemIn1251 = Cp1251Spelling(stem);
    const std::optional<common::FileNameKey> startIn1251 =
        stemIn1251 ? std::optional<common::FileNameKey>(std::in_place, *stemIn1251) : std::nullopt;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != ".." && (start.mayBegin(name) || (startIn1251 && startIn1251->mayBegin(name))))
            entries->emplace_back(name);
    }
    ::closedir(listing);
    return *entries;
}

bool PackFolder::Listed() const
{
    Entries();
    return listed;
}

std::string PackFolder::Find(std::string_view name) const
{
    return Standing(name).value_or(Join(name));
}

const std::optional<std::string>& PackFolder::Standing(std::string_view name) const
{
    const auto known = found.find(name);
    if (known != found.end())
        return known->second;
    // A miss is kept as well: a file made later under the name stays missing for Standing until
    // Forget, though Find still gives its path by joining.
    return found.emplace(name, Resolve(name)).first->second;
}

std::optional<std::string> PackFolder::Resolve(std::string_view name) const
{
    std::string given = Join(name);
    if (NameTaken(given))
        return given;
    common::EntryForName lookup(name);
    for (const std::string& entry : Entries())
        lookup.offer(entry);
    const std::optional<std::string> match = lookup.found();
    if (match) {
        std::string found = Join(*match);
        if (NameTaken(found))
            return found;
    }
    return std::nullopt;
}

std::vector<std::string> PackFolder::StartingWith(std::string_view prefix) const
{
    std::vector<std::string> found;
    for (const std::string& entry : Entries()) {
        // Compared byte for byte, unlike in Find, and only among the entries kept for the stem, so
        // a prefix that does not begin with the stem may miss files.
        if (entry.starts_with(prefix))
            found.push_back(Join(entry));
    }
    return found;
}

std::optional<std::string> Cp1251Spelling(std::string_view name)
{
    if (!common::isUtf8(name.data(), name.size()))
        return std::nullopt;
    common::Cp1251Text spelled = common::utf8ToCp1251(name);
    // Plain ASCII converts to the same bytes, so it has no second spelling to look for.
    if (!spelled.ok() || spelled.bytes == name)
        return std::nullopt;
    return std::move(spelled.bytes);
}

} // namespace zandor
