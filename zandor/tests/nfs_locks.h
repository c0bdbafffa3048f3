#pragma once
// NFS, and CIFS since Linux 5.5, emulate flock(2) with a byte-range lock
// over the whole file, which takes an exclusive lock only on a descriptor
// open for writing: on any other, flock fails with EBADF. While an NfsLocks
// lives, every flock of this process (and of the children it forks) fails
// so, as on a pack folder on a network share; otherwise flock is the
// system's.

namespace zandor_testing {

class NfsLocks {
public:
    explicit NfsLocks(bool on = true);
    ~NfsLocks();
    NfsLocks(const NfsLocks&) = delete;
    NfsLocks& operator=(const NfsLocks&) = delete;

private:
    bool before;
};

// The settings the lock tests run in: the local file system's locks, and a
// network share's.
inline constexpr bool kLockSettings[] = {false, true};

inline const char* LockSettingName(bool nfs)
{
    return nfs ? "locks as on NFS" : "local locks";
}

} // namespace zandor_testing
