/*
 * Counts listings by defining opendir and fdopendir in the program itself: each one stats the
 * folder it is asked for, hands the result to Note, then forwards to the next definition found
 * with dlsym. A FolderListings fills the shared gWatch when made and clears it when destroyed, and
 * Take reads the count and resets it.
 */
#include "folder_listings.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <stdexcept>

namespace {

struct Watch {
    bool on = false;
    dev_t device = 0;
    ino_t inode = 0;
    int listings = 0;
};

Watch gWatch;

// Compares device and inode rather than paths, so another spelling, a link or a descriptor of the
// folder matches too. Counting comes before the real call, whatever that returns.
void Note(bool examined, const struct stat& folder)
{
    if (gWatch.on && examined && folder.st_dev == gWatch.device && folder.st_ino == gWatch.inode)
        ++gWatch.listings;
}

template <typename Function>
Function* Real(const char* name)
{
    // RTLD_NEXT skips the definition in this program, which a plain call by name would enter again
    // without end.
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// Seen by the shared libraries of the program, whose calls they take.
#define ZANDOR_TESTING_INTERPOSED extern "C" __attribute__((visibility("default")))

ZANDOR_TESTING_INTERPOSED DIR* opendir(const char* name)
{
    struct stat folder {};
    Note(::stat(name, &folder) == 0, folder);
    return Real<DIR*(const char*)>("opendir")(name);
}

ZANDOR_TESTING_INTERPOSED DIR* fdopendir(int fd)
{
    struct stat folder {};
    Note(::fstat(fd, &folder) == 0, folder);
    return Real<DIR*(int)>("fdopendir")(fd);
}

namespace zandor_testing {

FolderListings::FolderListings(const std::filesystem::path& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        throw std::runtime_error("no folder to watch at " + folder.string());
    gWatch = {true, info.st_dev, info.st_ino, 0};
}

FolderListings::~FolderListings()
{
    gWatch = {};
}

int FolderListings::Take()
{
    const int taken = gWatch.listings;
    gWatch.listings = 0;
    return taken;
}

} // namespace zandor_testing
