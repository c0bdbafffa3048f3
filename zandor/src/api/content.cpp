// The exported calls on the content of a pack: its description, values,
// texts, images, suppressed-rules lists and options. Each forwards to the
// pack object; a NULL handle gives the call's own value at once, without a
// report.

#include <zandor/zandor.h>

#include "../zandor_pack.h"

extern "C" {

int32_t ZandorGetPackDescr(ZandorPack* pack, void* descr)
{
    return pack ? pack->GetPackDescr(descr) : 0;
}

int32_t ZandorSetPackDescr(ZandorPack* pack, const void* descr)
{
    return pack ? pack->SetPackDescr(descr) : 0;
}

const char* ZandorGetFieldValue(ZandorPack* pack, int32_t page, int32_t field, void* geometry)
{
    return pack ? pack->GetFieldValue(page, field, geometry) : nullptr;
}

int32_t ZandorSetFieldValue(ZandorPack* pack, int32_t page, int32_t field, const char* text, const void* geometry)
{
    return pack ? pack->SetFieldValue(page, field, text, geometry) : 0;
}

const char* ZandorTextGet(ZandorPack* pack, int32_t handle, uint32_t* length)
{
    return pack ? pack->TextGet(handle, length) : nullptr;
}

int32_t ZandorTextUpdate(ZandorPack* pack, int32_t handle, const char* text, const char* oldText)
{
    return pack ? pack->TextUpdate(handle, text, oldText) : 0;
}

int32_t ZandorTextNew(ZandorPack* pack, const char* text)
{
    return pack ? pack->TextNew(text) : 0;
}

int32_t ZandorTextDelete(ZandorPack* pack, int32_t handle)
{
    return pack ? pack->TextDelete(handle) : 0;
}

int32_t ZandorSetImageRoot(ZandorPack* pack, const char* folder)
{
    return pack ? pack->SetImageRoot(folder) : 0;
}

const char* ZandorGetImageRoot(ZandorPack* pack)
{
    return pack ? pack->GetImageRoot() : nullptr;
}

int32_t ZandorRegisterImage(ZandorPack* pack, const char* name)
{
    return pack ? pack->RegisterImage(name) : 0;
}

const char* ZandorGetImageName(ZandorPack* pack, int32_t image, int32_t mode)
{
    return pack ? pack->GetImageName(image, mode) : nullptr;
}

int32_t ZandorSetPageImage(ZandorPack* pack, int32_t page, int32_t image)
{
    return pack ? pack->SetPageImage(page, image) : 0;
}

int32_t ZandorGetPageImage(ZandorPack* pack, int32_t page)
{
    return pack ? pack->GetPageImage(page) : 0;
}

int32_t ZandorGetImagePage(ZandorPack* pack, int32_t image)
{
    return pack ? pack->GetImagePage(image) : 0;
}

int32_t ZandorGetImageDescr(ZandorPack* pack, int32_t image, void* descr)
{
    return pack ? pack->GetImageDescr(image, descr) : 0;
}

int32_t ZandorSetImageDescr(ZandorPack* pack, int32_t image, const void* descr)
{
    return pack ? pack->SetImageDescr(image, descr) : 0;
}

int32_t ZandorGetImagesCount(ZandorPack* pack, int32_t mode, int32_t value)
{
    return pack ? pack->GetImagesCount(mode, value) : -1;
}

int32_t ZandorGetNextImage(ZandorPack* pack, int32_t image, int32_t mode, int32_t value)
{
    return pack ? pack->GetNextImage(image, mode, value) : 0;
}

int32_t ZandorGetPrevImage(ZandorPack* pack, int32_t image, int32_t mode, int32_t value)
{
    return pack ? pack->GetPrevImage(image, mode, value) : 0;
}

const char* ZandorGetGpdSuppressedList(ZandorPack* pack, int32_t page, int32_t* length)
{
    return pack ? pack->GetSuppressedList(page, length) : nullptr;
}

int32_t ZandorSetGpdSuppressedList(ZandorPack* pack, int32_t page, const void* bytes, int32_t length)
{
    return pack ? pack->SetSuppressedList(page, bytes, length) : 0;
}

int32_t ZandorSetOptions(ZandorPack* pack, int32_t options)
{
    return pack ? static_cast<int32_t>(pack->SetOptions(static_cast<uint32_t>(options))) : -1;
}

int32_t ZandorGetOptions(ZandorPack* pack)
{
    return pack ? static_cast<int32_t>(pack->GetOptions()) : -1;
}

} // extern "C"
