#include "replacement_plan.h"

#include "common/descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace common {
namespace {

constexpr char kAccessList[] = "system.posix_acl_access";

unsigned ownerBits(mode_t mode)
{
    return (mode >> 6) & 7;
}

unsigned groupBits(mode_t mode)
{
    return (mode >> 3) & 7;
}

unsigned otherBits(mode_t mode)
{
    return mode & 7;
}

bool covers(unsigned bits, unsigned needed)
{
    return (bits & needed) == needed;
}

bool isMember(gid_t group)
{
    if (group == ::getegid())
        return true;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
    groups.resize(static_cast<std::size_t>(std::max(count, 0)));
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// The access list of the file open at `file` (O_PATH, which the attribute
// calls take only by the descriptor's name in /proc): what was looked at is
// what is read. false where it cannot be read; a file system that keeps no
// lists gives none.
bool readAccessList(int file, std::string& list)
{
    const std::string path = "/proc/self/fd/" + std::to_string(file);
    list.clear();
    for (;;) {
        const ssize_t size = ::getxattr(path.c_str(), kAccessList, nullptr, 0);
        if (size < 0)
            return errno == ENODATA || errno == EOPNOTSUPP;
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::getxattr(path.c_str(), kAccessList, list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) // the list grew meanwhile
            return false;
    }
}

// The group a new file in `folder` is born with.
gid_t groupOfNewFile(const struct stat& folder)
{
    return (folder.st_mode & S_ISGID) ? folder.st_gid : ::getegid();
}

// Whether a new file of this writer's, given the plan's bits, group and
// list, leaves everyone the rights they had, the writer aside. Root gives
// it the old owner too. Another writer becomes its owner, and the old
// owner is judged as anyone else: it keeps its rights where the group's
// bits and everyone's give as much as its own did, and root needs none;
// an access list, which may name it, is not weighed here, so another
// user's file with one is not replaced. The writer, owner of the new file,
// must be let write it again. Where the group cannot be given, those of
// the old group and of the new one must get the same from the group's bits
// as from everyone's. And in a sticky folder only the file's or the
// folder's owner may rename over the file.
bool replacingKeepsAccess(const struct stat& file, bool hasList, const struct stat& folder, bool mayGiveGroup)
{
    if (::geteuid() == 0)
        return true;
    const bool own = file.st_uid == ::geteuid();
    const unsigned owner = ownerBits(file.st_mode);
    const unsigned group = groupBits(file.st_mode);
    const unsigned others = otherBits(file.st_mode);
    const bool ownerKeeps = own || file.st_uid == 0 || (!hasList && covers(group, owner) && covers(others, owner));
    const bool writerWritesAgain = own || (owner & 2);
    const bool groupKept = mayGiveGroup || (!hasList && group == others);
    const bool renames = !(folder.st_mode & S_ISVTX) || own || folder.st_uid == ::geteuid();
    return ownerKeeps && writerWritesAgain && groupKept && renames;
}

ReplacementPlan refused(int error)
{
    ReplacementPlan plan;
    plan.error = error;
    return plan;
}

// A link that is not followed is replaced as a link: the new file takes,
// where asked, the bits of the file it names, as it always did, and
// nothing else of it.
ReplacementPlan planForLink(const std::string& target, const ReplaceOptions& options)
{
    ReplacementPlan plan;
    plan.way = ReplacementPlan::kNewFile;
    plan.mode = options.newFileMode;
    struct stat named {};
    if (::stat(target.c_str(), &named) != 0)
        return plan;
    if (!S_ISREG(named.st_mode))
        return refused(S_ISDIR(named.st_mode) ? EISDIR : EINVAL);
    if (options.keepTargetMode)
        plan.mode = named.st_mode & 07777;
    return plan;
}

// A plain file at the target: replaced where the new file can be given
// all that decided who may use it, else written in place where the writer
// may write it.
ReplacementPlan planForFile(int looked, const std::string& target, const struct stat& file,
                            const ReplaceOptions& options)
{
    ReplacementPlan plan;
    plan.file = file;
    plan.mode = file.st_mode & 07777;
    plan.writable = ::faccessat(looked, "", W_OK, AT_EACCESS | AT_EMPTY_PATH) == 0;
    // A file its user made read-only stays for whom its bits hold.
    if (options.keepReadOnlyTarget && !plan.writable && !(plan.mode & S_IWUSR))
        return refused(EACCES);
    struct stat folder {};
    const bool seen = readAccessList(looked, plan.accessList) && ::stat(folderOf(target).c_str(), &folder) == 0;
    const bool root = ::geteuid() == 0;
    plan.keepOwner = root;
    plan.keepGroup = root || (seen && file.st_gid == groupOfNewFile(folder)) || isMember(file.st_gid);
    if (seen && replacingKeepsAccess(file, !plan.accessList.empty(), folder, plan.keepGroup))
        plan.way = ReplacementPlan::kReplace;
    else if (plan.writable)
        plan.way = ReplacementPlan::kInPlace;
    else
        return refused(EACCES);
    return plan;
}

} // namespace

ReplacementPlan planReplacement(const std::string& target, const ReplaceOptions& options)
{
    ReplacementPlan plan;
    plan.way = ReplacementPlan::kNewFile;
    plan.mode = options.newFileMode;
    const Descriptor looked(::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat file {};
    if (looked.get() < 0 || ::fstat(looked.get(), &file) != 0)
        return plan; // nothing there: the new file's creation says what else is wrong
    if (S_ISLNK(file.st_mode))
        return planForLink(target, options);
    if (!S_ISREG(file.st_mode))
        return refused(S_ISDIR(file.st_mode) ? EISDIR : EINVAL);
    if (!options.keepTargetMode)
        return plan;
    return planForFile(looked.get(), target, file, options);
}

// The owner and group first, where the new file was not born with them: a
// change of either takes away the set-id bits, which the bits then give
// back. The list comes last, as setting it sets the group's bits from its
// mask.
int keepAccess(int fd, const ReplacementPlan& plan)
{
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return errno;
    const bool ownerGiven = plan.keepOwner && made.st_uid != plan.file.st_uid;
    const bool groupGiven = plan.keepGroup && made.st_gid != plan.file.st_gid;
    if ((ownerGiven || groupGiven) && ::fchown(fd, ownerGiven ? plan.file.st_uid : static_cast<uid_t>(-1),
                                               groupGiven ? plan.file.st_gid : static_cast<gid_t>(-1)) != 0)
        return errno;
    if (::fchmod(fd, plan.mode) != 0)
        return errno;
    if (!plan.accessList.empty() &&
        ::fsetxattr(fd, kAccessList, plan.accessList.data(), plan.accessList.size(), 0) != 0)
        return errno;
    if (::fstat(fd, &made) != 0)
        return errno;
    const bool kept = (made.st_mode & 07777) == plan.mode && (!plan.keepOwner || made.st_uid == plan.file.st_uid) &&
                      (!plan.keepGroup || made.st_gid == plan.file.st_gid);
    return kept ? 0 : EPERM;
}

} // namespace common
