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
//
// Its name is the main file's as found, so that callers of every name of a
// pack that stands lock one file. Where the caller's very name finds no
// main file, another create may be making the pack under a name of other
// letter case or spelling, which locks another file: such a create first
// takes the lock of the one name that every letter case and spelling of
// the pack's name gives (PackPaths::SharedLockNative), before it looks for
// the pack's files, then the one under the pack's name as before, which
// an earlier version's create takes too, and deletes both once it ends.
// Every create and open deletes a shared lock file that a killed create
// left.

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
    // Deletes the lock files that a killed create left, when no create
    // works.
    void RemoveLeft();
    // Deletes the lock files, then lets them go: a create waiting for one
    // finds it gone and makes another.
    void Release();

private:
    bool AcquireShared();
    void RemoveLeftShared();

    PackPaths& paths;
    // The lock files locked, which are the ones deleted.
    std::string sharedFile;
    PackLock shared;
    std::string file;
    PackLock lock;
};

} // namespace zandor
