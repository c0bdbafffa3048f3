#pragma once
// Another user beside the tests' own. The tests run as root, and uid 65534
// (nobody) stands for a colleague who may write in a shared folder, acting
// in a child process of its own. A test that needs it skips where the tests
// do not run as root.
//
//     if (!engine_testing::canBeOtherUsers())
//         GTEST_SKIP() << "needs root, to act as another user";
//     const int written = engine_testing::runAs(engine_testing::kOtherUser, [&] { return write(path); });

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <vector>

namespace engine_testing {

inline constexpr uid_t kOtherUser = 65534;
// A user of no group the tests use, owner of a folder open to all.
inline constexpr uid_t kThirdUser = 65533;
// A group that users are given beside their own where a test needs them to
// share files as a team does.
inline constexpr gid_t kTeam = 65530;

inline bool canBeOtherUsers()
{
    return ::geteuid() == 0;
}

// The groups of `uid` as a test makes it: the one of the same number, then
// those of `alsoIn`.
inline std::vector<gid_t> groupsOf(uid_t uid, std::initializer_list<gid_t> alsoIn)
{
    std::vector<gid_t> groups{static_cast<gid_t>(uid)};
    groups.insert(groups.end(), alsoIn.begin(), alsoIn.end());
    return groups;
}

// What `call` returned (its low 7 bits) in a forked child that first became
// `uid`, in the one group of the same number and those of `alsoIn`; -1 when
// it could not.
inline int inChildAs(uid_t uid, const std::function<int()>& call, std::initializer_list<gid_t> alsoIn = {})
{
    // Made before the fork: the child of a process with threads allocates
    // nothing of its own before it becomes the user.
    const std::vector<gid_t> groups = groupsOf(uid, alsoIn);
    std::fflush(nullptr); // nothing buffered is written twice
    const pid_t child = ::fork();
    if (child == 0) {
        const bool became =
            ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(groups.front()) == 0 && ::setuid(uid) == 0;
        ::_exit(became ? call() & 0x7F : 0xFF);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 0xFF)
        return -1;
    return WEXITSTATUS(status);
}

// `call` as the user `uid`: in this process when it runs as that user in
// its own groups, else in a child as above.
inline int runAs(uid_t uid, const std::function<int()>& call, std::initializer_list<gid_t> alsoIn = {})
{
    return uid == ::geteuid() && alsoIn.size() == 0 ? call() & 0x7F : inChildAs(uid, call, alsoIn);
}

// This process acts as `uid`, in its own group and those of `alsoIn`,
// while it lives: for what must run in the process itself, such as a
// window's event loop, which a forked child would run without the threads
// it needs. Root only; its real and saved ids stay root's, so that it
// becomes root again when it goes. `acting` says whether it could.
class ActingAs {
public:
    explicit ActingAs(uid_t uid, std::initializer_list<gid_t> alsoIn = {})
        : own_(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)))
    {
        own_.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(own_.size()), own_.data()), 0)));
        const std::vector<gid_t> groups = groupsOf(uid, alsoIn);
        acting = root_ && (uid == 0 || (::setgroups(groups.size(), groups.data()) == 0 && ::setegid(uid) == 0 &&
                                        ::seteuid(uid) == 0));
    }
    ~ActingAs()
    {
        // A process that was not root changed nothing, and could not become
        // root again.
        if (root_ && (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(own_.size(), own_.data()) != 0))
            std::abort(); // the tests after would run as another user
    }
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;

    bool acting = false;

private:
    bool root_ = ::geteuid() == 0;
    std::vector<gid_t> own_;
};

} // namespace engine_testing
