#pragma once
// The letter forms of a dependency record's flag lists: one group of
// letters per entry, groups separated by ",", "N" for an entry with none.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The groups of `text` into consecutive entries of `entries` (entry i gets
// the bits of the letters in group i; other characters count for nothing;
// empty groups are skipped). 1, or 0 with `entries` untouched for a group
// longer than its limit or more groups than entries.
int ParseFieldFlags(std::string_view text, std::span<uint32_t> entries); // all twelve letters, 10 per group
int ParseEventFlags(std::string_view text, std::span<uint32_t> entries); // A B D G, 10 per group
int ParseDepsOnStd(std::string_view text, std::span<uint32_t> entries);  // A L F E V R, 9 per group
// The bits of the Logic words that occur anywhere in `text`.
uint32_t ParseLogic(std::string_view text);

// The letters of each entry that the file writes: E W F M C Z T H for field
// flags, A B D G for event flags, A L F E V R for DepsOnStd. An entry with
// none of them is written "N", so that every entry keeps its own group.
std::string FieldFlagsToText(std::span<const uint32_t> entries);
std::string EventFlagsToText(std::span<const uint32_t> entries);
std::string DepsOnStdToText(std::span<const uint32_t> entries);
// The Logic words of the set bits, in the table's order, joined by ",".
std::string LogicToText(uint32_t logic);

// The bits each written form keeps.
inline constexpr uint32_t kWrittenFieldFlags = 0x80013033;
inline constexpr uint32_t kWrittenEventFlags = 0xF00;
inline constexpr uint32_t kWrittenDepsOnStd = 0x3F;
inline constexpr uint32_t kWrittenLogic = 0x373;

// True when the entries are all 0.
bool AllZero(std::span<const uint32_t> entries);
// True when every byte of the entries is 1 (each entry 0x01010101).
bool AllBytesOne(std::span<const uint32_t> entries);
