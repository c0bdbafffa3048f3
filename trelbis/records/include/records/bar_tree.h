#pragma once
// The library's nodes in the caller's debug snapshot tree. Every module of
// the recognizers keeps its own nodes in static storage and its own copy of
// the caller's service table, and answers with these two routines whether
// a node is to show anything and how a node joins the tree.

#include <trelbis/recog.h>

#include <cstdarg>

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
// The tree the node was in before is never touched, since its owner may have
// freed it: a caller that moves the nodes under another parent drops them
// from the old tree itself, or drops the old tree.
void BarTreeAddNode(SkarboTreeNode* node, const char* title, SkarboTreeNode* parent);
