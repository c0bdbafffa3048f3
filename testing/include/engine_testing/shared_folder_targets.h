#pragma once
// What a writer may find at its target where others may write. A link
// someone put there, leading to another of the writer's files: the writer,
// the tests' own user (root), follows it only where it made the link itself
// or the folder's owner did. And a file whose owner's bits give no write:
// written over by whoever the kernel lets write it.
//
//     for (const auto& c : engine_testing::kLinksAtTargets) {
//         const engine_testing::LinkScene scene(c, "a.xml", "b.xml", "b's bytes");
//         ASSERT_TRUE(scene.made) << c.what;
//         EXPECT_EQ(save(scene.link), c.followed);
//         EXPECT_EQ(readAll(scene.file) == "b's bytes", !c.followed);
//     }

#include "engine_testing/other_user.h"
#include "engine_testing/scratch_dir.h"
#include "engine_testing/shared_files.h"
#include "engine_testing/tool_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine_testing {

struct LinkAtTarget {
    const char* what;
    uid_t folderOwner;
    mode_t folderMode; // the folder's group is the other user's
    uid_t maker;
    bool followed;
};

inline constexpr LinkAtTarget kLinksAtTargets[] = {
    {"another user's link in the writer's group folder", 0, 02775, kOtherUser, false},
    {"another user's link in a third user's folder open to all", kThirdUser, 0777, kOtherUser, false},
    {"the writer's own link in its group folder", 0, 02775, 0, true},
    {"the link of the folder's owner, another user", kOtherUser, 0755, kOtherUser, true},
};

namespace shared_folder_detail {

inline void writeText(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace shared_folder_detail

// A scratch folder holding `file`, another of the writer's files, in a
// folder of the writer's own, and `shared`, a folder of `owner`'s of `mode`,
// whose group is the other user's.
struct SharedFolder {
    SharedFolder(uid_t owner, mode_t mode, const std::string& fileName, const std::string& bytes)
    {
        const std::filesystem::path own = dir.path() / "own";
        std::filesystem::create_directory(own);
        std::filesystem::create_directory(shared);
        file = own / fileName;
        shared_folder_detail::writeText(file, bytes);
        made = ::chmod(dir.path().c_str(), 0755) == 0 && ::chown(shared.c_str(), owner, kOtherUser) == 0 &&
               ::chmod(shared.c_str(), mode) == 0;
    }

    // Puts `maker`'s link `name` into the shared folder, leading to
    // `leadsTo` (a path from there, or absolute); false when it could not.
    bool putLink(uid_t maker, const std::filesystem::path& leadsTo, const std::string& name) const
    {
        return linkAs(maker, leadsTo, shared / name);
    }

    ScratchDir dir;
    std::filesystem::path shared = dir.path() / "shared";
    std::filesystem::path file;
    bool made = false;
};

// The case's folder, where the case's maker put `link` to the file.
struct LinkScene : SharedFolder {
    LinkScene(const LinkAtTarget& c, const std::string& linkName, const std::string& fileName, const std::string& bytes)
        : SharedFolder(c.folderOwner, c.folderMode, fileName, bytes), link(shared / linkName)
    {
        made = made && putLink(c.maker, file, linkName);
    }

    std::filesystem::path link;
};

// A writer and a file whose owner's bits give no write. The kernel lets
// root write it, and a user whom the file's group bits or an access list
// let; a user they do not let, its owner among them, may not. A writer who
// may writes it, and again; who may use the file stays as it was.
struct ReadOnlyWriter {
    const char* who;
    uid_t user;
    uid_t owner; // of the file, whose group is the other user's
    mode_t mode;
    bool listLetsUserWrite; // an access list names the user with write
    bool writesOver;
};

inline constexpr ReadOnlyWriter kReadOnlyWriters[] = {
    {"root, over its own read-only file", 0, 0, 0444, false, true},
    {"a user, over its own read-only file", kOtherUser, kOtherUser, 0444, false, false},
    {"a user, over another's file its group may write", kOtherUser, kThirdUser, 0464, false, true},
    {"a user, over another's read-only file an access list lets it write", kOtherUser, kThirdUser, 0444, true, true},
    {"a user, over another's read-only file", kOtherUser, kThirdUser, 0444, false, false},
};

// The case's file `name`, holding `bytes`, in a group folder of its owner's
// that the writer may write in.
struct ReadOnlyFile {
    ReadOnlyFile(const ReadOnlyWriter& w, const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path folder = dir.path() / "own";
        std::filesystem::create_directory(folder);
        path = folder / name;
        shared_folder_detail::writeText(path, bytes);
        made = ::chmod(dir.path().c_str(), 0755) == 0 && ::chown(folder.c_str(), w.owner, kOtherUser) == 0 &&
               ::chmod(folder.c_str(), 02775) == 0 && ::chown(path.c_str(), w.owner, kOtherUser) == 0 &&
               ::chmod(path.c_str(), w.mode) == 0 &&
               (!w.listLetsUserWrite || addAccessEntries(path, "u:" + std::to_string(w.user) + ":rw"));
        accessBefore = access();
    }

    std::string access() const { return accessOf(path); }

    ScratchDir dir;
    std::filesystem::path path;
    bool made = false;
    std::string accessBefore;
};

} // namespace engine_testing
