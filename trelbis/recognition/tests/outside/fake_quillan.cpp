// Stand-ins for the outside recognizer, built three times:
// - FAKE_QUILLAN_FULL (and FAKE_QUILLAN_TREE, the same): all nine entries. The image path chooses what goes
//   wrong: "open-fails" fails the open with -21, "read-fails" the read with
//   -22, "slow" reads after 400 ms; any other path reads one symbol
//   "Fake|second". What the library asked of it is kept in
//   FakeQuillanState().
// - FAKE_QUILLAN_NO_ENTRY: lacks QuillanSetResolutionFactor, an entry the
//   library resolves but never calls.
// - FAKE_QUILLAN_INIT_FAILS: QuillanInit gives -5.

#include <trelbis/recog.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "recognition/tests/outside/fake_quillan_state.h"

#define FAKE_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

FakeQuillanState gState{};
int gImage = 0; // what a handle points at

} // namespace

FAKE_ENTRY FakeQuillanState* FakeQuillanStateOf() { return &gState; }

FAKE_ENTRY int32_t QuillanInit(void)
{
    ++gState.inits;
#ifdef FAKE_QUILLAN_INIT_FAILS
    return -5;
#else
    return 0;
#endif
}

FAKE_ENTRY void QuillanDone(void) { ++gState.dones; }

FAKE_ENTRY int32_t QuillanImageOpen(const char* path, void** handle, int32_t flags)
{
    ++gState.opens;
    gState.openFlags = flags;
    if (path && std::strcmp(path, "open-fails") == 0)
        return -21;
    *handle = &gImage;
    gState.openImage = true;
    std::strncpy(gState.path, path ? path : "", sizeof gState.path - 1);
    return 0;
}

FAKE_ENTRY int32_t QuillanImageClose(void* handle)
{
    if (handle == &gImage) {
        ++gState.closes;
        gState.openImage = false;
    }
    return 0;
}

FAKE_ENTRY int32_t QuillanRead(void* handle, tagQuillanReadParm* parm, tagBarResultList* list)
{
    ++gState.reads;
    gState.readWhileOpen = handle == &gImage && gState.openImage;
    gState.parm = *parm;
    if (std::strcmp(gState.path, "read-fails") == 0)
        return -22;
    if (std::strcmp(gState.path, "slow") == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    tagBarResultEntry& entry = list->entries[0];
    std::memcpy(entry.text, "Fake\0second", 12);
    entry.pieces[0] = entry.text;
    entry.pieces[1] = entry.text + 5;
    entry.pieceCount = 2;
    const int32_t rect[4] = {11, 22, 33, 44};
    std::memcpy(entry.rect, rect, sizeof rect);
    entry.code = parm->code;
    list->count = 1;
    return 0;
}

FAKE_ENTRY int32_t QuillanDestroy(void) { return 0; }

FAKE_ENTRY const char* QuillanGetErrorMsg(void) { return ""; }

#ifndef FAKE_QUILLAN_NO_ENTRY
FAKE_ENTRY int32_t QuillanSetResolutionFactor(float) { return 0; }
#endif

FAKE_ENTRY void QuillanRegisterSkarboTree(SkarboTreeNode* parent, SkarboServices* services)
{
    gState.treeParent = parent;
    gState.treeServices = services;
}
