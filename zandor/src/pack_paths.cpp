#include "pack_paths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include <baslo/baslo.h>
#include <common/ascii.h>
#include <common/utf8.h>

#include "messages.h"
#include "pack_file_open.h"
#include "report.h"

namespace zandor {

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Copies [from, to) into a buffer that has room for it.
void CopyPart(char* out, const char* from, const char* to)
{
    std::memcpy(out, from, static_cast<size_t>(to - from));
    out[to - from] = '\0';
}

// How much of an over-long path the refusal shows: kMaxPath bytes, less
// the start of a UTF-8 letter they would cut in two, so that the line
// still spells the name as the file system does.
int ShownLength(const char* path)
{
    const std::size_t size = std::strlen(path);
    std::size_t pos = 0;
    while (pos < size) {
        const common::Utf8Step step = common::decodeUtf8At(path, size, pos);
        if (!step.valid)
            return PackPaths::kMaxPath;
        if (pos + step.length > std::size_t(PackPaths::kMaxPath))
            break;
        pos += step.length;
    }
    return int(pos);
}

bool IsPackExtension(const char* extension)
{
    for (const char* own : {".$jn", ".$lk", ".$nw"}) {
        if (common::asciiEqualNoCase(extension, own))
            return true;
    }
    for (int nn = 0; nn <= 12; ++nn) {
        char own[8];
        std::snprintf(own, sizeof own, ".$%02d", nn);
        if (std::strcmp(extension, own) == 0)
            return true;
    }
    return false;
}

} // namespace

std::string NativePath(const char* enginePath)
{
    char native[4096];
    return basloNormalizePath(enginePath, native, sizeof native) < 0 ? std::string() : std::string(native);
}

bool PackPaths::Split(const char* mainPath)
{
    if (!ZANDOR_CHECK(mainPath != nullptr))
        return false;
    if (std::strlen(mainPath) > kMaxPath) {
        ZANDOR_DEFECT("%.*s...: %s", ShownLength(mainPath), mainPath, messages::kPathTooLong.c_str());
        return false;
    }
    std::strcpy(main, mainPath);
    const char* rest = main;
    if (rest[0] != '\0' && rest[1] == ':') {
        CopyPart(drive, rest, rest + 2);
        rest += 2;
    } else {
        drive[0] = '\0';
    }
    const char* base = rest;
    for (const char* p = rest; *p; ++p) {
        if (IsSeparator(*p))
            base = p + 1;
    }
    CopyPart(folder, rest, base);
    const char* dot = std::strrchr(base, '.');
    const char* end = base + std::strlen(base);
    CopyPart(name, base, dot ? dot : end);
    CopyPart(extension, dot ? dot : end, end);
    if (IsPackExtension(extension)) {
        ZANDOR_DEFECT("%s: %s", main, messages::kPackFileName.c_str());
        return false;
    }
    const std::string folderPath = std::string(drive) + folder;
    std::string native = NativePath(folderPath.c_str());
    if (native.empty() && !folderPath.empty()) {
        ZANDOR_FAIL();
        return false;
    }
    folderNative.Set(std::move(native), name);
    return true;
}

std::string PackPaths::FileName(const char* ext) const
{
    return std::string(name) + "." + ext;
}

std::string PackPaths::FileName(int id) const
{
    if (id == kMainFileId)
        return std::string(name) + extension;
    char ext[8];
    std::snprintf(ext, sizeof ext, "$%02d", (id - 1) % 100);
    return FileName(ext);
}

std::string PackPaths::Build(const char* ext) const
{
    return std::string(drive) + folder + FileName(ext);
}

std::string PackPaths::Name(int id) const
{
    return id == kMainFileId ? std::string(main) : std::string(drive) + folder + FileName(id);
}

std::string PackPaths::JournalName() const
{
    return Build("$jn");
}

std::string PackPaths::LockName() const
{
    return Build("$lk");
}

std::string PackPaths::NewMainName() const
{
    return Build("$nw");
}

std::string PackPaths::OwnName(const std::string& fileName) const
{
    const std::string main = folderNative.Find(FileName(kMainFileId));
    const std::string entry = main.substr(main.rfind('/') + 1);
    // Only a dot matches a dot, so the entry's last one ends its name as
    // the caller's last one ends the caller's.
    return entry.substr(0, entry.rfind('.')) + fileName.substr(std::strlen(name));
}

std::vector<std::string> PackPaths::PlacesOf(const std::string& fileName) const
{
    const std::string own = OwnName(fileName);
    std::vector<std::string> places;
    auto add = [&](std::string place) {
        if (std::find(places.begin(), places.end(), place) == places.end() && !OtherPacksFile(place))
            places.push_back(std::move(place));
    };
    add(folderNative.Find(own));
    add(folderNative.Find(fileName));
    // Looked for only where an earlier version left a file: a pack's files
    // are looked for at every step of a commit.
    if (const std::optional<std::string> ownIn1251 = Cp1251Spelling(own)) {
        if (const std::optional<std::string>& standing = folderNative.Standing(*ownIn1251))
            add(*standing);
    }
    add(folderNative.Join(own));
    return places;
}

bool PackPaths::OtherPacksFile(const std::string& place) const
{
    const std::string main = folderNative.Find(FileName(kMainFileId));
    const std::string mainEntry = main.substr(main.rfind('/') + 1);
    const std::size_t dot = place.rfind('.');
    if (dot == std::string::npos || place.find('/', dot) != std::string::npos)
        return false;
    const std::string itsMain =
        place.substr(0, dot) + mainEntry.substr(std::min(mainEntry.rfind('.'), mainEntry.size()));
    return itsMain != main && NameTaken(itsMain);
}

std::string PackPaths::NativeOf(const std::string& fileName) const
{
    const std::vector<std::string> places = PlacesOf(fileName);
    if (places.size() > 1) {
        for (const std::string& place : places) {
            if (NameTaken(place))
                return place;
        }
    }
    return folderNative.Join(OwnName(fileName));
}

std::string PackPaths::Native(int id) const
{
    return id == kMainFileId ? folderNative.Find(FileName(id)) : NativeOf(FileName(id));
}

std::string PackPaths::JournalNative() const
{
    return NativeOf(FileName("$jn"));
}

std::string PackPaths::LockNative() const
{
    return NativeOf(FileName("$lk"));
}

std::string PackPaths::NewMainNative() const
{
    return NativeOf(FileName("$nw"));
}

std::vector<std::string> PackPaths::Places(int id) const
{
    if (id == kMainFileId)
        return {folderNative.Find(FileName(id))};
    return PlacesOf(FileName(id));
}

std::vector<std::string> PackPaths::JournalPlaces() const
{
    return PlacesOf(FileName("$jn"));
}

std::vector<std::string> PackPaths::NewMainPlaces() const
{
    return PlacesOf(FileName("$nw"));
}

std::string PackPaths::FolderNative() const
{
    return folderNative.Path();
}

void PackPaths::MakeDriveFolders() const
{
    if (!common::asciiIsAlpha(drive[0]))
        return;
    std::error_code error;
    std::filesystem::create_directories(folderNative.Path(), error);
}

} // namespace zandor
