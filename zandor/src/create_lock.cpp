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

} // namespace

bool CreateLock::Acquire()
{
    for (int move = 0; move < kMoves; ++move) {
        file = paths.LockNative();
        if (!RefuseStranger(paths.LockName(), file))
            return false;
        const PackLock::Result result = lock.Acquire(file, PackLock::kNoWait, PackLock::kMake);
        if (result == PackLock::kLocked)
            return true;
        if (result != PackLock::kInUse || lock.Acquire(file, PackLock::kWait, PackLock::kMake) != PackLock::kLocked)
            break;
        paths.LookAgain();
        if (paths.LockNative() == file)
            return true;
        Release();
    }
    ZANDOR_DEFECT("%s: %s", paths.LockName().c_str(), messages::kCreateNotLocked.c_str());
    return false;
}

void CreateLock::RemoveLeft()
{
    file = paths.LockNative();
    if (lock.Acquire(file) == PackLock::kLocked)
        Release();
}

void CreateLock::Release()
{
    if (!lock.Held())
        return;
    SeamUnlink(file.c_str());
    lock.Release();
}

} // namespace zandor
