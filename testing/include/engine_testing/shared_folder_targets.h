#pragma once
// What a writer may find at its target where others may write. A link
// someone put there, leading to another of the writer's files: the writer,
// the tests' own user (root), follows it only where it made the link itself
// or the folder's owner did. And the writer's own file, which its user made
// read-only: root, whom the bits do not hold, writes over it; a user does
// not.
//
//     for (const auto& c : engine_testing::kLinksAtTargets) {
//         const engine_testing::LinkScene scene(c, "a.xml", "b.xml", "b's bytes");
//         ASSERT_TRUE(scene.made) << c.what;
//         EXPECT_EQ(save(scene.link), c.followed);
//         EXPECT_EQ(readAll(scene.file) == "b's bytes", !c.followed);
//     }

#include "engine_testing/other_user.h"
#include "engine_testing/scratch_dir.h"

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
        const std::filesystem::path link = shared / name;
        return runAs(maker, [&] { return ::symlink(leadsTo.c_str(), link.c_str()) == 0 ? 1 : 0; }) == 1;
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

struct ReadOnlyWriter {
    const char* who;
    uid_t user;
    bool writesOver;
};

inline constexpr ReadOnlyWriter kReadOnlyWriters[] = {{"root", 0, true}, {"a user", kOtherUser, false}};

// The file `name` of the user `owner`, holding `bytes`, of mode 0444, in a
// folder of theirs.
struct ReadOnlyFile {
    ReadOnlyFile(uid_t owner, const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path folder = dir.path() / "own";
        std::filesystem::create_directory(folder);
        path = folder / name;
        shared_folder_detail::writeText(path, bytes);
        made = ::chmod(dir.path().c_str(), 0755) == 0 && ::chown(folder.c_str(), owner, owner) == 0 &&
               ::chown(path.c_str(), owner, owner) == 0 && ::chmod(path.c_str(), 0444) == 0;
    }

    // Its permission bits as they stand.
    mode_t mode() const
    {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    ScratchDir dir;
    std::filesystem::path path;
    bool made = false;
};

} // namespace engine_testing
