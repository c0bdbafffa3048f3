#pragma once
// The control side of the recording tracer DMelk.so that the tracer tests
// load: what it was asked and printed, and switches for its answers.

#include <cstdint>

extern "C" {
// Every call the library made, one a line ("GetExportData 2", "node
// LodrinVocs|title|", ...), and everything it printed, formatted.
using RecorderTextFunction = const char* (*)();
// Forgets both (Recorder_Clear), or everything and sets every answer back
// (Recorder_Reset).
using RecorderClearFunction = void (*)();
// Switches a node's output on.
using RecorderSwitchOnFunction = void (*)(const char* node);
// Refuses to hand out entry n (-1: none); refuses to start (init result 0).
using RecorderIntFunction = void (*)(int32_t value);
}
