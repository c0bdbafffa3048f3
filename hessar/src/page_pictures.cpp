#include "page_pictures.h"

#include "page_text.h"

#include <baslo/baslo.h>
#include <common/file_copy.h>
#include <common/file_name_case.h>
#include <common/url_path.h>
#include <korvat/atom_records.h>

#include <algorithm>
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

// As the printing library reads a picture's name, so that the HTML page and
// the PDF page show one file: a drive, two backslashes or a leading slash;
// one backslash leads from the form's folder.
bool IsAbsolute(const std::string& name)
{
    return name.starts_with('/') || name.starts_with("\\\\") || (name.size() > 1 && name[1] == ':') ||
           InTemporaryFolder(Slashed(name));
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

// The last component of a path.
std::string_view LastComponent(std::string_view path)
{
    return path.substr(path.rfind('/') + 1); // npos + 1 == 0
}

// `shown` in the spelling of the file it names, `found` (the path the path
// rule gave its source): a component that found its entry in the other
// spelling takes that entry's name, so that the copy is spelled as its file
// is; any other keeps the name's own bytes and letter case.
std::string SpelledAsFound(const std::string& shown, const std::string& found)
{
    const std::vector<std::string_view> parts = Components(shown);
    const std::vector<std::string_view> entries = Components(found);
    if (entries.size() < parts.size())
        return shown;
    std::string spelled;
    for (std::size_t i = 0, offset = entries.size() - parts.size(); i < parts.size(); ++i) {
        const std::string_view entry = entries[offset + i];
        const bool other = common::FileNameKey(parts[i]).match(entry) == common::NameMatch::OtherSpelling;
        if (!spelled.empty())
            spelled += '/';
        spelled += other ? entry : parts[i];
    }
    return spelled;
}

// The names of the form's pictures, in page order.
std::vector<std::string> PictureNames(KorvatHandle form)
{
    std::vector<std::string> names;
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, FT_PICT); atom; atom = KorvatGetNextAtom(form)) {
        if (atom->st & FS_DELETED)
            continue;
        std::string name = FormString(form, reinterpret_cast<const tagKorvatPict*>(atom)->fileName);
        if (!name.empty())
            names.push_back(std::move(name));
    }
    return names;
}

} // namespace

PagePictures::PagePictures(KorvatHandle form, std::string folder)
    : form_(form), folder_(std::move(folder)), names_(PictureNames(form))
{
    Place(names_);
}

const PictureFile& PagePictures::Of(const std::string& name)
{
    if (!placed_.contains(name))
        Place({name});
    return placed_.at(name).file;
}

// Where a name's file is read from, and the name of its copy, before the
// page's folder is looked at.
PictureFile PagePictures::Read(const std::string& name) const
{
    const std::string slashed = Slashed(name);
    PictureFile file;
    if (IsAbsolute(name)) {
        file = {name, BareName(name)};
    } else {
        // A name that climbs out of the form's folder is read from there,
        // but must not climb out of the page's folder when it is copied.
        file = {FormFolder(form_) + name, ClimbsOut(slashed) ? BareName(name) : slashed};
    }
    file.source = Normalized(file.source);
    file.shown = SpelledAsFound(file.shown, file.source);
    return file;
}

// The files that `names` find and that have no copy yet, each with the
// names that find it and what the path rule finds of its copy's name
// beside the page: the page's folder is looked up once for each file,
// however crowded it is.
std::vector<PagePictures::Pending> PagePictures::Unplaced(const std::vector<std::string>& names)
{
    std::vector<Pending> files;
    std::set<std::string_view> read;
    for (const std::string& name : names) {
        if (placed_.contains(name) || !read.insert(name).second)
            continue;
        PictureFile file = Read(name);
        const auto placed = std::find_if(placed_.begin(), placed_.end(),
                                         [&](const auto& other) { return other.second.file.source == file.source; });
        if (placed != placed_.end()) {
            placed_.emplace(name, placed->second);
            continue;
        }
        const auto pending = std::find_if(files.begin(), files.end(),
                                          [&](const Pending& other) { return other.file.source == file.source; });
        if (pending != files.end()) {
            pending->names.push_back(name);
            continue;
        }
        std::string found = Normalized((folder_.empty() ? "./" : folder_) + file.shown);
        files.push_back({std::move(file), std::move(found), {name}});
    }
    return files;
}

// Names that find one file share one copy, which goes to the very path the
// rule found beside the page: an entry that differs only in case or in
// spelling takes it, unless the entry is the copy of another file of the
// page, which goes under its own name then. Every name is read before any
// copy is given, so that the answer does not hang on which picture comes
// first.
void PagePictures::Place(const std::vector<std::string>& names)
{
    const std::vector<Pending> files = Unplaced(names);
    const auto asWritten = [](const Pending& file) {
        return LastComponent(file.found) == LastComponent(file.file.shown);
    };
    for (const Pending& file : files) {
        if (asWritten(file))
            taken_.insert(file.found);
    }
    for (const Pending& file : files) {
        std::string copy = file.found;
        if (!asWritten(file) && taken_.contains(copy))
            copy = copy.substr(0, copy.rfind('/') + 1).append(LastComponent(file.file.shown));
        taken_.insert(copy);
        const Placed placed{{file.file.source, LastComponents(copy, Components(file.file.shown).size())}, copy};
        for (const std::string& name : file.names)
            placed_.emplace(name, placed);
    }
}

void PagePictures::Copy()
{
    CopyMarkers(folder_);
    // A picture the form shows more than once, by one name or by names that
    // find one copy, is copied once: from the last atom that names it, as
    // copying each in turn would leave it.
    std::map<std::string, const PictureFile*> sources; // by the copy's path
    for (const std::string& name : names_) {
        const Placed& placed = placed_.at(name);
        sources[placed.copy] = &placed.file;
    }
    for (const auto& [copy, file] : sources)
        common::copyFileBelow(folder_, Components(file->shown), file->source);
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
