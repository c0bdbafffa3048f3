// The exported calls that make, open and free a pack handle.

#include <zandor/zandor.h>

#include <new>

#include "../report.h"
#include "../zandor_pack2.h"

namespace {

// nothrow turns a failed allocation into a reported null, so no bad_alloc from it crosses the C
// interface.
ZandorPack2* NewPack()
{
    auto* pack = new (std::nothrow) ZandorPack2;
    if (!pack)
        ZANDOR_FAIL();
    return pack;
}

} // namespace

extern "C" {

ZandorPack* ZandorPackCreate(const char* path, int32_t mode)
{
    ZandorPack2* pack = NewPack();
    // A null from NewPack skips this block and is returned below as it is; a pack that fails to
    // create is freed here, since the caller gets no handle to close.
    if (pack && !pack->Create(path, mode)) {
        delete pack;
        return nullptr;
    }
    return pack;
}

ZandorPack* ZandorPackOpen(const char* path, const void*)
{
    ZandorPack2* pack = NewPack();
    if (pack && !pack->Open(path, 0)) {
        delete pack;
        return nullptr;
    }
    return pack;
}

ZandorPack* ZandorPackClone(int32_t a, int32_t b, int32_t c)
{
    ZandorPack2* pack = NewPack();
    if (pack) {
        pack->Clone(a, b, c);
        delete pack;
    }
    return nullptr;
}

int32_t ZandorPackClose(ZandorPack* pack)
{
    if (pack) {
        pack->Close();
        delete pack;
    }
    return 1;
}

// Calls CloseFiles where ZandorPackClose calls Close; the handle is freed here too, so it must not
// be used or closed afterwards.
int32_t ZandorUnlink(ZandorPack* pack, int32_t)
{
    if (pack) {
        pack->CloseFiles();
        delete pack;
    }
    return 0;
}

} // extern "C"
