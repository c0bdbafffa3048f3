/*
 * Turns the main path a caller gives into the paths of a pack's files, in two forms: the native
 * path to work on, and the name a message shows, which keeps the caller's own drive and folder.
 * Split comes first, for the rest reads the pieces it stores. What the disk holds is looked up on
 * first use and kept until LookAgain, which Split also calls, drops it.
 */
#include "pack_paths.h"

#include <limits.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include <baslo/baslo.h>
#include <common/ascii.h>
#include <common/file_name_case.h>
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
        // Bytes that are not UTF-8 have no letters to keep whole, so the plain byte limit stands.
        if (!step.valid)
            return PackPaths::kMaxPath;
        // A two-byte letter at byte 254 would end at 256, past the limit of 255, so 254 bytes are
        // shown.
        if (pos + step.length > std::size_t(PackPaths::kMaxPath))
            break;
        pos += step.length;
    }
    return int(pos);
}

} // namespace

// An empty string stands for failure, which the normaliser reports as a negative result.
std::string NativePath(const char* enginePath)
{
    char native[4096];
    return basloNormalizePath(enginePath, native, sizeof native) < 0 ? std::string() : std::string(native);
}

bool PackPaths::Split(const char* mainPath)
{
    if (!ZANDOR_CHECK(mainPath != nullptr))
        return false;
    // 255 bytes and the terminator just fill main, and no piece cut from it can outgrow its own
    // buffer. A refusal here leaves the members as they were.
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
    // Searched from base, so that a dot in a folder's name starts no extension: "C:\a.b\ideal" has
    // none. The last dot counts and stays with the extension: "a.b.zandor" gives "a.b" and
    // ".zandor".
    const char* dot = std::strrchr(base, '.');
    const char* end = base + std::strlen(base);
    CopyPart(name, base, dot ? dot : end);
    CopyPart(extension, dot ? dot : end, end);
    if (IsCompanionExtension(extension)) {
        ZANDOR_DEFECT("%s: %s", main, messages::kPackFileName.c_str());
        return false;
    }
    const std::string folderPath = std::string(drive) + folder;
    std::string native = NativePath(folderPath.c_str());
    // A bare "ideal.zandor" has no folder to convert, so an empty result is a failure only where
    // there was one.
    if (native.empty() && !folderPath.empty()) {
        ZANDOR_FAIL();
        return false;
    }
    folderNative.Set(std::move(native), name);
    LookAgain();
    return true;
}

// The companions come from names, and names from the folder, so all three are dropped together.
// References that Native, Places and their like gave out earlier are invalid afterwards.
void PackPaths::LookAgain()
{
    folderNative.Forget();
    names.reset();
    for (std::optional<CompanionPlaces>& companion : companions)
        companion.reset();
}

const CompanionNames& PackPaths::Names() const
{
    if (!names)
        names.emplace(folderNative, name, extension);
    return *names;
}

// Fills the cache slot that Companion found empty. Number 0 gives ".$00"; from kJournal on, the
// order of others must match that of kJournal, kLock and kNewMain.
const CompanionPlaces& PackPaths::LookAt(int number) const
{
    char record[16];
    std::snprintf(record, sizeof record, ".$%02d", number);
    const char* const others[] = {".$jn", ".$lk", ".$nw"};
    return companions[number].emplace(Names().Places(number < kJournal ? record : others[number - kJournal]));
}

std::string PackPaths::Shown(std::string_view native) const
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is taken as
    // the file's name.
    return std::string(drive) + folder + std::string(native.substr(native.rfind('/') + 1));
}

std::string PackPaths::Name(int id) const
{
    return Shown(Native(id));
}

std::string PackPaths::JournalName() const
{
    return Shown(JournalNative());
}

std::string PackPaths::LockName() const
{
    return Shown(LockNative());
}

std::string PackPaths::NewMainName() const
{
    return Shown(NewMainNative());
}

// Ids count the main file, companion numbers do not: id 1 is companion 0, the file $00.
const std::string& PackPaths::Native(int id) const
{
    return id == kMainFileId ? Names().MainNative() : Companion(id - 1).Now();
}

const std::string& PackPaths::JournalNative() const
{
    return Companion(kJournal).Now();
}

const std::string& PackPaths::LockNative() const
{
    return Companion(kLock).Now();
}

const std::string& PackPaths::NewMainNative() const
{
    return Companion(kNewMain).Now();
}

// For companions only: unlike Native, this has no branch for kMainFileId.
const std::vector<std::string>& PackPaths::Places(int id) const
{
    return Companion(id - 1).all;
}

const std::vector<std::string>& PackPaths::JournalPlaces() const
{
    return Companion(kJournal).all;
}

const std::vector<std::string>& PackPaths::NewMainPlaces() const
{
    return Companion(kNewMain).all;
}

bool PackPaths::MainStandsAsGiven() const
{
    return NameTaken(folderNative.Join(std::string(name) + extension));
}

// A Windows-1251 name takes two bytes a Cyrillic letter in UTF-8: where
// the name would pass the longest a file system takes, it is cut after a
// whole letter, alike for every spelling.
std::string PackPaths::SharedLockNative() const
{
    const std::string shared = common::foldedFileName(name);
    // The suffix is added after the cut, so its four bytes are set aside first. With a NAME_MAX of
    // 255 that leaves 251 bytes, or 125 two-byte letters.
    const std::size_t room = NAME_MAX - std::strlen(".$lk");
    return folderNative.Join(std::string(common::leadingCharacters(shared, room)) + ".$lk");
}

std::string PackPaths::SharedLockName() const
{
    return Shown(SharedLockNative());
}

std::optional<std::string> PackPaths::OtherPackOfOwnNames() const
{
    const std::optional<std::string> entry = Names().OtherPackOfOwnNames();
    return entry ? std::optional<std::string>(Shown(*entry)) : std::nullopt;
}

std::string PackPaths::FolderNative() const
{
    return folderNative.Path();
}

// Does nothing for a path without a drive letter. The error_code overload keeps a failure from
// throwing, and the result is not passed on.
void PackPaths::MakeDriveFolders() const
{
    if (!common::asciiIsAlpha(drive[0]))
        return;
    std::error_code error;
    std::filesystem::create_directories(folderNative.Path(), error);
}

} // namespace zandor
