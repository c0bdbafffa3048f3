/*
 * Brings files up to date from the copies that a list file names for them. Run reads the list row
 * by row and hands the first two fields to SyncFile, which resolves the target, compares it with
 * the source and copies when they differ. The list path, the last result code and its message live
 * in the object, so a new Run overwrites the result of the one before. The path that passes the
 * folder check is the resolved one, and that same path is then written.
 */
#include "voc_sync_list.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <baslo/baslo.h>

#include "home_path.h"
#include "table_reader.h"

namespace fs = std::filesystem;

namespace {

// `size` must be at least 1, as size - 1 would wrap at 0. strncpy writes no NUL when the text
// fills its count, so the last byte is set by hand; a null `from` gives "".
void CopyCut(char* to, size_t size, const char* from)
{
    std::strncpy(to, from ? from : "", size - 1);
    to[size - 1] = '\0';
}

// The system path of a name taken from the home folder, "" when it does not
// fit.
std::string SystemPath(const char* name)
{
    char system[BASLO_FIND_BUFFER];
    return basloNormalizePath(PathFromHome(name).c_str(), system, sizeof(system)) >= 0 ? system : "";
}

// `path` with every symbolic link of the part that exists resolved.
fs::path Resolved(const fs::path& path)
{
    // With an error code the call reports failure instead of throwing. The empty path given then
    // makes AllowedTarget refuse the target, and as a root it holds nothing.
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(path, ec);
    return ec ? fs::path() : resolved;
}

// Compares whole path parts, so "/a/bc" does not lie inside "/a/b". The root itself does not count
// as inside.
bool Inside(const fs::path& path, const fs::path& root)
{
    std::vector<fs::path> rootParts;
    for (const fs::path& part : root)
        if (!part.empty()) // the trailing "/" of a folder
            rootParts.push_back(part);
    auto p = path.begin();
    for (const fs::path& part : rootParts) {
        if (p == path.end() || *p != part)
            return false;
        ++p;
    }
    // An empty root would otherwise match every path.
    return !rootParts.empty() && p != path.end();
}

// The target as it will be written, its links resolved: "" unless it lies
// inside the home folder or the folder "..\VOCS" beside it.
std::string AllowedTarget(const std::string& target)
{
    const char* home = basloGetHomeDirectory();
    if (!home || target.empty())
        return {};
    const fs::path resolved = Resolved(target);
    if (resolved.empty()
        || !(Inside(resolved, Resolved(home)) || Inside(resolved, Resolved(SystemPath("../VOCS")))))
        return {};
    return resolved.string();
}

bool SameLength(const std::string& a, const std::string& b)
{
    std::error_code ea;
    std::error_code eb;
    const auto la = fs::file_size(a, ea);
    const auto lb = fs::file_size(b, eb);
    return !ea && !eb && la == lb;
}

// What was the archive attribute alone: the file is writable for its owner.
void MakeWritable(const std::string& target)
{
    struct stat info {};
    // The mask keeps the permission bits and drops the file type; a missing target is left alone.
    if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        ::chmod(target.c_str(), (info.st_mode & 07777) | S_IWUSR);
}

} // namespace

CVocSyncList::CVocSyncList(const char* listPath)
{
    CopyCut(path, sizeof(path), listPath);
}

void CVocSyncList::SetPath(const char* listPath)
{
    CopyCut(path, sizeof(path), listPath);
}

int32_t CVocSyncList::SetResult(int32_t code, const char* text)
{
    resultCode = code;
    CopyCut(message, sizeof(message), text);
    return code;
}

int32_t CVocSyncList::GetResult(char* buffer, int size) const
{
    if (buffer && size > 0)
        CopyCut(buffer, static_cast<size_t>(size), message);
    return resultCode;
}

int32_t CVocSyncList::Run()
{
    SetResult(0, "");
    if (!basloCheckFile(SystemPath(path).c_str()))
        return SetResult(kListMissing, "list file not found");
    CTableReader reader(path, "\t\n\r ", '\n', false);
    TableRow row;
    while (reader.ReadRow(row)) {
        if (row.size() < 2)
            SetResult(kBadFormat, "Incorrect list file format");
        else if (!SyncFile(row[0].c_str(), row[1].c_str()))
            SetResult(kSyncFailed, "Error while synchronizing file");
    }
    // Asked after the loop, so a refusal replaces the code of an earlier failed row.
    if (reader.Refused())
        SetResult(kBadFormat, "Incorrect list file format");
    return resultCode == 0 ? 1 : 0;
}

int32_t CVocSyncList::SyncFile(const char* target, const char* source)
{
    if (!target || !source)
        return 0;
    if (std::strcmp(target, source) == 0)
        return 1;
    const std::string to = AllowedTarget(SystemPath(target));
    if (to.empty())
        return 0;
    const std::string from = SystemPath(source);
    const bool haveTarget = basloCheckFile(to.c_str()) != 0;
    const bool haveSource = !from.empty() && source[0] != '\0' && basloCheckFile(from.c_str()) != 0;

    bool copy = false;
    if (!haveTarget && haveSource) {
        copy = true;
    } else if (haveTarget && haveSource) {
        const int time = basloCmpFileTime(to.c_str(), from.c_str(), 0);
        // Both -1 and 1 lead to a copy, so a target newer than its source is replaced too.
        copy = time == -1 || time == 1 || !SameLength(to, from);
    }
    // This comes before the copy, so that a read-only target can be overwritten.
    MakeWritable(to);
    if (!copy)
        return 1;
    return basloCopyFile(to.c_str(), from.c_str()) ? 1 : 0;
}
