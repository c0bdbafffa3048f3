#pragma once
// The file-dialog filter texts of the two format tables.

#include <cstdint>

namespace nimbet {

// The room of the static filter text, its terminating zero included.
inline constexpr uint32_t kFilterTextRoom = 4096;
// The most formats a write filter lists.
inline constexpr uint32_t kMaxFilterFormats = 100;

// Lists the readable formats that carry every flag of the selector (with
// FD_READAVAIL required and FD_WRITEAVAIL not) as "name|patterns|" pieces in
// a static text; *text receives it. Returns the number listed.
int readFilter(const char** text, uint16_t selector);

// The same for the writable formats; *formats receives a static array of
// the listed formats' numbers.
int writeFilter(const char** text, const uint32_t** formats, uint16_t selector);

} // namespace nimbet
