/*
 * Keeps a fatal stop in one static record, prints it and throws BarFatalStop for BarRunGuarded to
 * catch at the export. BarFatalBox shows its box first and then takes the same way; BarMessage
 * records nothing and returns.
 */
#include "support/bar_fatal.h"

#include <baslo/baslo.h>

#include <cstdio>

namespace {

BarFatalRecord gFatal{};

constexpr const char* kFatalFormat = "\nERR=%d %s";

void Keep(int code, const char* name)
{
    gFatal.code = code;
    std::snprintf(gFatal.name, sizeof gFatal.name, "%s", name ? name : "");
}

} // namespace

const BarFatalRecord& BarLastFatal() { return gFatal; }

void BarFatal(int code, const char* name)
{
    Keep(code, name);
    // Prints the kept copy, so a null name comes out empty.
    basloConsole(kFatalFormat, code, gFatal.name);
    throw BarFatalStop{code};
}

void BarFatalBox(int code, const char* name)
{
    char text[160];
    std::snprintf(text, sizeof text, kFatalFormat, code, name ? name : "");
    basloMessageBox(text, "ERROR", BASLO_MB_ICONSTOP);
    BarFatal(code, name);
}

int BarMessage(int code, const char* text)
{
    char message[160];
    std::snprintf(message, sizeof message, "\n%s %d", text ? text : "", code);
    return basloMessageBox(message, "MESS", BASLO_MB_ICONSTOP);
}
