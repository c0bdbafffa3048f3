#pragma once
// The PDF417 reader's debug node and its copy of the caller's services.

#include <trelbis/recog.h>

struct Pdf417Debug {
    SkarboServices* services = nullptr;
    SkarboTreeNode node{};
    bool detailed = false; // the detailed debug output
};

Pdf417Debug& Pdf417DebugState();

// True when the node is to show nothing.
bool Pdf417DebugSkip();
