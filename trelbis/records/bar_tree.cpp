#include "records/bar_tree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Far more children than a debug tree gives one node: a chain that runs on
// past it loops.
constexpr int kMaxChildren = 1 << 16;

// Where a node stands among a parent's children.
struct Place {
    SkarboTreeNode* previous = nullptr; // the child before the node, or the last child
    bool found = false; // the node is one of them already
    bool ended = false; // the chain's end was reached
};

// Walks the parent's own chain only. The node's old links are never
// followed: the tree they lead into may have been freed by the caller.
Place FindPlace(const SkarboTreeNode* parent, const SkarboTreeNode* node)
{
    Place place;
    SkarboTreeNode* child = parent->firstChild;
    for (int i = 0; i < kMaxChildren; ++i) {
        if (!child || child == node) {
            place.found = child != nullptr;
            place.ended = true;
            return place;
        }
        place.previous = child;
        child = child->next;
    }
    return place;
}

} // namespace

bool BarTreeSkip(const SkarboServices* services, SkarboTreeNode* node)
{
    if (!services || !node || node->off || !(node->state & SKARBO_OUTPUT_BITS))
        return true;
    if (node->threshold && node->count < node->threshold)
        return true;
    if (services->nodeActive)
        services->nodeActive(node);
    return false;
}

void BarTreeLog(const SkarboServices* services, SkarboTreeNode* node, const char* format, va_list args)
{
    if (BarTreeSkip(services, node) || !services->log)
        return;
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    services->log("%s", line);
}

void BarTreeAddNode(SkarboTreeNode* node, const char* title, SkarboTreeNode* parent)
{
    if (!node)
        return;
    const Place place = parent ? FindPlace(parent, node) : Place{};
    SkarboTreeNode* const next = place.found ? node->next : nullptr;
    *node = SkarboTreeNode{};
    node->parent = parent;
    if (title)
        std::strncpy(node->title, title, sizeof node->title - 1);
    if (!place.ended)
        return; // no parent, or a chain with no end: nothing to link into
    node->previous = place.previous;
    node->next = next;
    if (place.found)
        return; // linked already, between the same neighbours
    if (place.previous)
        place.previous->next = node;
    else
        parent->firstChild = node;
}

bool BarTreePlaces::Holds(const SkarboTreeNode* node) const
{
    return node == first_ || (made_ && std::find(made_->begin(), made_->end(), node) != made_->end());
}

SkarboTreeNode* BarTreePlaces::AmongChildren(const SkarboTreeNode* parent) const
{
    SkarboTreeNode* child = parent->firstChild;
    for (int i = 0; i < kMaxChildren && child; ++i, child = child->next)
        if (Holds(child))
            return child;
    return nullptr;
}

// A node without a parent is in no chain: registered under none, or never.
SkarboTreeNode* BarTreePlaces::InNoTree() const
{
    if (!first_->parent)
        return first_;
    if (made_)
        for (SkarboTreeNode* node : *made_)
            if (!node->parent)
                return node;
    return nullptr;
}

SkarboTreeNode* BarTreePlaces::Under(SkarboTreeNode* parent, const char* title)
{
    SkarboTreeNode* node = parent ? AmongChildren(parent) : nullptr;
    if (!node)
        node = InNoTree();
    if (!node) {
        if (!made_)
            made_ = new std::vector<SkarboTreeNode*>;
        node = made_->emplace_back(new SkarboTreeNode{});
    }
    if (node != inUse_)
        inUse_->firstChild = nullptr;
    BarTreeAddNode(node, title, parent);
    inUse_ = node;
    return node;
}
