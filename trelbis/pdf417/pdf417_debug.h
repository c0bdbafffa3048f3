#pragma once
// The PDF417 reader's debug node and its copy of the caller's services.

#include <support/bar_error_report.h>

#include <trelbis/recog.h>

struct Pdf417Debug {
    SkarboServices* services = nullptr;
    SkarboTreeNode node{};
    bool detailed = false; // the detailed debug output
};

Pdf417Debug& Pdf417DebugState();

// True when the node is to show nothing.
bool Pdf417DebugSkip();

// Where failures of the reader log their "Err=" line: the services' log
// whenever services are registered, whether the node shows or not.
BarLogLine Pdf417ErrorLog();

// One printf-style line in the node's log, when the node shows.
void Pdf417NodeLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
