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

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common_export.h"

namespace common {

// How an entry of a folder answers a name looked up there, the better first:
// its very bytes, the same spelling in another letter case, the other
// spelling. Every road that looks a name up takes the best answer there is.
enum class NameMatch { AsWritten, SameSpelling, OtherSpelling, None };

// Two names, each read as one unit per character: a code point where both
// are valid UTF-8, else a byte.
struct NameUnits {
    std::u32string first, second;
};

// How `entry` answers `name` for a matcher of the caller's own (a pattern's
// wildcards): `equal` is asked of the two names read as they are, then
// folded in the same spelling, then `name` read as Windows-1251 letters and
// `entry` as UTF-8 (only where `name` is not valid UTF-8 and `entry` is),
// and the first reading it takes ranks the match.
COMMON_EXPORT NameMatch rankFileName(std::string_view name, std::string_view entry,
                                     const std::function<bool(const NameUnits&)>& equal);

// In the same spelling, but for letter case.
COMMON_EXPORT bool fileNamesEqualIgnoringCase(std::string_view a, std::string_view b);

// The one name that every spelling and letter case of `name` gives: its
// letters, read as UTF-8 where it is valid UTF-8 and else as Windows-1251,
// folded as above, spelled in UTF-8 ("Отчёт" in Windows-1251 and "ОТЧЁТ" in
// UTF-8 both give "отчёт").
COMMON_EXPORT std::string foldedFileName(std::string_view name);

// A name folded once, to be matched against every entry of a folder.
class COMMON_EXPORT FileNameKey {
public:
    explicit FileNameKey(std::string_view name);

    // The whole entry against the whole name, as rankFileName ranks it.
    NameMatch match(std::string_view entry) const;
    // Whether `entry` may be a longer name that begins with this one, read
    // either way: so that a listing may keep only the entries that could
    // answer names that begin with it.
    bool mayBegin(std::string_view entry) const;

private:
    bool bytesEqual(std::string_view entry, bool whole) const;

    std::string name_;
    std::string bytes_;            // folded as Windows-1251 bytes
    std::u32string utf8Letters_;   // folded letters, where the name is valid UTF-8
    std::u32string cp1251Letters_; // folded letters, the name read as Windows-1251
    bool utf8_ = false;
};

// Of entries offered one by one, each with how it answers a name, the one
// that answers best; the lowest in byte order of several alike, so that the
// answer never depends on the order of a listing.
class COMMON_EXPORT BestEntry {
public:
    void offer(NameMatch match, std::string_view entry);
    // Nothing when no entry offered matches.
    const std::optional<std::string>& found() const { return entry_; }
    NameMatch match() const { return match_; }

private:
    NameMatch match_ = NameMatch::None;
    std::optional<std::string> entry_;
};

// The entry that a name stands for, of a folder's entries offered one by
// one: the name's own bytes, else one in its own spelling, else one in its
// other (BestEntry).
class COMMON_EXPORT EntryForName {
public:
    explicit EntryForName(std::string_view name) : key_(name) {}

    void offer(std::string_view entry) { best_.offer(key_.match(entry), entry); }
    const std::optional<std::string>& found() const { return best_.found(); }

private:
    FileNameKey key_;
    BestEntry best_;
};

} // namespace common
