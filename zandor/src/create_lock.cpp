#include "create_lock.h"

#include "messages.h"
#include "pack_file_open.h"
#include "pack_paths.h"
#include "report.h"
#include "write_seam.h"

namespace zandor {

bool CreateLock::Acquire()
{
    file = paths.LockNative();
    if (!RefuseStranger(paths.LockName(), file))
        return false;
    if (lock.Acquire(file, PackLock::kWait, PackLock::kMake) == PackLock::kLocked)
        return true;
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
