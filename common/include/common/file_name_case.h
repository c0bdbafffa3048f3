#pragma once
// Letter case of file names, independent of the locale. Exactly the letters
// of Windows-1251 fold: ASCII and the code page's Cyrillic letters. A name on
// disk may hold them as UTF-8 (made here) or as Windows-1251 bytes (copied
// from Windows as they were), so two names are read as UTF-8 text when both
// are valid UTF-8, else as Windows-1251 bytes. A character beyond the code
// page matches only itself. The path layer matches a missing path component
// by this rule, and the pack store its own names, so that both find the same
// file.
//
// The engine holds its names in Windows-1251, while a folder made on Windows
// and unpacked here spells them in UTF-8: a name that is not valid UTF-8 is
// read as Windows-1251 letters, and then also finds an entry that spells
// the same letters in UTF-8 (its other spelling), after any entry in its own.
// A name that is valid UTF-8 is taken as UTF-8 alone.

#include <optional>
#include <string>
#include <string_view>

#include "common_export.h"

namespace common {

// Two names, each folded to one unit per character: a code point of a UTF-8
// name, or a byte; `first` and `second` are read the same way.
struct FoldedNames {
    std::u32string first, second;
};

COMMON_EXPORT FoldedNames foldFileNames(std::string_view first, std::string_view second);

// Both names folded as letters, `first` read as Windows-1251 and `second` as
// UTF-8; false (and nothing folded) unless `first` is not valid UTF-8 and
// `second` is, the one pair that has another spelling.
COMMON_EXPORT bool foldOtherSpelling(std::string_view first, std::string_view second, FoldedNames& folded);

// In the same spelling, as foldFileNames reads them.
COMMON_EXPORT bool fileNamesEqualIgnoringCase(std::string_view a, std::string_view b);

// How an entry of a folder answers a name looked up there, the better first.
enum class NameMatch { SameSpelling, OtherSpelling, None };

// A name folded once, to be matched against every entry of a folder.
class COMMON_EXPORT FileNameKey {
public:
    explicit FileNameKey(std::string_view name);

    // The whole entry against the whole name.
    NameMatch match(std::string_view entry) const;
    // Whether `entry` may be a longer name that begins with this one, read
    // either way: so that a listing may keep only the entries that could
    // answer names that begin with it.
    bool mayBegin(std::string_view entry) const;

private:
    bool bytesEqual(std::string_view entry, bool whole) const;

    std::string bytes_;            // folded as Windows-1251 bytes
    std::u32string utf8Letters_;   // folded letters, where the name is valid UTF-8
    std::u32string cp1251Letters_; // folded letters, the name read as Windows-1251
    bool utf8_ = false;
};

// The entry that a name missing as written stands for, of a folder's
// entries offered one by one: one in the name's own spelling, else one in
// its other; the lowest in byte order of several alike, so that the answer
// never depends on the order of a listing.
class COMMON_EXPORT EntryForName {
public:
    explicit EntryForName(std::string_view name) : key_(name) {}

    void offer(std::string_view entry);
    // Nothing when no entry offered matches.
    std::optional<std::string> found() const;

private:
    FileNameKey key_;
    std::optional<std::string> best_[2]; // by NameMatch
};

} // namespace common
