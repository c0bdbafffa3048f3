#pragma once
// The outside debug tracer, "DMelk.so", loaded by name when the standard
// vocabulary set is opened. It offers a tree of named output nodes that can
// be switched on and off, and a console. The library reaches it only through
// the hooks below: each one checks its entry of the tracer's table and, when
// the tracer or the entry is missing, does nothing and gives its fixed
// default, so the library works the same without a tracer.

#include <cstdarg>
#include <cstdint>

// Loads the tracer with the usual library search (never from the current
// folder), fetches its entries and starts it with (word, value): the
// tracer's result, 0 when it is missing, incomplete or refuses to start.
int32_t LDMelk_Init(uint16_t word, uint32_t value);

// Ends and unloads the tracer; every hook does nothing afterwards. The
// tracer's result, 0 when it had no end entry.
int32_t LDMelk_Done();

// Registers the output node `name` under `parent` (null: at the root).
// The tracer's result, 1 without a tracer.
int32_t LDMelk_RegisterNode(const char* name, const char* title, const char* parent);

// Non-zero when the node's output is switched off; without a tracer every
// node is off.
int32_t LDMelk_IsNodeOff(const char* name);

// printf-style output to the tracer's console: its result, 0 without one.
int32_t LDMelk_Print(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
int32_t LDMelk_VPrint(const char* format, va_list args);

// LDMelk_Print, then a line end.
int32_t LDMelk_PrintLine(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// When the tracer is enabled: with start 0 prints "<text> : <local date and
// time>", else "<text> : <n> msec." with the milliseconds since `start`
// (a reading this call gave). Returns the clock reading in milliseconds,
// 0 when nothing was printed. A null text stands for "Time stamp".
int32_t LDMelk_TimeStamp(const char* text, int32_t start);

// Snapshots of the tracer's state: its result, 0 without one.
int32_t LDMelk_CreateSnap();
int32_t LDMelk_DestroySnap();

// The tracer's entry table: entries 0 to 73 without 6, fetched through its
// "DMelk_GetExportData" (number, address of the entry) in this order.
inline constexpr int kDMelkEntryCount = 74;
inline constexpr int kDMelkFetchOrder[] = {
    2,  0,  1,  3,  4,  5,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 25, 26,
    27, 29, 28, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51,
    52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 23};
static_assert(sizeof(kDMelkFetchOrder) / sizeof(kDMelkFetchOrder[0]) == kDMelkEntryCount - 1);

// The entries that have a hook here, and what their hooks give without them.
// The tracer's other entries are fetched and held in their slots but have no
// caller in the library, so they get no hook. Entry 64 served the run time's
// debug-heap allocation hook, which this platform lacks: it is fetched and
// never called.
enum DMelkEntry : int {
    DMELK_CREATE_SNAP = 0,  // () -> int32, 0 when absent
    DMELK_DESTROY_SNAP = 1, // () -> int32, 0 when absent
    DMELK_PRINT = 2,        // (format, va_list) -> int32, 0 when absent
    DMELK_ENABLED = 4,      // () -> int32, 0 when absent
    DMELK_CREATE_NODE = 7,  // (void** node, title, int32), no result
    DMELK_START = 11,       // (name, int32) -> int32, 0 when absent
    DMELK_NODE_HELP = 52,   // (void* node, help text, int32), no result
    DMELK_ALLOC = 64,       // never called here
    DMELK_REGISTER_NODE = 72, // (name, title, parent) -> int32, 1 when absent
    DMELK_NODE_OFF = 73,    // (name) -> int32, 1 when absent
};
