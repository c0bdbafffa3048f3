#include "page_pictures.h"

#include "page_text.h"
#include "picture_paths.h"

#include <baslo/baslo.h>
#include <common/file_copy.h>
#include <common/file_name_case.h>
#include <common/url_path.h>
#include <korvat/atom_records.h>

#include <algorithm>
#include <filesystem>
#include <set>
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

// What the path rule finds of `name`, a path in the page's `folder`.
std::string Beside(const std::string& folder, const std::string& name)
{
    return Normalized((folder.empty() ? "./" : folder) + name);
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

// The entries the path rule finds a copy's name at in the page's folder,
// `found`, with its components from the last spelled as the name spells
// them, `shown`, one more each: the first takes an entry that differs only
// in case or in spelling, as every path does, the last is the name's own.
std::vector<std::string> Respellings(const std::string& found, const std::vector<std::string_view>& shown)
{
    std::vector<std::string> copies;
    for (std::size_t count = 0; count <= shown.size(); ++count)
        copies.push_back(WithTail(found, {shown.end() - static_cast<std::ptrdiff_t>(count), shown.end()}));
    return copies;
}

// The page's own name, then each marker's, claimed before any picture's
// copy: the page reads its markers by their very names. A marker goes where
// the path rule finds its name, as it always went, unless the page or a
// file that a picture reads stands there; then under its very name, and
// where such a file stands there too, nowhere. Its very name is claimed
// either way, so that no picture's copy takes it.
std::vector<PictureFile> ClaimPageAndMarkers(PictureClaims& claims, const PageTarget& page)
{
    if (!page.path.empty())
        claims.Hold(LastComponents(page.path, 1), claims.Note(page.path));
    std::vector<PictureFile> markers;
    const std::string home = HomeDirectory();
    if (home.empty())
        return markers;
    for (const std::string name : {"Red32.gif", "Yellow32.gif"}) {
        PictureFile marker{Normalized(home + "TPL/PICT/" + name), LastComponents(Beside(page.folder, name), 1)};
        const std::size_t file = claims.Note(marker.source);
        const bool asFound = claims.Hold(marker.shown, file), asNamed = claims.Hold(name, file);
        marker.shown = asFound ? marker.shown : asNamed ? name : "";
        markers.push_back(std::move(marker));
    }
    return markers;
}

void CopyClaimedMarkers(const std::string& folder, const std::vector<PictureFile>& markers)
{
    for (const PictureFile& marker : markers) {
        if (!marker.shown.empty())
            common::copyFile(folder + marker.shown, marker.source);
    }
}

} // namespace

// Every picture's file is read before the page and its markers claim their
// names, so that no marker's copy takes the place of one, and they claim
// them before any picture's copy does.
PagePictures::PagePictures(KorvatHandle form, const PageTarget& page)
    : form_(form), folder_(page.folder), names_(PictureNames(form)), claims_(folder_)
{
    const std::vector<Pending> files = Unplaced(names_);
    markers_ = ClaimPageAndMarkers(claims_, page);
    Place(files);
}

const PictureFile& PagePictures::Of(const std::string& name)
{
    if (!placed_.contains(name))
        Place(Unplaced({name}));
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
// however crowded it is. Those that stand come first, so that a name that
// finds no file takes no path a copy could have.
std::vector<PagePictures::Pending> PagePictures::Unplaced(const std::vector<std::string>& names)
{
    std::vector<Pending> files;
    std::set<std::string_view> read;
    for (const std::string& name : names) {
        if (placed_.contains(name) || !read.insert(name).second)
            continue;
        Pending file{Read(name), 0, {}, {name}};
        file.number = claims_.Read(Slashed(name), file.file.source);
        const auto placed = std::find_if(placed_.begin(), placed_.end(),
                                         [&](const auto& other) { return other.second.number == file.number; });
        if (placed != placed_.end()) {
            placed_.emplace(name, placed->second);
            continue;
        }
        const auto pending =
            std::find_if(files.begin(), files.end(), [&](const Pending& other) { return other.number == file.number; });
        if (pending != files.end()) {
            pending->names.push_back(name);
            continue;
        }
        file.found = LastComponents(Beside(folder_, file.file.shown), Components(file.file.shown).size());
        files.push_back(std::move(file));
    }
    std::stable_partition(files.begin(), files.end(), [&](const Pending& file) { return claims_.Stands(file.number); });
    return files;
}

// The first of `copies` the claims give to `file`; "" for none.
std::string PagePictures::Take(const Pending& file, const std::vector<std::string>& copies)
{
    const auto taken = std::find_if(copies.begin(), copies.end(),
                                    [&](const std::string& copy) { return claims_.Take(copy, file.number); });
    return taken == copies.end() ? std::string() : *taken;
}

// Each file's copy, given in rounds, each to every file in page order
// before the next, so that no file takes what another has a better claim
// on: the entries the rule found, where each is the name's own; their
// respellings; last, the name's own path with a number added to its file
// name, or that file name in the page's folder itself, which some number
// leaves free where the name's folders are claimed.
std::vector<std::string> PagePictures::Copies(const std::vector<Pending>& files)
{
    std::vector<std::string> copies(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (WithTail(files[i].found, Components(files[i].file.shown)) == files[i].found)
            copies[i] = Take(files[i], {files[i].found});
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (copies[i].empty())
            copies[i] = Take(files[i], Respellings(files[i].found, Components(files[i].file.shown)));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::vector<std::string_view> shown = Components(files[i].file.shown);
        const std::string_view name = shown.empty() ? "" : shown.back();
        for (unsigned number = 2; copies[i].empty() && !shown.empty(); ++number) {
            const std::string numbered = Numbered(name, number);
            shown.back() = numbered;
            copies[i] = Take(files[i], {WithTail(files[i].found, shown), numbered});
        }
    }
    return copies;
}

// Names that find one file share one copy, and each file has a copy of its
// own, so that no copy shows another file or changes what another name of
// the page finds.
void PagePictures::Place(const std::vector<Pending>& files)
{
    const std::vector<std::string> copies = Copies(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Placed placed{{files[i].file.source, copies[i]}, files[i].number};
        for (const std::string& name : files[i].names)
            placed_.emplace(name, placed);
    }
}

void PagePictures::Copy()
{
    CopyClaimedMarkers(folder_, markers_);
    // A picture the form shows more than once, by one name or by names that
    // find one file, is copied once.
    std::map<std::string, const PictureFile*> sources; // by the copy's name
    for (const std::string& name : names_) {
        const PictureFile& file = placed_.at(name).file;
        sources[file.shown] = &file;
    }
    for (const auto& [copy, file] : sources)
        common::copyFileBelow(folder_, Components(copy), file->source);
}

// A name's bytes are its file's name on disk, UTF-8 or Windows-1251 alike;
// the page's encoding must not reread them as letters.
std::string PictureUrl(const PictureFile& file)
{
    return common::percentEncodePath(file.shown);
}

void CopyMarkers(const PageTarget& page)
{
    PictureClaims claims(page.folder);
    CopyClaimedMarkers(page.folder, ClaimPageAndMarkers(claims, page));
}

} // namespace hessar
