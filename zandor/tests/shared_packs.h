#pragma once
// A pack its owner shares with a group in a folder that others may write
// too, and the users of the user database who play the parts around it:
// for the tests of whose files an open takes for the pack's.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "as_user.h"

namespace zandor_testing {

// The packs' owner (nobody); and two users the user database does not
// know: the shared folder's owner and a maker of files.
constexpr uid_t kOwner = 65534;
constexpr uid_t kFolderOwner = 65531;
constexpr uid_t kNameless = 65532;

// The first user of the database that `fits`, with every group the
// database gives it.
std::optional<Credentials> DatabaseUser(const std::function<bool(const Credentials&)>& fits);

bool Known(uid_t user);

// The users the tests need of the database: a member of a group of its own
// (not root's, not the owner's), and a user outside that group.
struct DatabaseUsers {
    std::optional<Credentials> member;
    std::optional<Credentials> outsider;

    DatabaseUsers();
    bool Found() const { return member && outsider; }
};

struct Person {
    const char* name;
    Credentials credentials;
};

// The owner, with `group` among its groups.
Credentials Owner(gid_t group);

// Makes the folder `packs` of the folder owner and `group`, of `mode`, in a
// folder everyone may pass: what went wrong, "" when nothing did.
std::string MakeSharedFolder(const std::filesystem::path& packs, mode_t mode, gid_t group);

// The owner's pack of one value, "kept", in `packs`: its files of `group`,
// its main file of `mainMode`, the others 0664. What went wrong, "" when
// nothing did.
std::string MakeSharedPack(const std::filesystem::path& packs, mode_t mainMode, gid_t group);

// What `who`'s open of the pack at `path` says: "opened, holding " and the
// values of its pages, or the first line of its refusal.
std::string OpenedAs(const Credentials& who, const std::string& path);

} // namespace zandor_testing
