#include "create_lock.h"

#include "messages.h"
#include "pack_file_open.h"
#include "pack_paths.h"
#include "report.h"
#include "write_seam.h"

namespace zandor {

bool CreateLock::Acquire()
{
    if (!RefuseStranger(paths.LockName(), paths.LockNative()))
        return false;
    if (lock.Acquire(paths.LockNative(), PackLock::kWait, PackLock::kMake) == PackLock::kLocked)
        return true;
    ZANDOR_DEFECT("%s: %s", paths.LockName().c_str(), messages::kCreateNotLocked.c_str());
    return false;
}

void CreateLock::RemoveLeft()
{
    if (lock.Acquire(paths.LockNative()) == PackLock::kLocked)
        Release();
}

void CreateLock::Release()
{
    if (!lock.Held())
        return;
    SeamUnlink(paths.LockNative().c_str());
    lock.Release();
}

} // namespace zandor
