// The exported calls on the content of a pack: its description, values,
// texts, images, suppressed-rules lists and options. Each forwards to the
// pack object; a NULL handle gives the call's own value at once, without a
// report.

#include <zandor/zandor.h>

#include "../zandor_pack.h"
#include "handles.h"

using zandor::api::In;
using zandor::api::Out;

extern "C" {

int32_t ZandorGetPackDescr(ZandorPack* pack, void* descr)
{
    return pack ? pack->GetPackDescr(descr) : 0;
}

int32_t ZandorSetPackDescr(ZandorPack* pack, const void* descr)
{
    return pack ? pack->SetPackDescr(descr) : 0;
}

// On a NULL handle geometry is left as the caller had it, so its contents mean nothing until the
// returned pointer has been tested.
const char* ZandorGetFieldValue(ZandorPack* pack, uint32_t page, uint32_t field, void* geometry)
{
    return pack ? pack->GetFieldValue(In(page), In(field), geometry) : nullptr;
}

int32_t ZandorSetFieldValue(ZandorPack* pack, uint32_t page, uint32_t field, const char* text, const void* geometry)
{
    return pack ? pack->SetFieldValue(In(page), In(field), text, geometry) : 0;
}

const char* ZandorTextGet(ZandorPack* pack, uint32_t handle, uint32_t* length)
{
    return pack ? pack->TextGet(In(handle), length) : nullptr;
}

// The pack works in signed handles, and Out carries its answer back bit for bit: the empty text's
// -1 reaches the caller as 0xFFFFFFFF, which stays distinct from the 0 of a NULL pack.
uint32_t ZandorTextUpdate(ZandorPack* pack, uint32_t handle, const char* text, const char* oldText)
{
    return pack ? Out(pack->TextUpdate(In(handle), text, oldText)) : 0;
}

uint32_t ZandorTextNew(ZandorPack* pack, const char* text)
{
    return pack ? Out(pack->TextNew(text)) : 0;
}

// The empty text's handle, 0xFFFFFFFF, arrives in the pack as -1 again; no value is filtered here,
// so which handles may be deleted is the pack's decision.
int32_t ZandorTextDelete(ZandorPack* pack, uint32_t handle)
{
    return pack ? pack->TextDelete(In(handle)) : 0;
}

int32_t ZandorSetImageRoot(ZandorPack* pack, const char* folder)
{
    return pack ? pack->SetImageRoot(folder) : 0;
}

const char* ZandorGetImageRoot(ZandorPack* pack)
{
    return pack ? pack->GetImageRoot() : nullptr;
}

uint32_t ZandorRegisterImage(ZandorPack* pack, const char* name)
{
    return pack ? Out(pack->RegisterImage(name)) : 0;
}

const char* ZandorGetImageName(ZandorPack* pack, uint32_t image, int32_t mode)
{
    return pack ? pack->GetImageName(In(image), mode) : nullptr;
}

int32_t ZandorSetPageImage(ZandorPack* pack, uint32_t page, uint32_t image)
{
    return pack ? pack->SetPageImage(In(page), In(image)) : 0;
}

uint32_t ZandorGetPageImage(ZandorPack* pack, uint32_t page)
{
    return pack ? Out(pack->GetPageImage(In(page))) : 0;
}

uint32_t ZandorGetImagePage(ZandorPack* pack, uint32_t image)
{
    return pack ? Out(pack->GetImagePage(In(image))) : 0;
}

int32_t ZandorGetImageDescr(ZandorPack* pack, uint32_t image, void* descr)
{
    return pack ? pack->GetImageDescr(In(image), descr) : 0;
}

int32_t ZandorSetImageDescr(ZandorPack* pack, uint32_t image, const void* descr)
{
    return pack ? pack->SetImageDescr(In(image), descr) : 0;
}

// A NULL handle gives -1, since 0 would read as a pack without matching images. mode passes as it
// is; value takes the handle conversion, which alters no bits.
int32_t ZandorGetImagesCount(ZandorPack* pack, int32_t mode, uint32_t value)
{
    return pack ? pack->GetImagesCount(mode, In(value)) : -1;
}

uint32_t ZandorGetNextImage(ZandorPack* pack, uint32_t image, int32_t mode, uint32_t value)
{
    return pack ? Out(pack->GetNextImage(In(image), mode, In(value))) : 0;
}

uint32_t ZandorGetPrevImage(ZandorPack* pack, uint32_t image, int32_t mode, uint32_t value)
{
    return pack ? Out(pack->GetPrevImage(In(image), mode, In(value))) : 0;
}

// length is not touched when the handle is NULL, so a caller must test the pointer before reading
// it.
const char* ZandorGetGpdSuppressedList(ZandorPack* pack, uint32_t page, int32_t* length)
{
    return pack ? pack->GetSuppressedList(In(page), length) : nullptr;
}

int32_t ZandorSetGpdSuppressedList(ZandorPack* pack, uint32_t page, const void* bytes, int32_t length)
{
    return pack ? pack->SetSuppressedList(In(page), bytes, length) : 0;
}

// The pack takes options as unsigned while the export is signed, so both directions are cast
// without changing a bit: 0x80000000 goes out as -2147483648. A NULL handle's -1 has the same bits
// as all 32 options set, so a merely negative result does not mean a missing pack.
int32_t ZandorSetOptions(ZandorPack* pack, int32_t options)
{
    return pack ? static_cast<int32_t>(pack->SetOptions(static_cast<uint32_t>(options))) : -1;
}

int32_t ZandorGetOptions(ZandorPack* pack)
{
    return pack ? static_cast<int32_t>(pack->GetOptions()) : -1;
}

} // extern "C"
