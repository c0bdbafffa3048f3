#include <cstring>
#include <new>

#include "lodrin/lodrin.h"

namespace {

// The iteration counter of LodrinGetNextHandle, shared by every handle.
int32_t gNextWord = 0;

bool HoldsNul(const char* field, size_t size)
{
    return std::memchr(field, '\0', size) != nullptr;
}

// The word list behind a registered vocabulary, null for another type.
CVocSearch* AsWordList(CLodrinVoc* voc)
{
    return voc->GetType() == LODRIN_TYPE_WORD_LIST ? dynamic_cast<CVocSearch*>(voc) : nullptr;
}

// Runs `use` on the word list of `handle`: 0 for an unregistered handle,
// `otherType` for a vocabulary that is not a word list.
template <typename Use>
int32_t WithWordList(int32_t handle, int32_t otherType, Use use)
{
    CLodrinVoc* voc = CLodrinVoc::GiveVoc(handle);
    if (!voc)
        return 0;
    CVocSearch* list = AsWordList(voc);
    return list ? use(*list) : otherType;
}

} // namespace

extern "C" {

int32_t LodrinLoadVoc(const tagLodrinLoadVocParm* parm)
{
    if (!parm || parm->version != 1 || !HoldsNul(parm->path, sizeof(parm->path))
        || !HoldsNul(parm->name, sizeof(parm->name)))
        return 0;
    if (CLodrinVoc* shared = CLodrinVoc::VocExist(parm->name)) {
        shared->AddRef();
        return shared->GetHandle();
    }
    auto* list = new (std::nothrow) CVocSearch;
    if (!list)
        return 0;
    list->Load(parm->path, parm->name, parm->flags & LODRIN_VOC_FILE_ORDER);
    if (list->GetState() != 1) {
        // Deleting releases the registry entry; the name keeps its handle.
        delete list;
        return 0;
    }
    list->AddRef();
    return list->GetHandle();
}

int32_t LodrinCloseVoc(int32_t handle)
{
    CLodrinVoc* voc = CLodrinVoc::GiveVoc(handle);
    if (!voc)
        return 0;
    if (voc->Release() <= 0 && !voc->IsOwnedByLibrary()) {
        voc->Destroy();
        delete voc;
    }
    return 1;
}

int32_t LodrinGetVoc(const char* name)
{
    CLodrinVoc* voc = CLodrinVoc::VocExist(name);
    if (!voc)
        return 0;
    voc->AddRef();
    return voc->GetHandle();
}

int32_t LodrinGetWordCount(int32_t handle)
{
    return WithWordList(handle, -1, [](CVocSearch& list) { return list.GetWordCount(); });
}

int32_t LodrinGetWord(int32_t handle, const char** word, int32_t n)
{
    return WithWordList(handle, -1, [word, n](CVocSearch& list) {
        if (!word)
            return 0;
        *word = n >= 1 ? list.GetWord(n - 1) : nullptr;
        return 1;
    });
}

int32_t LodrinGetNextHandle(int32_t handle, int32_t first)
{
    return WithWordList(handle, 0, [first](CVocSearch& list) {
        if (first == 1)
            gNextWord = 0;
        // A counter beyond the count (the list shrank, or another list was
        // walked without a restart) ends the walk too.
        if (gNextWord >= list.GetWordCount())
            return 0;
        return ++gNextWord;
    });
}

int32_t LodrinAddWord(int32_t handle, const char* word)
{
    return WithWordList(handle, 0, [word](CVocSearch& list) {
        list.AddWord(word, 1);
        return list.GetWordCount();
    });
}

int32_t LodrinRemoveWord(int32_t handle, const char* word)
{
    return WithWordList(handle, 0, [word](CVocSearch& list) {
        list.RemoveWord(word);
        return 1;
    });
}

int32_t LodrinRemoveAll(int32_t handle)
{
    return WithWordList(handle, 0, [](CVocSearch& list) {
        list.RemoveAll();
        return 1;
    });
}

int32_t LodrinFindWord(int32_t handle, const char* word)
{
    return WithWordList(handle, 0, [word](CVocSearch& list) { return list.IndexOf(word) + 1; });
}

int32_t LodrinAppendFromFile(int32_t handle, const char* path)
{
    return WithWordList(handle, 0, [path](CVocSearch& list) { return list.ReadFile(path) == 1 ? 1 : 0; });
}

int32_t LodrinSaveVoc(int32_t handle)
{
    return WithWordList(handle, 0, [](CVocSearch& list) { return list.Save(0) == 1 ? 1 : 0; });
}

} // extern "C"
