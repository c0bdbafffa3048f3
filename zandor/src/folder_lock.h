#pragma once
// The lock a create holds on its pack's folder from its first look at what
// stands at the path until its new main file is locked, or what it made is
// deleted again: two creates of one pack, in two processes or threads,
// never interleave their checks, deletions and new files, so that neither
// deletes what the other made. An exclusive flock(2) on a descriptor of the
// folder of its own, awaited: a create holds it only while it works, and
// the system drops it when the holder dies, however it dies. Openers do not
// take it: one that comes while a create works is refused, by the main
// file's lock (pack_lock.h) or by a file it finds missing or short.

#include <string>

namespace zandor {

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock() { Release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Waits until no other holder has the folder at `nativeFolder`, then
    // holds it. false when the folder cannot be opened or locked.
    bool Acquire(const std::string& nativeFolder);
    void Release();

private:
    int fd = -1;
};

} // namespace zandor
