#pragma once
// A reader's own node in the caller's debug tree, with its own copy of the
// services, and its result lines "<prefix> '<text>'" and "<prefix> failed".

#include <trelbis/recog.h>

class ReaderLog {
public:
    ReaderLog(const char* title, const char* prefix) : title_(title), prefix_(prefix) {}

    void Register(SkarboTreeNode* root, SkarboServices* services);

    // Each writes only while the node is active.
    void Read(const char* text);
    void Failed(const char* why = "");

private:
    bool Active();

    SkarboTreeNode node_{};
    SkarboServices* services_ = nullptr;
    const char* title_;
    const char* prefix_;
};
