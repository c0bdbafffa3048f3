#include "page_pictures.h"

#include "page_text.h"

#include <baslo/baslo.h>
#include <common/url_path.h>
#include <korvat/atom_records.h>

#include <filesystem>
#include <string_view>

namespace hessar {
namespace {

std::string Slashed(std::string path)
{
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

bool ClimbsOut(const std::string& slashed)
{
    return slashed == ".." || slashed.starts_with("../") || slashed.find("/../") != std::string::npos ||
           slashed.ends_with("/..");
}

// The name's folder is the temporary folder, compared as paths.
bool InTemporaryFolder(const std::string& slashed)
{
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error)
        return false;
    const std::filesystem::path folder = std::filesystem::path(slashed).parent_path();
    return !folder.empty() && folder.lexically_normal() == temp.lexically_normal();
}

bool IsAbsolute(const std::string& name)
{
    const std::string slashed = Slashed(name);
    return slashed.starts_with('/') || (name.size() > 1 && name[1] == ':') || InTemporaryFolder(slashed);
}

std::string BareName(const std::string& name)
{
    const std::string slashed = Slashed(name);
    return slashed.substr(slashed.find_last_of('/') + 1);
}

std::string FormFolder(KorvatHandle form)
{
    const char* path = KorvatGetPathName(form);
    std::string folder = path ? path : "";
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

// The path the copy of `shown` takes in `folder`. The copy goes through the
// path rule, which takes an entry there that differs only in letter case for
// the name; a browser does not, so the page must name the entry.
std::string NameInFolder(const std::string& folder, const std::string& shown)
{
    char native[4096];
    const std::string path = folder + shown;
    if (basloNormalizePath(path.c_str(), native, sizeof native) <= 0)
        return shown;
    const std::string_view found(native);
    return found.starts_with(folder) ? std::string(found.substr(folder.size())) : shown;
}

} // namespace

PictureFile PictureFileOf(KorvatHandle form, const std::string& name, const std::string& folder)
{
    if (IsAbsolute(name))
        return {name, NameInFolder(folder, BareName(name))};
    // A name that climbs out of the form's folder is read from there, but
    // must not climb out of the page's folder when it is copied.
    const std::string slashed = Slashed(name);
    return {FormFolder(form) + name, NameInFolder(folder, ClimbsOut(slashed) ? BareName(name) : slashed)};
}

// A name's bytes are its file's name on disk, UTF-8 or Windows-1251 alike;
// the page's encoding must not reread them as letters.
std::string PictureUrl(const PictureFile& file)
{
    return common::percentEncodePath(file.shown);
}

void CopyMarkers(const std::string& folder)
{
    const std::string home = HomeDirectory();
    for (const char* marker : {"Red32.gif", "Yellow32.gif"}) {
        if (!home.empty())
            basloCopyFile((folder + marker).c_str(), (home + "TPL/PICT/" + marker).c_str());
    }
}

void CopyPagePictures(KorvatHandle form, const std::string& folder)
{
    CopyMarkers(folder);
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, FT_PICT); atom; atom = KorvatGetNextAtom(form)) {
        if (atom->st & FS_DELETED)
            continue;
        const std::string name = FormString(form, reinterpret_cast<const tagKorvatPict*>(atom)->fileName);
        if (name.empty())
            continue;
        const PictureFile file = PictureFileOf(form, name, folder);
        basloCopyFile((folder + file.shown).c_str(), file.source.c_str());
    }
}

} // namespace hessar
