#include "records/bar_tree.h"

#include <cstdio>
#include <cstring>

namespace {

void Unlink(SkarboTreeNode* node)
{
    if (!node->parent)
        return;
    if (node->previous)
        node->previous->next = node->next;
    else if (node->parent->firstChild == node)
        node->parent->firstChild = node->next;
    if (node->next)
        node->next->previous = node->previous;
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
    Unlink(node);
    std::memset(node, 0, sizeof *node);
    node->parent = parent;
    if (title)
        std::strncpy(node->title, title, sizeof node->title - 1);
    if (!parent)
        return;
    if (!parent->firstChild) {
        parent->firstChild = node;
        return;
    }
    SkarboTreeNode* last = parent->firstChild;
    while (last->next && last->next != node)
        last = last->next;
    last->next = node;
    node->previous = last;
}
