#pragma once
// Files others use beside the writer, where a write changes what the file
// holds and not who may use it: a colleague's file in a team's folder, one
// an access list lets the writer write, a writable file in a folder the
// writer may not write. The writer, the operator, is the other user, in the
// team's group beside its own; the colleague is the third user. Each case
// says how the file is written: in place, the old file's owner, group, bits
// and access list staying as they are; replaced by a new file given them
// all; or not at all.
//
//     engine_testing::forEachSharedFile("data.xml", "old", [&](const auto& c, const auto& file) {
//         const int saved = engine_testing::runAs(c.writer, [&] { return save(file.target); }, {kTeam});
//         EXPECT_EQ(saved, engine_testing::writes(c));
//         // A second replacement may get the first one's inode back.
//         EXPECT_EQ(file.inode() == file.inodeBefore, c.way != engine_testing::SharedWay::kReplaced);
//         EXPECT_EQ(file.access(), file.accessBefore);
//     });

#include "engine_testing/other_user.h"
#include "engine_testing/scratch_dir.h"
#include "engine_testing/tool_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine_testing {

// Who may use the file at `path`, as getfacl (acl) tells it: its owner,
// group, set-id and sticky bits and every entry of its access list.
inline std::string accessOf(const std::filesystem::path& path)
{
    const ToolRun run = runTool({"getfacl", "-n", "-p", path.string()});
    EXPECT_EQ(run.status, 0) << "getfacl (acl): " << run.err;
    return run.out;
}

// Adds `entries` (setfacl -m) to the access list of the file at `path`;
// false when they could not be added.
inline bool addAccessEntries(const std::filesystem::path& path, const std::string& entries)
{
    const ToolRun run = runTool({"setfacl", "-m", entries, path.string()});
    EXPECT_EQ(run.status, 0) << "setfacl (acl): " << run.err;
    return run.status == 0;
}

// `maker`'s symbolic link at `link`, leading to `leadsTo`; false when it
// could not be made.
inline bool linkAs(uid_t maker, const std::filesystem::path& leadsTo, const std::filesystem::path& link)
{
    return runAs(maker, [&] { return ::symlink(leadsTo.c_str(), link.c_str()) == 0 ? 1 : 0; }) == 1;
}

enum class SharedWay { kInPlace, kReplaced, kRefused };

struct SharedFileCase {
    const char* what;
    uid_t writer; // in the team's group beside its own
    uid_t owner;
    gid_t group;
    mode_t mode;
    const char* list; // the file's access list entries (setfacl -m), if any
    uid_t folderOwner;
    gid_t folderGroup;
    mode_t folderMode;
    bool throughLink; // the writer names its own link to the file, in a folder of its own
    SharedWay way;
};

inline constexpr SharedFileCase kSharedFiles[] = {
    {"a colleague's team file in the team's folder without the setgid bit", kOtherUser, kThirdUser, kTeam, 0664,
     nullptr, 0, kTeam, 0775, false, SharedWay::kInPlace},
    {"another's read-only file that an access list lets the operator alone write", kOtherUser, kThirdUser, kTeam, 0444,
     "u:65534:rw", 0, kTeam, 0775, false, SharedWay::kInPlace},
    {"the operator's own team file whose access list lets a colleague write", kOtherUser, kOtherUser, kTeam, 0640,
     "u:65533:rw", 0, kTeam, 0775, false, SharedWay::kReplaced},
    {"a colleague's file with an access list, written by root", 0, kThirdUser, kTeam, 0640, "u:65534:rw", 0, kTeam,
     0775, false, SharedWay::kReplaced},
    {"the operator's own file in another owner's folder", kOtherUser, kOtherUser, kOtherUser, 0644, nullptr, kThirdUser,
     kThirdUser, 0755, false, SharedWay::kInPlace},
    {"a file open to all in another owner's folder", kOtherUser, kThirdUser, kThirdUser, 0666, nullptr, kThirdUser,
     kThirdUser, 0755, false, SharedWay::kInPlace},
    {"a team file in another owner's folder, through the operator's own link", kOtherUser, kThirdUser, kTeam, 0664,
     nullptr, kThirdUser, kThirdUser, 0755, true, SharedWay::kInPlace},
    {"a colleague's file open to all in a sticky folder open to all", kOtherUser, kThirdUser, kThirdUser, 0666, nullptr,
     0, 0, 01777, false, SharedWay::kInPlace},
    {"a colleague's team file the operator may only read, in the team's folder", kOtherUser, kThirdUser, kTeam, 0644,
     nullptr, 0, kTeam, 0775, false, SharedWay::kRefused},
};

inline bool writes(const SharedFileCase& c)
{
    return c.way != SharedWay::kRefused;
}

// The case's file `name`, holding `bytes`, in a folder "shared" as the
// case makes it; `target` is the name the writer is given.
struct SharedFile {
    SharedFile(const SharedFileCase& c, const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path shared = dir.path() / "shared";
        std::filesystem::create_directory(shared);
        file = target = shared / name;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        made = ::chmod(dir.path().c_str(), 0755) == 0 && ::chown(file.c_str(), c.owner, c.group) == 0 &&
               ::chmod(file.c_str(), c.mode) == 0 && (!c.list || addAccessEntries(file, c.list)) &&
               ::chown(shared.c_str(), c.folderOwner, c.folderGroup) == 0 && ::chmod(shared.c_str(), c.folderMode) == 0;
        if (made && c.throughLink) {
            const std::filesystem::path own = dir.path() / "own";
            std::filesystem::create_directory(own);
            target = own / name;
            made = ::chown(own.c_str(), c.writer, c.writer) == 0 && linkAs(c.writer, file, target);
        }
        accessBefore = access();
        inodeBefore = inode();
    }

    std::string access() const { return accessOf(file); }

    ino_t inode() const
    {
        struct stat info {};
        return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    }

    ScratchDir dir;
    std::filesystem::path file;
    std::filesystem::path target;
    bool made = false;
    std::string accessBefore;
    ino_t inodeBefore = 0;
};

// `check(c, file)` for each case of kSharedFiles, its file `name` made
// holding `bytes`, the case in the test's trace.
template <typename Check>
void forEachSharedFile(const std::string& name, const std::string& bytes, Check&& check)
{
    for (const SharedFileCase& c : kSharedFiles) {
        SCOPED_TRACE(c.what);
        const SharedFile file(c, name, bytes);
        ASSERT_TRUE(file.made);
        check(c, file);
    }
}

} // namespace engine_testing
