#pragma once
// The lock a create holds from its first look at what stands at the pack's
// path until its new pack is in place and locked, or what it made is gone
// again: two creates of one pack, in two processes or threads, never
// interleave their checks, deletions and new files, so that neither
// deletes what the other made, and the later one finds the earlier one's
// pack. Awaited: a create holds it only while it works. Openers do not take
// it: one that comes while a create works finds no main file yet, or the
// new one locked (pack_lock.h).
//
// It lies on a file of the pack's own beside its main file, $lk, which the
// create makes and deletes once it ends. So a create needs of the folder
// only what making the pack's files needs, to write and search it (not to
// list it: a drop folder), a network share can lock it (it is open for
// writing), and no other program's lock on the folder holds a create up. A
// create that waited for the file finds it deleted and makes it again. One
// killed leaves it behind, for the next create or open of the pack to lock
// and delete.

#include <string>

#include "pack_lock.h"

namespace zandor {

class PackPaths;

class CreateLock {
public:
    explicit CreateLock(PackPaths& paths) : paths(paths) {}
    ~CreateLock() { Release(); }
    CreateLock(const CreateLock&) = delete;
    CreateLock& operator=(const CreateLock&) = delete;

    // Waits until no other create of the pack works, then holds the lock.
    // One that waited looks for the pack's files again (PackPaths), as the
    // other create made or deleted them, and holds the lock file of the
    // names it then finds, which is another where the main file it finds
    // bears another name than the one it looked for first. false, with a
    // line naming the lock file, when it cannot be made or locked, or what
    // stands under its name is no file (a link is never followed: it could
    // lead the create to make a file where it should not).
    bool Acquire();
    // Deletes a lock file that a create killed left, when no create works.
    void RemoveLeft();
    // Deletes the lock file, then lets it go: a create waiting for it finds
    // it gone and makes another.
    void Release();

private:
    PackPaths& paths;
    // The lock file locked, which is the one deleted.
    std::string file;
    PackLock lock;
};

} // namespace zandor
