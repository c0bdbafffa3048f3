#include "page_pictures.h"

#include "page_text.h"

#include <baslo/baslo.h>
#include <common/file_copy.h>
#include <common/file_name_case.h>
#include <common/url_path.h>
#include <korvat/atom_records.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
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

bool NameTaken(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The native path the path rule gives `path`; `path` itself when it gives none.
std::string Normalized(const std::string& path)
{
    char native[4096];
    return basloNormalizePath(path.c_str(), native, sizeof native) > 0 ? std::string(native) : path;
}

std::vector<std::string_view> Components(std::string_view path)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start < path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The last `count` components of `path`, '/' between them: the path rule
// answers each component of a path by one entry.
std::string LastComponents(std::string_view path, std::size_t count)
{
    const std::vector<std::string_view> parts = Components(path);
    std::string last;
    for (std::size_t i = parts.size() - std::min(count, parts.size()); i < parts.size(); ++i) {
        if (!last.empty())
            last += '/';
        last += parts[i];
    }
    return last;
}

} // namespace

PagePictures::PagePictures(KorvatHandle form, std::string folder) : form_(form), folder_(std::move(folder)) {}

const PictureFile& PagePictures::Of(const std::string& name)
{
    return Place(name).file;
}

const PagePictures::Placed& PagePictures::Place(const std::string& name)
{
    const auto known = placed_.find(name);
    if (known != placed_.end())
        return known->second;
    const std::string slashed = Slashed(name);
    PictureFile file;
    if (IsAbsolute(name)) {
        file = {name, BareName(name)};
    } else {
        // A name that climbs out of the form's folder is read from there,
        // but must not climb out of the page's folder when it is copied.
        file = {FormFolder(form_) + name, ClimbsOut(slashed) ? BareName(name) : slashed};
    }
    std::string copy = CopyPath(file.shown);
    file.shown = LastComponents(copy, Components(file.shown).size());
    return placed_.emplace(name, Placed{std::move(file), std::move(copy)}).first->second;
}

// The folder is looked up once for each picture, however crowded it is: the
// copy goes to the very path found. Where the path rule finds nothing, the
// copy is made under the name's own bytes, unless an earlier picture of the
// page is copied under a name the rule will find by then.
std::string PagePictures::CopyPath(const std::string& shown)
{
    const std::string path = Normalized((folder_.empty() ? "./" : folder_) + shown);
    if (NameTaken(path))
        return path;
    const std::size_t slash = path.rfind('/');
    const std::string parent = path.substr(0, slash + 1);
    common::EntryForName lookup(std::string_view(path).substr(slash + 1));
    for (const std::string& made : made_) {
        if (made.starts_with(parent) && made.find('/', parent.size()) == std::string::npos)
            lookup.offer(std::string_view(made).substr(parent.size()));
    }
    if (const std::optional<std::string> earlier = lookup.found())
        return parent + *earlier;
    made_.push_back(path);
    return path;
}

void PagePictures::Copy()
{
    CopyMarkers(folder_);
    // A picture the form shows more than once, by one name or by names that
    // find one copy, is copied once: from the last atom that names it, as
    // copying each in turn would leave it.
    std::map<std::string, std::string> sources; // by the copy's path
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form_, FT_PICT); atom; atom = KorvatGetNextAtom(form_)) {
        if (atom->st & FS_DELETED)
            continue;
        const std::string name = FormString(form_, reinterpret_cast<const tagKorvatPict*>(atom)->fileName);
        if (!name.empty()) {
            const Placed& placed = Place(name);
            sources[placed.copy] = placed.file.source;
        }
    }
    for (const auto& [copy, source] : sources)
        common::copyFile(copy, Normalized(source));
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

} // namespace hessar
