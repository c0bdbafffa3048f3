#pragma once
// Runs part of a test as another user. Permissions let root through
// everywhere, so a test run as root does what a user would do in a child
// process that has become that user; run as anyone else, the child stays
// the test's own user.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace zandor_testing {

struct Credentials {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups; // the supplementary ones
};

// Takes on `who`'s credentials in this process, a child of the test's:
// whether it did, or stays the test's own user, not being root.
bool Become(const Credentials& who);

// Runs `body` in a child process with `who`'s credentials: what it says,
// "" when all went well.
std::string AsUser(const Credentials& who, const std::function<std::string()>& body);

} // namespace zandor_testing
