#pragma once
// The debug line the library's small containers and views write when they
// fail: "\n*** file: <header>; line: <line>;" through the debug tree's
// logger, which skips it unless a debugging front end is installed.

// Header names and lines of the failures, as the library has always logged
// them.
inline constexpr const char* kViewHeader = "hh\\bmpx.h";
inline constexpr int kViewAttachLine = 45;
inline constexpr int kBitViewAttachLine = 127;
inline constexpr const char* kStackHeader = "hh\\stack.h";
inline constexpr int kStackPushLine = 131;

void LogFailure(const char* header, int line);
