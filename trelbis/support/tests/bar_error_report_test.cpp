/*
 * Checks the three ways to record an error, which differ in how much they touch. A full report
 * writes a console line, replaces the kept text, sets the code and calls the logger; a code report
 * leaves the text; setting the code leaves everything else. Code and text outlive the call, so
 * each check builds on the state left before it.
 */
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine_testing/log_line.h>
#include <trelbis/bar_error.h>

#include "support/bar_error_report.h"
#include "tests/aztec_test_support.h"

namespace {

// Shared by the whole program, because the log callback has no context argument; a test clears it
// before use.
std::vector<std::string> gLog;

void KeepLogLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    gLog.push_back(engine_testing::LogLine(format, args));
    va_end(args);
}

TEST(BarError, AReportWritesTheLineTheTextTheCodeAndTheLog)
{
    aztec_testing::ConsoleLines console;
    gLog.clear();
    BarReportError("pdf417", 120, -3, "ReadRows", "no memory", &KeepLogLine);
    EXPECT_EQ(console.lines(), std::vector<std::string>{"*** File pdf417, line 120"});
    EXPECT_STREQ(BarErrorText(), "ReadRows no memory");
    EXPECT_EQ(BAR_GetErrorCode(), -3);
    EXPECT_EQ(gLog, std::vector<std::string>{"Err=ReadRows no memory"});

    // Without a message: the line and the code, the text stays.
    BarReportCode("aztec", 7, 5);
    EXPECT_EQ(console.lines().back(), "*** File aztec, line 7");
    EXPECT_EQ(BAR_GetErrorCode(), 5);
    EXPECT_STREQ(BarErrorText(), "ReadRows no memory");

    // The code alone writes nothing.
    BarSetErrorCode(-6);
    EXPECT_EQ(BAR_GetErrorCode(), -6);
    EXPECT_EQ(console.lines().size(), 2u);
    EXPECT_EQ(gLog.size(), 1u);
}

TEST(BarError, TheCodeIsSixteenBitsAndTheTextIsCutTo255Characters)
{
    aztec_testing::ConsoleLines console;
    BarSetErrorCode(0x12345);
    // Only the low 16 bits stay, read as signed: 0x12345 becomes 0x2345, and -40000 becomes 65536
    // - 40000 = 25536.
    EXPECT_EQ(BAR_GetErrorCode(), 0x2345);
    BarSetErrorCode(-40000);
    EXPECT_EQ(BAR_GetErrorCode(), static_cast<int16_t>(-40000));

    const std::string reason(400, 'r');
    BarReportError("dib2imgaccess", 1, 1, "Routine", reason.c_str());
    // "Routine " takes 8 of the 255 characters, so 247 of the 400 letters remain.
    EXPECT_EQ(std::string(BarErrorText()), ("Routine " + reason).substr(0, kBarErrorTextSize - 1));
}

} // namespace
