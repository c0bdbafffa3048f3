#include "common/file_copy.h"

#include "common/descriptor.h"
#include "followed_link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace common {
namespace {

// Whatever stands under a name, a link as itself.
constexpr int kLook = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// A path of the folder open at `folder` that no later change of the names
// that led to it can turn elsewhere; `named`, the names walked, where the
// system offers no such path (no /proc).
std::string pathOfOpenFolder(int folder, const std::string& named)
{
    const std::string path = "/proc/self/fd/" + std::to_string(folder);
    return ::access(path.c_str(), F_OK) == 0 ? path : named;
}

// The folder `name` names in the open folder `parent`, opened, or -1: made
// when nothing stands there, unless a link was followed on the way; a link
// followed where writers follow one (mayFollowLink), and as read when it
// was judged; anything else refused, and so is a climb out.
int openFolderIn(int parent, const std::string& name, bool& pastLink)
{
    if (name == "..")
        return -1;
    Descriptor at(::openat(parent, name.c_str(), kLook));
    if (at.get() < 0 && errno == ENOENT && !pastLink) {
        ::mkdirat(parent, name.c_str(), 0777);
        at.reset(::openat(parent, name.c_str(), kLook));
    }
    struct stat info {};
    struct stat folder {};
    if (at.get() < 0 || ::fstat(at.get(), &info) != 0)
        return -1;
    if (S_ISDIR(info.st_mode))
        return at.release();
    if (!S_ISLNK(info.st_mode) || ::fstat(parent, &folder) != 0 || !mayFollowLink(info, folder))
        return -1;
    const std::string text = linkText(at.get());
    pastLink = true;
    return text.empty() ? -1 : ::openat(parent, text.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

bool copyFileBelow(const std::string& folder, const std::vector<std::string_view>& names, const std::string& source)
{
    if (names.empty())
        return false;
    std::string named = folder.empty() ? "." : folder;
    Descriptor at(::open(named.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    bool pastLink = false;
    for (std::size_t i = 0; at.get() >= 0 && i + 1 < names.size(); ++i) {
        at.reset(openFolderIn(at.get(), std::string(names[i]), pastLink));
        (named += '/') += names[i];
    }
    return at.get() >= 0 && names.back() != ".." &&
           copyFile(pathOfOpenFolder(at.get(), named) + "/" + std::string(names.back()), source);
}

} // namespace common
