#pragma once
// What the recognition tests share: parameter files written line by line,
// the console lines of a test, and a debug service table that records what
// the library asks of it.

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include <engine_testing/log_line.h>
#include <engine_testing/scratch_dir.h>
#include <trelbis/recog.h>

#include "tests/aztec_test_support.h"

namespace recog_testing {

using aztec_testing::ConsoleLines;

// Lines joined with CR LF, a CR LF after the last one too.
inline std::string CrLf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

inline void WriteText(const std::string& path, const std::string& text)
{
    engine_testing::writeBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// ISO 8859-1 bytes as UTF-8: each byte is the code point of its value.
inline std::string Latin1ToUtf8(const std::string& latin1)
{
    std::string utf8;
    for (const unsigned char c : latin1) {
        if (c < 0x80) {
            utf8 += char(c);
        } else {
            utf8 += char(0xC0 | c >> 6);
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

inline std::string ReadText(const std::string& path)
{
    const std::vector<unsigned char> bytes = engine_testing::readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// A parameter file with the values the library starts from, one data line
// a parameter line, as the format describes them.
inline std::vector<std::string> DefaultParameterLines()
{
    return {
        "[USER]",
        "u1 = 0.5",
        "u2 = 10.0 7.0 2 0.1",
        "u3 = 16 1",
        "u4 = 8 2",
        "u5 = 0.2 0.6 1.4 1.0",
        "u6 = 1 1",
        "u7 = 1",
        "u8 = 1",
        "u9 = 1",
        "u10 = 1",
        "[SYSTEM]",
        "s1 = 10",
        "s2 = 7 7 0.5 0.6 3.0",
        "s3 = 1.5 0.2 3",
        "s4 = 3.0 0.2 3 0.2",
        "s5 = 4 0.25 2",
        "s6 = 3 0.2 2",
        "s7 = 0.2 0.2 0.55",
        "s8 = 0.55",
        "s9 = 6.5 0.5 -0.2",
        "s10 = 0.15 3",
        "s11 = 1.3",
        "s12 = 0.25",
        "s13 = 4 3 6 1.2",
        "s14 = 0.25",
        "s15 = 7 0.2",
        "s16 = 0.75 0.4 1 1",
        "s17 = 1 2 2",
        "s18 = 1 1.2 0.05 0.15 1 0.95 0.8",
        "s19 = 10",
        "s20 = 1.2",
        "s21 = 10.0 4.0 10.0",
        "s22 = 2.0 2.0",
        "s23 = 1",
        "s24 = 1",
        "s25 = 1",
        "s26 = 1",
        "s27 = 0",
        "s28 = 1",
        "s29 = 1",
        "s30 = 0",
    };
}

// Index of the data line "<section letter><line> = ..." in DefaultParameterLines.
inline size_t LineIndex(char section, int line)
{
    return section == 'u' ? static_cast<size_t>(line) : static_cast<size_t>(11 + line);
}

// Every call the library makes of the services, in order.
struct Recorded {
    std::vector<std::string> calls;   // "log <text>", "rect l t r b colour thickness <title>", "wait <title>", "active <title>"
};

inline Recorded& Recording()
{
    static Recorded recorded;
    return recorded;
}

inline std::string Title(const SkarboTreeNode* node) { return node ? node->title : "(none)"; }

inline void RecordLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Recording().calls.push_back("log " + engine_testing::LogLine(format, args));
    va_end(args);
}

inline void RecordRect(const tagRect16* rect, int zero, uint32_t colour, int thickness, SkarboTreeNode* node)
{
    char text[160];
    std::snprintf(text, sizeof text, "rect %d %d %d %d %d %u %d ", rect->left, rect->top, rect->right, rect->bottom,
                  zero, colour, thickness);
    Recording().calls.push_back(text + Title(node));
}

inline void RecordWait(SkarboTreeNode* node) { Recording().calls.push_back("wait " + Title(node)); }

inline void RecordActive(SkarboTreeNode* node) { Recording().calls.push_back("active " + Title(node)); }

inline SkarboServices RecordingServices()
{
    SkarboServices services{};
    services.log = &RecordLog;
    services.drawRect = &RecordRect;
    services.wait = &RecordWait;
    services.nodeActive = &RecordActive;
    return services;
}

} // namespace recog_testing
