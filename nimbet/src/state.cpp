#include "state.h"

#include "grulen/error_codes.h"
#include "grulen/grulen_object.h"

namespace nimbet {

namespace {

int16_t lastErrorCode = ER_NONE;

} // namespace

int fail(int16_t code)
{
    lastErrorCode = code;
    return 0;
}

int16_t lastError() { return lastErrorCode; }

uint32_t& transferBufferSize()
{
    static uint32_t size = 0;
    return size;
}

bool takeBlock(MemPool& pool, uint32_t size)
{
    if (size != 0 && pool.Create(size))
        return true;
    pool.Destroy();
    if (size != 0)
        GrulenObject::GetError();
    return false;
}

} // namespace nimbet
