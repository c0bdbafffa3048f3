// Brekka_CreateZandor: an empty pack where there is none, never over one.

#include "brekka/brekka.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <baslo/baslo.h>
#include <common/regular_file.h>

namespace {

// The folder part of a Windows-style path, with its separator.
std::string FolderOf(const std::string& path)
{
    const std::size_t end = path.find_last_of("\\/");
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

enum class Made { kPack, kNone, kWithoutRoot };

// An empty pack whose images lie beside it; its folder is made first. Mode
// 1 keeps a pack that is there, and makes again what a create killed
// part-way left.
Made CreatePack(const char* packPath)
{
    const std::string folder = FolderOf(packPath);
    if (!folder.empty())
        basloCheckDirectory(folder.c_str(), 1);
    ZandorPack* pack = ZandorPackCreate(packPath, 1);
    if (pack == nullptr)
        return Made::kNone;
    const bool rooted = folder.empty() || ZandorSetImageRoot(pack, folder.c_str()) != 0;
    ZandorPackClose(pack);
    return rooted ? Made::kPack : Made::kWithoutRoot;
}

bool Opens(const char* packPath)
{
    const char unused[1024] = {};
    ZandorPack* pack = ZandorPackOpen(packPath, unused);
    ZandorPackClose(pack);
    return pack != nullptr;
}

// Whether another holder has the pack open: the pack calls keep an open
// pack's main file under an exclusive flock, which they take on a
// descriptor open for writing, as a network share needs. Only a plain file
// under the pack's name is looked at, never one a link leads to, as the
// pack calls do.
bool HeldElsewhere(const char* packPath)
{
    char native[4096];
    if (basloNormalizePath(packPath, native, sizeof native) < 0)
        return false;
    const int fd = common::openRegularFile(native, O_RDWR | O_NOFOLLOW);
    if (fd < 0)
        return false;
    int locked;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    const bool held = locked != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// A pack that opens is at the path, or one that another holder has open:
// a converter that made it a moment ago, a print of another program. A
// holder may close it, and another open it, between the looks: two
// converters making one pack at once each close it and open it once more
// to see it is there. So the looks go round a few times before a pack
// counts as one that does not open.
bool PackThere(const char* packPath)
{
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round)
        if (Opens(packPath) || HeldElsewhere(packPath))
            return true;
    return false;
}

} // namespace

extern "C" int Brekka_CreateZandor(const char* /*converterFolder*/, const char* packPath, void* /*state60*/,
                                   void* /*scratch256*/)
{
    if (packPath == nullptr) {
        basloConsole("pack converter: no pack path");
        return 0;
    }
    // The main file names the pack.
    if (basloCheckFile(packPath) != 0 && PackThere(packPath))
        return 1;
    // No pack, or what a create killed part-way left. Another converter
    // that makes the same pack at this moment may win: its pack is taken.
    if (CreatePack(packPath) == Made::kWithoutRoot) {
        basloConsole("pack converter: pack %s is made, but its image root is not set", packPath);
        return 0;
    }
    if (PackThere(packPath))
        return 1;
    if (basloCheckFile(packPath) == 0)
        basloConsole("pack converter: pack %s cannot be created", packPath);
    else
        basloConsole("pack converter: pack %s is there but does not open", packPath);
    return 0;
}
