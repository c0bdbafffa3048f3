#pragma once
// The library's nodes in the caller's debug snapshot tree. Every module of
// the recognizers keeps its own nodes in static storage and its own copy of
// the caller's service table, and answers with these two routines whether
// a node is to show anything and how a node joins the tree.

#include <trelbis/recog.h>

#include <cstdarg>
#include <vector>

// True when nothing is to be shown on node: no service table, no node, the
// node switched off, none of its state bits SKARBO_OUTPUT_BITS set, or its
// running count still below a non-zero threshold. Otherwise tells the
// services that the node is active (slot 17) and gives false.
bool BarTreeSkip(const SkarboServices* services, SkarboTreeNode* node);

// The line format makes from args (at most 511 characters) in the services'
// log, unless BarTreeSkip says node shows nothing or there is no log.
void BarTreeLog(const SkarboServices* services, SkarboTreeNode* node, const char* format, va_list args);

// Clears node, titles it (at most 63 characters) and makes it a child of
// parent (none: a root of its own): a node already among parent's children
// keeps its place, so registering twice links it once; any other goes last.
// It never follows the node's old links, and unlinks it from no chain: for
// a node of the library's own tree. One that hangs in a caller's tree is
// placed through BarTreePlaces.
void BarTreeAddNode(SkarboTreeNode* node, const char* title, SkarboTreeNode* parent);

// A library's node in trees its callers own, registered under one parent
// after another. Taking the node out of the chain it is in writes into its
// neighbours and its parent, which the caller may have freed by then, and
// the library cannot tell a freed tree from a live one; putting it elsewhere
// without taking it out cuts a live tree at it. So a node stays in the chain
// it was put in, and each parent gets a node of its own: every tree, live or
// freed, keeps its chains, and each node hangs under one parent. Nodes are
// made as parents come and are never freed, since the trees may hold them
// until the process ends.
class BarTreePlaces {
public:
    // first: the library's static node, the one in use until a parent is
    // given.
    constexpr explicit BarTreePlaces(SkarboTreeNode* first) : first_(first), inUse_(first) {}

    // Puts the node in use under parent, cleared and titled as
    // BarTreeAddNode leaves it: the one of these nodes that stands among
    // parent's children already, in its place, or else one in no tree, or
    // a new one, last. With no parent, one in no tree. The node in use
    // before keeps its place and loses its children, which are the
    // library's and follow it. The node now in use.
    SkarboTreeNode* Under(SkarboTreeNode* parent, const char* title);

    SkarboTreeNode* InUse() const { return inUse_; }

private:
    bool Holds(const SkarboTreeNode* node) const;
    SkarboTreeNode* AmongChildren(const SkarboTreeNode* parent) const;
    SkarboTreeNode* InNoTree() const;

    SkarboTreeNode* first_;
    // Made once a second node is needed, which is only after a parent was
    // given and the library was kept mapped for it, and never freed.
    std::vector<SkarboTreeNode*>* made_ = nullptr;
    SkarboTreeNode* inUse_;
};
