#include "companion_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include <common/ascii.h>
#include <common/file_name_case.h>

#include "pack_file_open.h"
#include "pack_files.h"
#include "pack_folder.h"

namespace zandor {

namespace {

// An entry up to its last dot, which ends a pack's name in it: only a dot
// matches a dot, so the entry's last one stands where the caller's last
// one does.
std::string_view StemOf(std::string_view entry)
{
    return entry.substr(0, entry.rfind('.'));
}

std::string_view ExtensionOf(std::string_view entry)
{
    const std::size_t dot = entry.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : entry.substr(dot);
}

std::string_view EntryOf(std::string_view native)
{
    return native.substr(native.rfind('/') + 1);
}

} // namespace

bool IsCompanionExtension(std::string_view extension)
{
    for (const char* own : {".$jn", ".$lk", ".$nw"}) {
        if (common::asciiEqualNoCase(extension, own))
            return true;
    }
    for (int nn = 0; nn <= 12; ++nn) {
        char own[8];
        std::snprintf(own, sizeof own, ".$%02d", nn);
        if (extension == own)
            return true;
    }
    return false;
}

const std::string& CompanionPlaces::StandingPlace() const
{
    for (const std::string& place : found) {
        if (NameTaken(place))
            return place;
    }
    return own;
}

CompanionNames::CompanionNames(const PackFolder& folder, std::string callerStem, std::string callerExtension)
    : folder(folder), callerStem(std::move(callerStem))
{
    const std::string callerMain = this->callerStem + callerExtension;
    const std::optional<std::string>& standing = folder.Standing(callerMain);
    mainStands = standing.has_value();
    mainNative = standing.value_or(folder.Join(callerMain));
    mainEntry = EntryOf(mainNative);
    ownStem = StemOf(mainEntry);
}

CompanionPlaces CompanionNames::Places(std::string_view extension) const
{
    CompanionPlaces places;
    const std::string own = ownStem + std::string(extension);
    places.own = folder.Join(own);
    auto add = [&](const std::optional<std::string>& standing) {
        if (standing && std::find(places.found.begin(), places.found.end(), *standing) == places.found.end() &&
            !OtherPacks(*standing))
            places.found.push_back(*standing);
    };
    add(folder.Standing(own));
    add(folder.Standing(callerStem + std::string(extension)));
    if (const std::optional<std::string> ownIn1251 = Cp1251Spelling(own))
        add(folder.Standing(*ownIn1251));
    places.all.push_back(places.own);
    for (const std::string& place : places.found) {
        if (place != places.own)
            places.all.push_back(place);
    }
    if (places.all.size() == 1)
        places.found.clear();
    return places;
}

std::optional<std::string> CompanionNames::OtherPackOfOwnNames() const
{
    // As though this pack had no main file: one of the same name is as
    // good a pack of these files.
    return OtherPacksMain(ownStem, false);
}

// A file under the pack's own name is its own, whoever else's it may be.
bool CompanionNames::OtherPacks(const std::string& native) const
{
    const std::string_view stem = StemOf(EntryOf(native));
    return stem != ownStem && OtherPacksMain(stem, mainStands).has_value();
}

std::optional<std::string> CompanionNames::OtherPacksMain(std::string_view stem, bool ownStands) const
{
    auto isMainFile = [this](const std::string& entry) { return IsMainFile(entry); };
    if (folder.Listed())
        return zandor::OtherPacksMain(stem, ownStem, mainEntry, ownStands, folder.Entries(), isMainFile);
    // A folder its user may not list shows only the main file that the
    // stem and this pack's extension name.
    const std::string named = std::string(stem) + std::string(ExtensionOf(mainEntry));
    const std::vector<std::string> entries{named};
    return zandor::OtherPacksMain(stem, ownStem, mainEntry, ownStands, entries, isMainFile);
}

bool CompanionNames::IsMainFile(const std::string& entry) const
{
    struct stat file;
    return ::lstat(folder.Join(entry).c_str(), &file) == 0 && S_ISREG(file.st_mode) && file.st_size == kMainHeaderSize;
}

std::optional<std::string> OtherPacksMain(std::string_view stem, std::string_view ownStem, std::string_view ownMain,
                                          bool ownStands, const std::vector<std::string>& entries,
                                          const std::function<bool(const std::string&)>& isMainFile)
{
    const common::FileNameKey key(stem);
    const common::NameMatch own = key.match(ownStem);
    common::BestEntry best;
    for (const std::string& entry : entries) {
        if (entry == ownMain || IsCompanionExtension(ExtensionOf(entry)))
            continue;
        const common::NameMatch match = key.match(StemOf(entry));
        const bool ranksAbove = match < own || (match == own && !ownStands);
        if (match != common::NameMatch::None && ranksAbove && isMainFile(entry))
            best.offer(match, entry);
    }
    return best.found();
}

} // namespace zandor
