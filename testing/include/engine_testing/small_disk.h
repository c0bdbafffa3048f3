#pragma once
// A small file system of a test's own, to fill: a tmpfs mounted on a folder
// (root only), taken away again when it goes. A test that needs one skips,
// saying why, where mounting is not allowed.
//
//     engine_testing::ScratchDir dir;
//     const engine_testing::SmallDisk disk(dir.path() / "disk", 256 * 1024);
//     if (!disk.mounted())
//         GTEST_SKIP() << disk.why();
//     ASSERT_TRUE(disk.fill(8 * 1024)); // about 8 KiB stay free
//
// Declared after the scratch folder that holds it, so that it is unmounted
// before that folder is removed. A DiskScene holds both, for a write over a
// file on a disk filled as a case of kDiskFullness says, by a writer of
// kDiskWriters:
//
//     const std::string why = engine_testing::forEveryDisk([&](const auto& w, const auto& d, const auto& scene) {
//         const std::filesystem::path file = scene.disk.path() / "data.bin";
//         engine_testing::writeBytes(file.string(), earlier);
//         ASSERT_TRUE(scene.fillBeside(file, d));
//         EXPECT_EQ(engine_testing::runAs(w.user, [&] { return write(file); }), engine_testing::hasRoom(d));
//     });
//     if (!why.empty())
//         GTEST_SKIP() << why;

#include "engine_testing/other_user.h"
#include "engine_testing/scratch_dir.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine_testing {

class SmallDisk {
public:
    SmallDisk(const std::filesystem::path& where, std::size_t bytes) : path_(where)
    {
        std::error_code ignored;
        std::filesystem::create_directories(path_, ignored);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
            mounted_ = true;
        else
            why_ = std::string("a small file system cannot be mounted here (") + std::strerror(errno) +
                   "): the test needs root, allowed to mount a tmpfs";
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::filesystem::path& path() const { return path_; }

    std::size_t freeBytes() const
    {
        struct statvfs disk {};
        return ::statvfs(path_.c_str(), &disk) == 0 ? disk.f_bavail * disk.f_bsize : 0;
    }

    // Fills the disk with a file of its own until no more than `left` bytes
    // stay free (0: none at all). false when it could not.
    bool fill(std::size_t left) const
    {
        std::ofstream filler(path_ / ".filler", std::ios::binary | std::ios::app);
        const std::vector<char> block(4096, 'f');
        for (std::size_t free = freeBytes(); filler && free > left; free = freeBytes()) {
            filler.write(block.data(), static_cast<std::streamsize>(std::min(free - left, block.size())));
            filler.flush();
        }
        return freeBytes() <= left;
    }

private:
    std::filesystem::path path_;
    bool mounted_ = false;
    std::string why_;
};

// How full a disk is when a file on it is written over by one that needs
// more room than is left: the earlier file fits, the later does not.
struct DiskFullness {
    const char* what;
    std::size_t left; // free bytes once the disk is filled; kNotFilled: as mounted
};

inline constexpr std::size_t kNotFilled = SIZE_MAX;

inline constexpr DiskFullness kDiskFullness[] = {
    {"a nearly full disk", 4 * 1024},
    {"a full disk", 0},
    {"a disk with room", kNotFilled},
};

// Who writes the file: root, who may replace it, or another user, who may
// only write it in place (the folder is root's, the file anyone's to write).
struct DiskWriter {
    const char* how;
    uid_t user;
};

inline constexpr DiskWriter kDiskWriters[] = {{"replaced", 0}, {"written in place", kOtherUser}};

// A disk of 1 MiB of the scene's own, mounted on a folder everyone may pass.
struct DiskScene {
    DiskScene() : disk(passable(dir.path()) / "disk", 1 << 20) {}

    // Lets anyone write `file`, the earlier file on the disk, then fills the
    // disk as `fullness` says.
    bool fillBeside(const std::filesystem::path& file, const DiskFullness& fullness) const
    {
        return ::chmod(file.c_str(), 0666) == 0 && (fullness.left == kNotFilled || disk.fill(fullness.left));
    }

    // The files on the disk but the filler.
    std::size_t files() const
    {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(disk.path()))
            count += entry.path().filename() != ".filler";
        return count;
    }

    ScratchDir dir;
    SmallDisk disk;

private:
    static const std::filesystem::path& passable(const std::filesystem::path& folder)
    {
        ::chmod(folder.c_str(), 0755);
        return folder;
    }
};

inline bool hasRoom(const DiskFullness& fullness)
{
    return fullness.left == kNotFilled;
}

// `check(writer, fullness, scene)` for each writer of kDiskWriters on each
// disk of kDiskFullness, a scene of its own each, the case in the test's
// trace. "" once done, else why no disk could be mounted, for the test to
// skip with.
template <typename Check>
std::string forEveryDisk(Check&& check)
{
    for (const DiskWriter& writer : kDiskWriters) {
        for (const DiskFullness& fullness : kDiskFullness) {
            SCOPED_TRACE(testing::Message() << fullness.what << ", " << writer.how);
            const DiskScene scene;
            if (!scene.disk.mounted())
                return scene.disk.why();
            check(writer, fullness, scene);
        }
    }
    return {};
}

} // namespace engine_testing
