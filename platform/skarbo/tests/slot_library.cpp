// A library loaded by name that keeps a node of the handler's in a static
// slot given to the layer, as the bitmap library keeps its nodes.

#include "skarbo/skarbo.h"

namespace {

SkarboTreeNode* gSlot = nullptr;

} // namespace

// Gives the layer the slot, fills it with a new node under parent and
// returns the slot.
extern "C" __attribute__((visibility("default"))) SkarboTreeNode** SlotLibraryRegister(SkarboTreeNode* parent)
{
    SkarboClearOnHandlerChange(&gSlot);
    gSlot = SkarboAddNode("slot library", parent);
    return &gSlot;
}
