#pragma once
// An exclusive advisory lock on one file of a pack: flock(2) on a
// descriptor of its own, which the system drops when its holder dies,
// however it dies. An open pack holds it on its main file, so that no
// second opener, in this process or another, writes the pack beside it and
// no process deletes or replaces a pack that another has open; a create
// holds one on its lock file (create_lock.h).
//
// NFS, and CIFS since Linux 5.5, emulate flock with a byte-range lock over
// the whole file, which is exclusive only on a descriptor open for writing:
// the file is opened for reading and writing, and for reading only where
// this process may not write it (a read-only pack being replaced, a lock
// file another user left), which a local file system locks all the same.

#include <string>

namespace zandor {

class PackLock {
public:
    enum Result {
        kLocked,  // held now
        kMissing, // there is no file to lock
        kInUse,   // another holder has it
        kFailed,
    };
    enum Wait { kNoWait, kWait };
    enum Make { kExisting, kMake };

    PackLock() = default;
    ~PackLock() { Release(); }
    PackLock(const PackLock&) = delete;
    PackLock& operator=(const PackLock&) = delete;

    // Locks the plain file under `nativePath`, never one a link leads to
    // (pack_file_open.h): with kMake a missing file is made; with kWait the
    // lock is awaited, else another holder gives kInUse at once. A file
    // that the holder before us deleted or replaced under the path is let
    // go and the path's file locked again, so the lock held is on the file
    // the path names.
    Result Acquire(const std::string& nativePath, Wait wait = kNoWait, Make make = kExisting);
    void Release();
    bool Held() const { return fd >= 0; }
    // Whether the lock held is on the file under `nativePath` (another name
    // of it, where the file system folds letter case).
    bool HeldOn(const std::string& nativePath) const;

private:
    int fd = -1;
};

} // namespace zandor
