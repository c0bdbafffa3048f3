#include "recognition/outside_recognizer.h"

#include "recognition/time_limit.h"
#include "support/bar_library.h"

#include <common/keep_mapped.h>

namespace {

constexpr const char* kLibrary = "Quillan.dll";
constexpr int32_t kReadOption = 2;

struct Entries {
    QuillanInitFn init;
    QuillanDoneFn done;
    QuillanImageOpenFn imageOpen;
    QuillanImageCloseFn imageClose;
    QuillanReadFn read;
    QuillanDestroyFn destroy;
    QuillanGetErrorMsgFn getErrorMsg;
    QuillanSetResolutionFactorFn setResolutionFactor;
    QuillanRegisterSkarboTreeFn registerTree;
};

void* gModule = nullptr;
Entries gEntries{};

template <typename Fn>
bool Resolve(void* module, const char* name, Fn& entry)
{
    entry = reinterpret_cast<Fn>(BarGetProcAddress(module, name));
    return entry != nullptr;
}

bool ResolveAll(void* module, Entries& entries)
{
    // Every entry is looked up, so that all nine are asked for.
    bool all = Resolve(module, "QuillanInit", entries.init);
    all &= Resolve(module, "QuillanDone", entries.done);
    all &= Resolve(module, "QuillanImageOpen", entries.imageOpen);
    all &= Resolve(module, "QuillanImageClose", entries.imageClose);
    all &= Resolve(module, "QuillanRead", entries.read);
    all &= Resolve(module, "QuillanDestroy", entries.destroy);
    all &= Resolve(module, "QuillanGetErrorMsg", entries.getErrorMsg);
    all &= Resolve(module, "QuillanSetResolutionFactor", entries.setResolutionFactor);
    all &= Resolve(module, "QuillanRegisterSkarboTree", entries.registerTree);
    return all;
}

void Forget()
{
    BarFreeLibrary(gModule);
    gModule = nullptr;
    gEntries = Entries{};
}

// The read parameters start from {7, 0, 2147483647} and zeros; the third
// word is the time the read may take, 2147483647 for no limit.
tagQuillanReadParm ReadParameters(int16_t code, int32_t limitMs)
{
    tagQuillanReadParm parm{};
    parm.code = code;
    parm.options = kReadOption;
    parm.limit = limitMs;
    return parm;
}

} // namespace

int BarOutsideLoad()
{
    if (gModule)
        return 1;
    void* module = BarLoadLibrary(kLibrary);
    if (!module)
        return 0;
    gModule = module;
    if (!ResolveAll(module, gEntries)) {
        Forget();
        return BAR_ERR_ENTRY;
    }
    if (gEntries.init() < 0) {
        // Left loaded, a failed start would pass for a good one at the
        // next BAR_Init.
        Forget();
        return BAR_ERR_START;
    }
    return 1;
}

void BarOutsideUnload()
{
    if (!gModule)
        return;
    gEntries.done();
    Forget();
}

bool BarOutsideLoaded() { return gModule != nullptr; }

int32_t BarOutsideRead(const tagBarField& field, tagBarResultList* list)
{
    void* handle = nullptr;
    const int32_t opened = gEntries.imageOpen(field.imagePath, &handle, 0);
    if (opened < 0)
        return opened;
    // The time left is taken once the image is open: opening took its share.
    const int32_t left = BarTimeLeftMs();
    tagQuillanReadParm parm = ReadParameters(field.code, left);
    const int32_t read = left > 0 ? gEntries.read(handle, &parm, list) : BAR_ERR_TIME_LIMIT;
    gEntries.imageClose(handle);
    return read < 0 ? read : 0;
}

void BarOutsideRegisterTree(SkarboTreeNode* parent, SkarboServices* services)
{
    if (!gModule)
        return;
    // The recognizer may link nodes of its own into the caller's tree, and
    // may have handed them to the caller's services: unmapped by a later
    // BAR_Done, it would leave the tree pointing into nothing, and unlinking
    // them then might write into a tree the caller has freed.
    if (parent || services)
        common::keepModuleMapped(reinterpret_cast<const void*>(gEntries.registerTree));
    gEntries.registerTree(parent, services);
}
