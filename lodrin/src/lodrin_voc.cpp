/*
 * Ties vocabulary objects to numbered entries in one shared registry, `MapHndl`. Register enters
 * an object and stores the handle it was given; AddRef, Release and Destroy use that handle to
 * reach the entry, while VocExist and GiveVoc lead back from a name or handle to the object.
 */
#include <cstring>

#include <baslo/baslo.h>
#include <common/cp1251_literal.h>
#include <hh/assertion.h>

#include "lodrin/lodrin_voc.h"
#include "trace.h"

using namespace common::literals;

CLodrinMapVocHandle CLodrinVoc::MapHndl;

CLodrinVoc::CLodrinVoc() : magic(kMagic), ready(0), error(0), handle(0), type(0), name{} {}

// A copy takes the handle but not the registration: the entry still points at the source, so
// destroying the copy releases nothing.
CLodrinVoc::CLodrinVoc(const CLodrinVoc& other)
    : magic(other.magic), ready(other.ready), error(other.error), handle(other.handle), type(other.type)
{
    std::memcpy(name, other.name, sizeof(name));
}

CLodrinVoc& CLodrinVoc::operator=(const CLodrinVoc& other)
{
    magic = other.magic;
    ready = other.ready;
    error = other.error;
    handle = other.handle;
    type = other.type;
    std::memcpy(name, other.name, sizeof(name));
    return *this;
}

CLodrinVoc::~CLodrinVoc()
{
    CLodrinVoc::Destroy();
}

int32_t CLodrinVoc::Destroy()
{
    // A released handle may have gone to another object of the same name
    // since: its entry is not this object's to release.
    tagLodrinVocInfo* info = MapHndl.GetVocInfo(handle);
    if (!info || info->object != this)
        return 0;
    // Only the flag goes. The name and handle stay, so AddVoc can find the entry by name and reuse
    // it.
    info->flags &= ~LODRIN_VOC_IN_USE;
    return 1;
}

CLodrinVoc* CLodrinVoc::VocExist(const char* name)
{
    return MapHndl.VocExist(name);
}

CLodrinVoc* CLodrinVoc::GiveVoc(int32_t handle)
{
    return MapHndl.GiveVoc(handle);
}

int32_t CLodrinVoc::AddRef()
{
    tagLodrinVocInfo* info = MapHndl.GetVocInfo(handle);
    return info ? ++info->references : -1;
}

int32_t CLodrinVoc::Release()
{
    // The count is only kept here: reaching zero does not clear the in-use flag, which is left to
    // Destroy.
    tagLodrinVocInfo* info = MapHndl.GetVocInfo(handle);
    return info ? --info->references : -1;
}

void CLodrinVoc::resetHndlMap()
{
    MapHndl = CLodrinMapVocHandle();
}

int32_t CLodrinVoc::Register(int32_t type, CLodrinVoc* voc, const char* name)
{
    if (!voc) {
        basloAssert("pVoc!=NULL", HH_SOURCE_FILE, __LINE__);
        return 0;
    }
    // A refused registration leaves the object with handle 0, which GetVocInfo resolves to no
    // entry.
    voc->handle = MapHndl.AddVoc(type, voc, name);
    if (voc->handle == 0)
        return 0;
    voc->type = type;
    std::strcpy(voc->name, name);
    LodrinTraceLine(kNodeRegVoc, "Регистрация словаря %s типа %d - ok"_cp1251.c_str(), name, type);
    voc->ready = 1;
    return 1;
}

int32_t CLodrinVoc::RegisterType(const char* typeName)
{
    return MapHndl.AddType(typeName);
}
