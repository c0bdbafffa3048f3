#include "common/replace_file.h"

#include "file_identity.h"
#include "followed_link.h"
#include "in_place.h"
#include "replacement_plan.h"

#include "common/file_copy.h"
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

// What keeps a new file from standing for the old one is a want of rights,
// which writing in place does without; a full disk or a failing one is
// not, and fails the replacement.
bool wantOfRights(int error)
{
    return error == EACCES || error == EPERM || error == EOPNOTSUPP;
}

// The folder of `file` takes a new file from this writer.
bool folderTakesFiles(const std::string& file)
{
    const std::string folder = folderOf(file);
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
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
    const ReplacementPlan plan = planReplacement(target_, options);
    if (plan.way == ReplacementPlan::kRefuse) {
        error_ = plan.error;
        return;
    }
    if (plan.way != ReplacementPlan::kInPlace)
        error_ = startReplacing(plan);
    if (plan.way == ReplacementPlan::kInPlace || (plan.writable && wantOfRights(error_)))
        error_ = startInPlace(plan);
    if (error_ == 0 && options.madeInMemory && memory_ < 0 && (memory_ = memoryFile()) < 0)
        error_ = errno;
    if (error_ != 0) {
        abandon();
        return;
    }
    if (gSeam && fd_ >= 0)
        gSeam->Created(temp_);
}

// The new file has what the plan keeps of the old one before any of the
// new content can be read through a looser mode: the umask may have
// narrowed the bits it was made with.
int FileReplacement::startReplacing(const ReplacementPlan& plan)
{
    fd_ = createTemporaryFile(target_, plan.mode, temp_);
    if (fd_ < 0) {
        temp_.clear();
        return errno;
    }
    const int error = plan.way == ReplacementPlan::kReplace ? keepAccess(fd_, plan) : 0;
    if (error != 0)
        abandon();
    return error;
}

int FileReplacement::startInPlace(const ReplacementPlan& plan)
{
    inPlace_ = true;
    looked_ = plan.file;
    memory_ = memoryFile();
    return memory_ < 0 ? errno : 0;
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

int FileReplacement::reopen() const
{
    if (fd() < 0) {
        errno = error_ ? error_ : EBADF;
        return -1;
    }
    if (memory_ >= 0)
        return openRegularFile(("/proc/self/fd/" + std::to_string(memory_)).c_str(), O_WRONLY);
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
    if (memory_ >= 0)
        ::close(std::exchange(memory_, -1));
    temp_.clear();
}

int FileReplacement::commit()
{
    if (fd() < 0)
        return error_ ? error_ : EBADF;
    const int error = inPlace_ ? writeInPlace(target_, looked_, memory_) : commitByRename();
    error_ = error;
    abandon();
    return error;
}

int FileReplacement::commitByRename()
{
    int error = memory_ < 0 || copyBytes(memory_, fd_) ? 0 : errno;
    if (error == 0 && ::fsync(fd_) != 0)
        error = errno;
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
    if (error != 0)
        return error;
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

bool canReplaceFile(const std::string& target, const ReplaceOptions& options)
{
    std::string file = target;
    if (target.empty() || target.back() == '/')
        return false;
    if (options.followLinks && followedLink(target, file) != 0)
        return true;
    const ReplacementPlan plan = planReplacement(file, options);
    switch (plan.way) {
    case ReplacementPlan::kRefuse: return false;
    case ReplacementPlan::kInPlace: return true;
    case ReplacementPlan::kReplace: return plan.writable || folderTakesFiles(file);
    case ReplacementPlan::kNewFile: break;
    }
    return folderTakesFiles(file);
}

} // namespace common
