#include "common/replace_file.h"

#include "followed_link.h"

#include "common/regular_file.h"
#include "common/replace_file_seam.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace common {
namespace {

ReplacementSeam* gSeam = nullptr;

bool sameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// The bits a new file takes from the target it replaces. It is the writer's
// own, so a writer whom the target's group bits or an access list let write
// it, where its owner's bits do not, keeps the owner's write bit on it: the
// kernel judges the new file, as it judged the old, to let this writer write
// it again. Root, whom no bits hold, keeps them as they were.
mode_t keptBits(const std::string& target, const struct stat& old, const ReplaceOptions& options)
{
    const mode_t bits = old.st_mode & 07777;
    if (!options.keepReadOnlyTarget || (bits & S_IWUSR) || ::geteuid() == 0)
        return bits;
    return ::access(target.c_str(), W_OK) == 0 ? bits | S_IWUSR : bits;
}

} // namespace

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void setReplacementSeam(ReplacementSeam* seam)
{
    gSeam = seam;
}

FileReplacement::FileReplacement(const std::string& target, ReplaceOptions options) : target_(target)
{
    if (target_.empty()) {
        error_ = EINVAL;
        return;
    }
    if (options.followLinks)
        error_ = followedLink(target, target_);
    if (error_ != 0)
        return;
    struct stat old {};
    const bool existed = ::stat(target_.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) {
        error_ = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return;
    }
    const bool keep = existed && options.keepTargetMode;
    const mode_t mode = keep ? keptBits(target_, old, options) : options.newFileMode;
    fd_ = createTemporaryFile(target_, mode, temp_);
    if (fd_ < 0) {
        error_ = errno;
        temp_.clear();
        return;
    }
    // The umask may have narrowed the old bits; they are set in full before
    // any of the new content can be read through a looser mode.
    if (keep && ::fchmod(fd_, mode) != 0) {
        error_ = errno;
        abandon();
        return;
    }
    if (keep && options.keepReadOnlyTarget && !mayWriteAsTheTarget()) {
        error_ = EACCES;
        abandon();
        return;
    }
    if (gSeam)
        gSeam->Created(temp_);
}

FileReplacement::~FileReplacement()
{
    abandon();
}

// Looked at with the created file still open, so that its inode cannot be
// given to another file meanwhile.
bool FileReplacement::nameStandsForFile() const
{
    struct stat named {};
    struct stat created {};
    return ::lstat(temp_.c_str(), &named) == 0 && ::fstat(fd_, &created) == 0 && sameFile(named, created);
}

// No replacement leaves a file of two names, nor anything but a plain file:
// under the target's name, such a thing came there by the rename of what
// another user put under the temporary name, and the name goes again, so
// that no target is left as a link into someone's files. That takes away a
// name and no data, which the file's other name keeps. A plain file of one
// name may be a later writer's own, put there since the rename, and stays.
bool placedFileIs(const std::string& path, int fd)
{
    struct stat placed {};
    struct stat file {};
    if (::lstat(path.c_str(), &placed) != 0 || ::fstat(fd, &file) != 0)
        return false;
    if (sameFile(placed, file))
        return true;
    if (!S_ISREG(placed.st_mode) || placed.st_nlink > 1)
        ::unlink(path.c_str());
    return false;
}

// The created file has the target's bits and this writer for its owner: the
// kernel judges opening it as it would judge the target's owner opening the
// target, and lets root, and whoever may pass over the bits, write all the
// same.
bool FileReplacement::mayWriteAsTheTarget() const
{
    const int fd = reopen();
    if (fd >= 0)
        ::close(fd);
    return fd >= 0 || errno != EACCES;
}

int FileReplacement::reopen() const
{
    if (fd_ < 0) {
        errno = error_ ? error_ : EBADF;
        return -1;
    }
    const int fd = openRegularFile(temp_.c_str(), O_WRONLY | O_NOFOLLOW);
    struct stat opened {};
    struct stat created {};
    if (fd < 0 || (::fstat(fd, &opened) == 0 && ::fstat(fd_, &created) == 0 && sameFile(opened, created)))
        return fd;
    ::close(fd);
    errno = ESTALE;
    return -1;
}

void FileReplacement::abandon()
{
    if (fd_ >= 0) {
        if (nameStandsForFile())
            ::unlink(temp_.c_str());
        ::close(std::exchange(fd_, -1));
    }
    temp_.clear();
}

int FileReplacement::commit()
{
    if (fd_ < 0)
        return error_ ? error_ : EBADF;
    int error = ::fsync(fd_) == 0 ? 0 : errno;
    if (error == 0 && gSeam)
        gSeam->Renaming(temp_);
    if (error == 0 && !nameStandsForFile())
        error = ESTALE;
    // No call renames a file by its descriptor: whoever swaps the name
    // between the look and the rename has their own file renamed over the
    // target, which the folder lets them do anyway, and no byte of ours
    // reaches it; the replacement then fails, whatever was renamed.
    if (error == 0 && gSeam)
        gSeam->Looked(temp_);
    if (error == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0)
        error = errno;
    if (error == 0 && !placedFileIs(target_, fd_))
        error = ESTALE;
    if (error != 0) {
        error_ = error;
        abandon();
        return error;
    }
    temp_.clear();
    // Every byte reached the disk through the flush: the close has nothing
    // left to report.
    ::close(std::exchange(fd_, -1));
    // The new content is in place; a folder that cannot be flushed (some
    // file systems refuse fsync on folders) does not undo that.
    syncFolder(folderOf(target_));
    return 0;
}

bool writeAll(int fd, const void* bytes, std::size_t count)
{
    auto* p = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t n = ::write(fd, p, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

bool syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

int replaceFile(const std::string& target, const std::function<bool(int fd)>& write, ReplaceOptions options)
{
    FileReplacement replacement(target, options);
    if (replacement.error() != 0)
        return replacement.error();
    errno = 0;
    if (!write(replacement.fd())) {
        const int error = errno ? errno : EIO;
        replacement.abandon();
        return error;
    }
    return replacement.commit();
}

int replaceFile(const std::string& target, std::string_view bytes, ReplaceOptions options)
{
    return replaceFile(
        target, [&](int fd) { return writeAll(fd, bytes.data(), bytes.size()); }, options);
}

bool canReplaceFile(const std::string& target)
{
    const auto slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string folder = folderOf(target);
    struct stat st {};
    if (name.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        ::access(folder.c_str(), W_OK | X_OK) != 0)
        return false;
    if (::stat(target.c_str(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode) && ::access(target.c_str(), W_OK) == 0;
}

} // namespace common
