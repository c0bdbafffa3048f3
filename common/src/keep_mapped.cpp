#include "common/keep_mapped.h"

#include <dlfcn.h>

namespace common {

bool keepModuleMapped(const void* address)
{
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname || !info.dli_fname[0])
        return false;
    // Opened again by its own name with RTLD_NOLOAD, the object already
    // mapped is found and marked never to be removed; the handle this takes
    // is given back at once.
    void* self = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    if (!self)
        return false;
    dlclose(self);
    return true;
}

} // namespace common
