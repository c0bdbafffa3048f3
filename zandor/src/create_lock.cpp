#include "create_lock.h"

#include "messages.h"
#include "pack_file_open.h"
#include "pack_paths.h"
#include "report.h"
#include "write_seam.h"

namespace zandor {

namespace {

// Of the lock files a create may move to, one after another, as the
// creates it waits for change the pack's names.
constexpr int kMoves = 4;

// Deletes the lock file, then lets it go: a create waiting for it finds it
// gone and makes another.
void Unlock(PackLock& lock, const std::string& file)
{
    if (!lock.Held())
        return;
    SeamUnlink(file.c_str());
    lock.Release();
}

} // namespace

bool CreateLock::Acquire()
{
    if (paths.MainStandsAsGiven())
        RemoveLeftShared();
    else if (!AcquireShared())
        return false;
    for (int move = 0; move < kMoves; ++move) {
        file = paths.LockNative();
        if (!RefuseStranger(paths.LockName(), file))
            return false;
        if (shared.HeldOn(file))
            return true;
        const PackLock::Result result = lock.Acquire(file, PackLock::kNoWait, PackLock::kMake);
        if (result == PackLock::kLocked)
            return true;
        if (result != PackLock::kInUse || lock.Acquire(file, PackLock::kWait, PackLock::kMake) != PackLock::kLocked)
            break;
        paths.LookAgain();
        if (paths.LockNative() == file)
            return true;
        Unlock(lock, file);
    }
    ZANDOR_DEFECT("%s: %s", paths.LockName().c_str(), messages::kCreateNotLocked.c_str());
    return false;
}

// Taken before the pack's files are looked for: a create that held it
// before has made them by then.
bool CreateLock::AcquireShared()
{
    sharedFile = paths.SharedLockNative();
    if (!RefuseStranger(paths.SharedLockName(), sharedFile))
        return false;
    PackLock::Result result = shared.Acquire(sharedFile, PackLock::kNoWait, PackLock::kMake);
    if (result == PackLock::kInUse) {
        result = shared.Acquire(sharedFile, PackLock::kWait, PackLock::kMake);
        // The create waited for made the pack's files, or deleted them.
        paths.LookAgain();
    }
    if (result == PackLock::kLocked)
        return true;
    ZANDOR_DEFECT("%s: %s", paths.SharedLockName().c_str(), messages::kCreateNotLocked.c_str());
    return false;
}

void CreateLock::RemoveLeft()
{
    file = paths.LockNative();
    if (lock.Acquire(file) == PackLock::kLocked)
        Unlock(lock, file);
    RemoveLeftShared();
}

void CreateLock::RemoveLeftShared()
{
    sharedFile = paths.SharedLockNative();
    if (shared.Acquire(sharedFile) == PackLock::kLocked)
        Unlock(shared, sharedFile);
}

void CreateLock::Release()
{
    Unlock(lock, file);
    Unlock(shared, sharedFile);
}

} // namespace zandor
