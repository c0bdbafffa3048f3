#pragma once
// The exclusive lock that an open pack holds on its main file, so that no
// second opener, in this process or another, writes the pack beside it and
// no process deletes or replaces a pack that another has open. It is an
// advisory flock(2) on a descriptor of its own, taken without waiting;
// the system drops it when the holder dies, however it dies.

#include <string>

namespace zandor {

class PackLock {
public:
    enum Result {
        kLocked,   // held now
        kMissing,  // there is no main file to lock
        kInUse,    // another holder has it
        kFailed,
    };

    PackLock() = default;
    ~PackLock() { Release(); }
    PackLock(const PackLock&) = delete;
    PackLock& operator=(const PackLock&) = delete;

    // Locks the main file at `nativePath`. A file replaced under the path
    // while the lock was being taken is tried again, so the lock held is on
    // the file the path names.
    Result Acquire(const std::string& nativePath);
    void Release();
    bool Held() const { return fd >= 0; }

private:
    int fd = -1;
};

} // namespace zandor
