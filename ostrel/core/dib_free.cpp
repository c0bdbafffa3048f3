#include "core/dib_check.h"
#include "ostrel/ostrel.h"
#include "win/global_memory.h"

bool DibFree(DibInfo*& dib)
{
    if (!dib)
        return true;
    // A pointer that is not a whole bitmap at the start of a live block
    // (foreign, freed, into a block) is refused before anything is touched.
    if (!DibCheck(dib))
        return false;
    if (GlobalFree(GlobalHandle(dib)) != nullptr)
        return false;
    dib = nullptr;
    return true;
}
