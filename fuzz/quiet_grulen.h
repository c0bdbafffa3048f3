#pragma once
// The base library's assertion reports and console texts, dropped for the
// fuzz targets that reach it (each refused input would write a line).

#include <grulen/assert_report.h>
#include <grulen/console.h>

#include <string>

namespace fuzz {

inline void quietGrulen()
{
    static const bool done = [] {
        grulenSetAssertHandler([](const char*, const char*, int, const char*) { return int(GRULEN_ASSERT_CONTINUE); });
        grulenSetConsoleHandler([](const char* text) { return int(std::char_traits<char>::length(text)); });
        return true;
    }();
    (void)done;
}

} // namespace fuzz
