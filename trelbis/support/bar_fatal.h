#pragma once
// The library's fatal stop, for states a recognizer cannot go on from.
//
// A fatal stop ends the operation, not the host: BarFatal keeps the code
// and the routine's name, writes "\nERR=<code> <name>" to the console and
// unwinds to the exported function that was called, which fails with its
// own failure result and leaves the code as the last error
// (BarRunGuarded). Every export that can reach BarFatal runs its work
// through BarRunGuarded.

#include "support/bar_error_report.h"

#include <utility>

// What a fatal stop carries up to the export.
struct BarFatalStop {
    int code;
};

// The last fatal stop: its code and the failing routine's name.
struct BarFatalRecord {
    int code;
    char name[100];
};
const BarFatalRecord& BarLastFatal();

[[noreturn]] void BarFatal(int code, const char* name);

// The same, after showing the text in a message box "ERROR".
[[noreturn]] void BarFatalBox(int code, const char* name);

// Shows "\n<text> <code>" in a message box "MESS"; the button pressed.
int BarMessage(int code, const char* text);

// Runs body() and returns its result; after a fatal stop inside it returns
// failed, with the stop's code as the last error code.
template <typename Body, typename Result>
Result BarRunGuarded(Body&& body, Result failed)
{
    try {
        return std::forward<Body>(body)();
    } catch (const BarFatalStop& stop) {
        BarSetErrorCode(stop.code);
        return failed;
    }
}
