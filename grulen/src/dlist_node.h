#pragma once
// A node of a DList: one per listed reference, never shared between lists.

#include "grulen/dlist.h"

struct DList::Node {
    Node* next = nullptr;
    Node* prev = nullptr;
    GrulenObject* obj = nullptr;
};

namespace grulen::detail {

// What a list answers for an element it does not have, so that a misuse
// already reported does not also read freed or missing memory.
GrulenObject& scratchObject();

} // namespace grulen::detail
