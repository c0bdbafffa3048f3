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
    int16_t userLine2Copy;       // kBoxMediansSmallest, copied when its line is read
    int32_t pageTimeLimitMs;     // [LIMITS]; 0: none
};

const BarRecogParams& BarParams();

// A value's place in the file: its section, its line and its place on the
// line, both counted from 1.
struct BarParam {
    BarSection section;
    int line;
    int value;
};

// The values the library reads or sets, named once. A name begins with the
// name its line has in struct.ini and goes on with what the value is for,
// or with the value's place where the file gives it no use.
namespace bar_param {
// [USER]
inline constexpr BarParam kBoxMediansSmallest{BarSection::User, 2, 3};           // smallest box size the size medians count
inline constexpr BarParam kSideAUser2{BarSection::User, 3, 2};                   // 100 when side A is off
inline constexpr BarParam kSideBUser2{BarSection::User, 4, 2};                   // 100 when side B is off
inline constexpr BarParam kSidesA{BarSection::User, 6, 1};                       // side A on; 0 turns it off
inline constexpr BarParam kSidesB{BarSection::User, 6, 2};                       // side B on; 0 turns it off
// [SYSTEM]
inline constexpr BarParam kColumnLinkWeight{BarSection::System, 1, 1};           // of the top and bottom offset
inline constexpr BarParam kLinkScalesThreshold{BarSection::System, 3, 1};        // link threshold by the box size medians
inline constexpr BarParam kLinkScalesRowSlack{BarSection::System, 3, 3};         // overlap slack of the row links
inline constexpr BarParam kSideASystem1{BarSection::System, 5, 1};               // 0 when side A is off
inline constexpr BarParam kSideASystem3{BarSection::System, 5, 3};               // 0 when side A is off
inline constexpr BarParam kSideBSystem1{BarSection::System, 6, 1};               // 0 when side B is off
inline constexpr BarParam kSideBSystem3{BarSection::System, 6, 3};               // 0 when side B is off
inline constexpr BarParam kBandStatisticsShare{BarSection::System, 16, 1};       // common band share
inline constexpr BarParam kBandStatisticsColumnLinks{BarSection::System, 16, 3}; // statistics mode, column links
inline constexpr BarParam kBandStatisticsOtherLinks{BarSection::System, 16, 4};  // statistics mode, other links
inline constexpr BarParam kBoxLinkScalesX{BarSection::System, 22, 1};            // horizontal overlap scale
inline constexpr BarParam kBoxLinkScalesY{BarSection::System, 22, 2};            // vertical overlap scale
inline constexpr BarParam kSwitchedByCFirst{BarSection::System, 24, 1};          // 0 when switch C is off
inline constexpr BarParam kSwitchedByCSecond{BarSection::System, 28, 1};         // 0 when switch C is off
inline constexpr BarParam kSwitchC{BarSection::System, 29, 1};                   // switch C on; 0 turns it off
} // namespace bar_param

// The value at a place; 0 for a place outside the file's lines.
float BarParamReal(BarParam param);
int16_t BarParamInt(BarParam param);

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
// Then, unless flag is set, kSidesA or kSidesB at 0 turns off its side: the
// side's [USER] value 2 becomes 100 and its [SYSTEM] values 1 and 3 become
// 0. Whatever the flag, kSwitchC at 0 sets the two values it switches to 0.
int init_par(const char* path, int flag);
