/*
 * Takes a write through the guard's consent, the seek and the write itself, in that order.
 */
#include "write_guard.h"

#include <hh/xfile.h>

#include "write_seam.h"

namespace zandor {

int GuardedWrite(WriteGuard* guard, int id, XFile& file, int32_t offset, const void* bytes, int n)
{
    if (guard && !guard->BeforeWrite(id, file, offset, bytes, n))
        return 0;
    // The seek must follow BeforeWrite, which may move the file's position.
    if (file.SeekTo(offset) && SeamWrite(file, bytes, n))
        return 1;
    if (guard)
        guard->WriteFailed(id);
    return 0;
}

} // namespace zandor
