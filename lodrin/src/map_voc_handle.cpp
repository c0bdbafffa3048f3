/*
 * Holds the registry's two fixed tables: vocabulary entries, found by name or handle, and named
 * types with their ids. Entries are appended and never moved, so a handle is the entry's position
 * plus one. Releasing a vocabulary clears its in-use flag elsewhere; the entry stays for AddVoc to
 * take again under the same name.
 */
#include <algorithm>
#include <cstring>

#include "lodrin/lodrin_voc.h"

namespace {

// A name fits when its NUL lies within the record's field.
bool NameFits(const char* name, int size)
{
    return name && std::memchr(name, '\0', static_cast<size_t>(size)) != nullptr;
}

} // namespace

CLodrinMapVocHandle::CLodrinMapVocHandle() : entries{}, types{}, entryCount(0), typeCount(0) {}

int32_t CLodrinMapVocHandle::AddVoc(int32_t type, CLodrinVoc* voc, const char* name)
{
    if (!NameFits(name, kNameSize))
        return 0;
    tagLodrinVocInfo* info = GetVocInfo(name);
    // The name lookup also returns entries still in use. Such a match is not taken over: the new
    // object gets its own entry under the same name.
    const bool reuse = info && !(info->flags & LODRIN_VOC_IN_USE);
    // A full registry refuses even the reuse of a released entry.
    if (entryCount >= kMaxEntries)
        return 0;
    if (!reuse) {
        info = &entries[entryCount];
        // Handles start at 1, so the first entry gets 1 and 0 is left to mean failure.
        info->handle = entryCount + 1;
        info->references = 0;
        ++entryCount;
    }
    info->type = type;
    std::strcpy(info->name, name);
    info->object = voc;
    info->flags |= LODRIN_VOC_IN_USE;
    return info->handle;
}

CLodrinVoc* CLodrinMapVocHandle::VocExist(const char* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < entryCount; ++i) {
        const tagLodrinVocInfo& info = entries[i];
        // A released match does not end the search, since a later entry may hold the same name in
        // use.
        if ((info.flags & LODRIN_VOC_IN_USE) && std::strncmp(info.name, name, kNameSize) == 0)
            return info.object;
    }
    return nullptr;
}

CLodrinVoc* CLodrinMapVocHandle::GiveVoc(int32_t handle)
{
    tagLodrinVocInfo* info = GetVocInfo(handle);
    return info && (info->flags & LODRIN_VOC_IN_USE) ? info->object : nullptr;
}

tagLodrinVocInfo* CLodrinMapVocHandle::GetVocInfo(int32_t handle)
{
    // The entry at position handle - 1 carries that handle for good.
    if (handle < 1 || handle > entryCount)
        return nullptr;
    return &entries[handle - 1];
}

tagLodrinVocInfo* CLodrinMapVocHandle::GetVocInfo(const char* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < entryCount; ++i)
        if (std::strncmp(entries[i].name, name, kNameSize) == 0)
            return &entries[i];
    return nullptr;
}

int32_t CLodrinMapVocHandle::AddType(const char* typeName)
{
    if (!NameFits(typeName, kTypeNameSize))
        return 0;
    // Starting one below kFirstTypeId gives the first type exactly that id; later ones get the
    // largest id plus one.
    int32_t largest = kFirstTypeId - 1;
    for (int i = 0; i < typeCount; ++i) {
        if (std::strcmp(types[i].name, typeName) == 0)
            return types[i].id;
        largest = std::max(largest, types[i].id);
    }
    // Tested after the search, so a known name still gives its id when the table is full.
    if (typeCount >= kMaxTypes)
        return 0;
    tagLodrinVocType& added = types[typeCount++];
    added.id = largest + 1;
    std::strcpy(added.name, typeName);
    return added.id;
}

void CLodrinMapVocHandle::LodrinMapVocHandle()
{
    // Lookups stop at entryCount, so the old records drop out of reach; the types keep their ids.
    entryCount = 0;
}
