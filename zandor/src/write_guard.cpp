#include "write_guard.h"

#include <hh/xfile.h>

#include "write_seam.h"

namespace zandor {

int GuardedWrite(WriteGuard* guard, int id, XFile& file, int32_t offset, const void* bytes, int n)
{
    if (guard && !guard->BeforeWrite(id, file, offset, n))
        return 0;
    if (!file.SeekTo(offset))
        return 0;
    return SeamWrite(file, bytes, n);
}

} // namespace zandor
