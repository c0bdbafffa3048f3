#pragma once
// A handler that keeps a transcript of every call, for tests: nodes are made
// and owned by the handler, log lines and drawings are kept in order, and
// the user's point is whatever the test sets.

#include <deque>
#include <string>
#include <vector>

#include "skarbo/skarbo.h"

class RecordingSkarbo : public SkarboHandler {
public:
    struct Line {
        POINT from;
        POINT to;
        COLORREF colour;
        SkarboTreeNode* node;
    };

    // Installed for the handler's lifetime.
    RecordingSkarbo() { previous_ = SkarboSetHandler(this); }
    ~RecordingSkarbo() override { SkarboSetHandler(previous_); }
    RecordingSkarbo(const RecordingSkarbo&) = delete;
    RecordingSkarbo& operator=(const RecordingSkarbo&) = delete;

    SkarboTreeNode* AddNode(const char* name, SkarboTreeNode* parent) override
    {
        SkarboTreeNode& node = nodes.emplace_back();
        names.emplace_back(name);
        node.parent = parent;
        return &node;
    }
    void Log(const char* line) override { log.emplace_back(line); }
    bool Skip(SkarboTreeNode* node) override { return node->off != 0; }
    void DrawLine(POINT from, POINT to, int, COLORREF colour, int, SkarboTreeNode* node, const char*,
                  const LOGFONTA*, int) override
    {
        lines.push_back({from, to, colour, node});
    }
    POINT GetUserPoint() override { return userPoint; }
    int WaitUserInput(SkarboTreeNode*) override { return ++waits; }

    std::deque<SkarboTreeNode> nodes; // a deque: node addresses stay put
    std::vector<std::string> names; // the name each node was made with, in order
    std::vector<std::string> log;
    std::vector<Line> lines;
    POINT userPoint{-1, -1};
    int waits = 0;

private:
    SkarboHandler* previous_ = nullptr;
};
