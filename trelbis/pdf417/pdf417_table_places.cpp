/*
 * Builds an ordered list of candidate paths for the pattern table and loads the first one that
 * LoadPdf417LookTableFile accepts. The list is made anew on each call, so an override set through
 * SetPdf417BuiltTable counts from the next call on.
 */
#include "pdf417/pdf417_table_places.h"

#include "pdf417/pdf417_scan.h"

#include <support/bar_library.h>

#include <baslo/baslo.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Unset falls back to the compiled-in path; set but empty drops the build's entry from the list.
std::optional<std::string> gBuiltOverride;

std::string BuiltTable()
{
    if (gBuiltOverride)
        return *gBuiltOverride;
#ifdef TRELBIS_BUILT_LOOK_TABLE
    return TRELBIS_BUILT_LOOK_TABLE;
#else
    return "";
#endif
}

std::string InFixbin(const fs::path& folder) { return (folder / "fixbin" / kPdf417TableName).lexically_normal().string(); }

} // namespace

std::vector<std::string> Pdf417TablePlaces()
{
    const fs::path library = BarLibraryFolder();
    std::vector<std::string> places{InFixbin(library), InFixbin(library / "..")};
    if (std::string built = BuiltTable(); !built.empty())
        places.push_back(std::move(built));
    if (const char* home = basloGetHomeDirectory()) {
        fs::path folder = fs::path(home).lexically_normal();
        // For "/a/home/" this first parent_path only takes off the slash, so that the one below
        // gives "/a" with or without it.
        if (!folder.has_filename())
            folder = folder.parent_path(); // "home/" names the folder "home"
        places.push_back(InFixbin(folder.parent_path()));
    }
    return places;
}

bool LoadPdf417TableFromPlaces()
{
    for (const std::string& place : Pdf417TablePlaces())
        if (LoadPdf417LookTableFile(place.c_str()))
            return true;
    return false;
}

void SetPdf417BuiltTable(const char* path)
{
    if (path)
        gBuiltOverride = path;
    else
        gBuiltOverride.reset();
}
