#pragma once
// The assertion report: a failed internal check is handed to one pluggable
// handler and then, in most cases, the caller goes on along its own failure
// path. The default handler writes the report to the console and continues;
// tests install a recording handler; a graphical program may install one
// that asks the user. No library opens a window of its own.

#include "grulen_export.h"

// What a handler answers, with the values of the classic message-box buttons.
enum GrulenAssertChoice : int {
    GRULEN_ASSERT_CANCEL = 2,   // end the program with GRULEN_ASSERT_EXIT_CODE
    GRULEN_ASSERT_CONTINUE = 6, // go on
    GRULEN_ASSERT_BREAK = 7,    // stop in an attached debugger, then go on
};

// An ended program must not look like a success.
inline constexpr int GRULEN_ASSERT_EXIT_CODE = 3;

// expression, file and line of the failed check; message is the full report
// text ready for a question box (" <expression> file <file>, line <line>\n
// Continue (Yes),Breakpoint(No) or Cancel?"), at most 511 characters.
typedef int (*GrulenAssertHandler)(const char* expression, const char* file, int line,
                                   const char* message);

// Reports a failed check through the installed handler and acts on its
// choice; returns the choice when the program goes on.
GRULEN_EXPORT int my_assert_fail(const char* expression, const char* file, int line);

// Installs the handler (NULL restores the default) and returns the one it
// replaces, so a test can put it back.
GRULEN_EXPORT GrulenAssertHandler grulenSetAssertHandler(GrulenAssertHandler handler);

// The default: one console text "Assertion failed: <expression> file <file>,
// line <line>", then continue.
GRULEN_EXPORT int grulenConsoleAssertHandler(const char* expression, const char* file, int line,
                                             const char* message);

#if defined(__FILE_NAME__)
#define GRULEN_FILE_NAME __FILE_NAME__
#else
#define GRULEN_FILE_NAME __FILE__
#endif

// Reports expr when it is false; evaluates to 1 when it held, else 0.
#define GRULEN_ASSERT(expr) ((expr) ? 1 : (my_assert_fail(#expr, GRULEN_FILE_NAME, __LINE__), 0))

// Reports a failure path under a fixed text, most often "0".
#define GRULEN_REPORT(text) my_assert_fail(text, GRULEN_FILE_NAME, __LINE__)
