#include "common/replace_file.h"

#include "common/utf8.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string_view>

namespace common {
namespace {

// The longest name the folder takes, as its file system says (NAME_MAX when
// it does not). One that counts its names in other units than bytes (UTF-16
// on FAT) says more than it takes of some names' bytes.
std::size_t longestName(const std::string& folder)
{
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

// The last component of a path.
std::string_view nameOf(const std::string& path)
{
    return std::string_view(path).substr(path.rfind('/') + 1); // npos + 1 == 0
}

// `<target><tail>`, or where that name would pass `longest` bytes (0: no
// limit known), the target's name cut so that its start and the tail fit.
// No name takes fewer units than bytes, so one of NAME_MAX bytes fits in
// any folder that says it takes more.
std::string temporaryName(const std::string& target, const std::string& tail, std::size_t longest)
{
    const std::string_view name = nameOf(target);
    const std::size_t fits = std::min<std::size_t>(longest, NAME_MAX);
    if (longest == 0 || name.size() + tail.size() <= fits)
        return target + tail;
    const std::size_t room = fits > tail.size() ? fits - tail.size() : 0;
    return target.substr(0, target.size() - name.size()).append(leadingCharacters(name, room)).append(tail);
}

} // namespace

int createTemporaryFile(const std::string& target, unsigned mode, std::string& temp)
{
    static std::atomic<unsigned> counter{0};
    const std::string pid = std::to_string(::getpid());
    // Looked up only once the whole name proved too long, so that every
    // name that fits keeps its whole target name.
    std::size_t longest = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = temporaryName(target, ".tmp" + pid + "-" + std::to_string(counter++), longest);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return fd;
        if (errno == ENAMETOOLONG && longest == 0) {
            longest = longestName(folderOf(target));
            // A target whose own name is too long could never take the
            // file's place.
            if (nameOf(target).size() <= longest)
                continue;
            errno = ENAMETOOLONG;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

} // namespace common
