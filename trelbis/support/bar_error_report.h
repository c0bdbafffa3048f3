#pragma once
// The library's error report. Every module that fails writes the engine's
// soft-assertion line with its own source name and line, then sets the
// last-error text and code; a module hooked into a debug tree also logs the
// text there. Callers report their own failure in turn, so the outermost
// code is the one that stays.

#include <cstdint>

// Slot 0 of a module's debug services: writes one log line.
using BarLogLine = void (*)(const char* format, ...);

// The last-error text holds this many bytes, its terminator included.
inline constexpr int kBarErrorTextSize = 256;

// A failure with a message: the console line "*** File <module>, line
// <line>", the text "<routine> <reason>" (cut to fit), the code, and
// "Err=<text>" through log when the module has one.
void BarReportError(const char* module, int line, int code, const char* routine, const char* reason,
                    BarLogLine log = nullptr);

// A failure without a message: the console line and the code.
void BarReportCode(const char* module, int line, int code);

// The code alone, for failures that write no console line.
void BarSetErrorCode(int code);

int16_t BarErrorCode();
const char* BarErrorText();

#define BAR_REPORT_ERROR(module, code, routine, reason, log) \
    BarReportError(module, __LINE__, code, routine, reason, log)
