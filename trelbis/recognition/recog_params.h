#pragma once
// The recognizers' tunable parameters, read from "struct.ini" beside the
// library: a section [USER] of ten lines and a section [SYSTEM] of thirty,
// each line "name = values", the name ignored and the values positional,
// blank-separated 32-bit reals or 16-bit integers. An optional section
// [LIMITS] holds "PageTimeLimitMs = n", the recognition time of one page.
//
// Lines end with CR LF. Empty lines and lines that begin with ';', a blank
// or a tab may stand anywhere. A plain line always takes its one value (0
// when nothing follows the '='); an optional line with nothing after its
// '=' keeps its defaults, and otherwise must give every value.
//
// Numbers are read the same whatever the locale: decimal, with a point,
// std::from_chars rules and an optional leading '+'. Text that is not a
// number is 0. A 16-bit integer takes the integer prefix ("2.9" is 2). A
// value that no later integer conversion could take makes its line
// malformed: a non-finite one, an integer out of 16 bits, a real beyond
// +-1e6.

#include <cstdint>

enum class BarSection { User, System };

inline constexpr int kBarUserLines = 10;
inline constexpr int kBarSystemLines = 30;
inline constexpr int kBarLineValues = 7;   // the most values a line holds

// The page time limit: 0 (no limit) or kBarShortestLimitMs to kBarLongestLimitMs.
inline constexpr int32_t kBarShortestLimitMs = 10;
inline constexpr int32_t kBarLongestLimitMs = 600000;

// Every value is kept as a float; a 16-bit integer is exact in one.
struct BarRecogParams {
    float user[kBarUserLines][kBarLineValues];
    float system[kBarSystemLines][kBarLineValues];
    float clusterMultipliers[2]; // 2.5 and 2.0, of the fragment clustering; not in the file
    float unreadReal;            // 0.3; nothing reads it
    int16_t unreadFlags[4];      // 1 each; nothing reads them
    int16_t userLine2Copy;       // [USER] line 2 value 3, copied when that line is read
    int32_t pageTimeLimitMs;     // [LIMITS]; 0: none
};

const BarRecogParams& BarParams();

// Value `value` (from 1) of line `line` (from 1) of a section.
float BarParamReal(BarSection section, int line, int value);
int16_t BarParamInt(BarSection section, int line, int value);

// How a line is laid out: one letter a value, 'f' a real and 'i' a 16-bit
// integer, and whether it is a plain line.
struct BarParamLine {
    const char* types;
    bool plain;
};
const BarParamLine& BarParamLayout(BarSection section, int line);

// The name of the parameter file, "struct.ini" in the library's folder.
inline constexpr const char* kBarParamFile = "struct.ini";

// Reads the parameters from path (nullptr: the file beside the library),
// every value starting from its default. 1 on success, also when the file
// cannot be opened (the defaults stand); -7 when "[USER]" or "[SYSTEM]" is
// missing; -8 when a line is missing (end of file, a line of more than 248
// characters, a section header where a data line is due) or malformed, or
// when an optional line ends before its last value (a fatal stop 11
// "init_par": its console line is written); -3 when no memory comes. On
// failure the values read so far stay and the rest keep their defaults.
//
// Then, unless flag is set, an [USER] line 6 value of 0 turns off its
// side: value 1 sets [USER] line 3 value 2 to 100 and [SYSTEM] line 5
// values 1 and 3 to 0; value 2 does the same to [USER] line 4 and [SYSTEM]
// line 6. Whatever the flag, [SYSTEM] line 29 at 0 sets lines 24 and 28 to 0.
int init_par(const char* path, int flag);
