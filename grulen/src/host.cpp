// The base library's platform is the engine's standard-services layer: it
// maps Windows-style names (separators, drive paths, letter case) the same
// way for every library, and knows where the engine's home folder is.

#include "host.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "baslo/baslo.h"
#include "grulen/error_codes.h"

namespace grulen::detail {
namespace {

int basloOpenAs(const char* path, OpenHow how)
{
    int flags = BASLO_O_BINARY;
    switch (how) {
    case OpenHow::ReadOnly: flags |= BASLO_O_RDONLY; break;
    case OpenHow::WriteTruncate: flags |= BASLO_O_WRONLY | BASLO_O_CREAT | BASLO_O_TRUNC; break;
    case OpenHow::ReadWriteKeep: flags |= BASLO_O_RDWR | BASLO_O_CREAT; break;
    case OpenHow::Append: flags |= BASLO_O_WRONLY | BASLO_O_CREAT | BASLO_O_APPEND; break;
    case OpenHow::CreateNew: flags |= BASLO_O_RDWR | BASLO_O_CREAT | BASLO_O_EXCL; break;
    }
    // A folder opens for reading here but never reads; refuse it at the door
    // as the Windows run time does.
    if (how == OpenHow::ReadOnly && !basloCheckFile(path))
        return -1;
    return basloOpen(path, flags, 0);
}

} // namespace

FileServices& fileServices()
{
    static FileServices services{basloOpenAs, basloClose, basloRead, basloWrite, basloSeek, basloFileLength};
    return services;
}

std::string nativePath(const char* name)
{
    char path[4096];
    return name && basloNormalizePath(name, path, sizeof path) >= 0 ? std::string(path) : std::string();
}

std::string homeDirectory()
{
    const char* home = basloGetHomeDirectory();
    return home ? std::string(home) : std::string();
}

bool ensureFolder(const std::string& folder)
{
    return basloCheckDirectory(folder.c_str(), 1) != 0;
}

namespace {

// A folder of this process's own (mode 0700) in the system's temporary
// folder, made on first use and removed at exit when nothing was left in
// it; "" when none can be made. A fixed name there could be taken, or read,
// by another user.
const std::string& privateTempFolder()
{
    // Never destroyed: the exit handler still reads it.
    static const std::string* folder = [] {
        std::error_code ec;
        const auto systemTemp = std::filesystem::temp_directory_path(ec);
        std::string pattern = (ec ? std::string("/tmp") : systemTemp.string()) + "/grulen-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return new std::string();
        std::atexit([] { ::rmdir(privateTempFolder().c_str()); });
        return new std::string(pattern + "/");
    }();
    return *folder;
}

} // namespace

// The engine's scratch files live with its other data rather than at a fixed
// drive path that may not exist or may be shared with other programs.
std::string scratchFile(const char* name)
{
    std::string folder = homeDirectory();
    if (folder.empty()) {
        folder = privateTempFolder();
        return folder.empty() ? std::string() : folder + name;
    }
    folder += "tmp/"; // the home folder ends with its separator
    ensureFolder(folder);
    return folder + name;
}

bool fileExists(const char* name)
{
    return name && basloAccess(name, 0) == 0;
}

int removeFile(const char* name)
{
    const std::string path = nativePath(name);
    return !path.empty() && ::unlink(path.c_str()) == 0 ? 0 : -1;
}

int renameFile(const char* from, const char* to)
{
    const std::string source = nativePath(from), target = nativePath(to);
    return !source.empty() && !target.empty() && std::rename(source.c_str(), target.c_str()) == 0 ? 0 : -1;
}

short replacementStartError(int error)
{
    return error == EISDIR || error == EINVAL ? ER_WRITE : ER_OPEN;
}

bool sameFile(const char* first, const char* second)
{
    struct stat a, b;
    const std::string one = nativePath(first), two = nativePath(second);
    if (::stat(one.c_str(), &a) != 0 || ::stat(two.c_str(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace grulen::detail
