/*
 * Converts flag lists and logic words between a dependency file's text and bit masks. Each table
 * pairs a letter or word with its bit. ParseGroups and GroupsText use a letter table in opposite
 * directions, and the public functions on top of them choose the table and, for reading, the
 * longest group. More field letters are read than written, so loading and saving can lose bits.
 */
#include "gpd/gpd_flags.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "gpd/gpd_record.h"
#include "text/tokens.h"

namespace {

struct Letter {
    char letter;
    uint32_t bit;
};

// In the order the letters are written.
constexpr Letter kFieldLetters[] = {
    {'E', GPD_E}, {'W', GPD_W}, {'F', GPD_F}, {'M', GPD_M}, {'C', GPD_C}, {'Z', GPD_Z}, {'T', GPD_T}, {'H', GPD_H},
};
constexpr Letter kEventLetters[] = {{'A', GPD_A}, {'B', GPD_B}, {'D', GPD_D}, {'G', GPD_G}};
// Used for reading only. A, B, D and G are included because the loader also parses EvFlgs with
// ParseFieldFlags; FieldFlagsToText drops these four bits.
constexpr Letter kAllFieldLetters[] = {
    {'E', GPD_E}, {'W', GPD_W}, {'F', GPD_F}, {'M', GPD_M}, {'C', GPD_C}, {'Z', GPD_Z},
    {'T', GPD_T}, {'H', GPD_H}, {'A', GPD_A}, {'B', GPD_B}, {'D', GPD_D}, {'G', GPD_G},
};
constexpr Letter kDepsOnStdLetters[] = {{'A', 0x1}, {'L', 0x2}, {'F', 0x4}, {'E', 0x8}, {'V', 0x10}, {'R', 0x20}};

struct Word {
    const char* word;
    uint32_t bit;
};

constexpr Word kLogicWords[] = {
    {"Add", GPD_LOGIC_ADD},
    {"PaintStop", GPD_LOGIC_PAINT_STOP},
    {"IsCheck", GPD_LOGIC_CHECK},
    {"IsConvert", GPD_LOGIC_CONVERT},
    {"IsFilling", GPD_LOGIC_FILLING},
    {"OnSubmit", GPD_LOGIC_ON_SUBMIT},
    {"OnOpen", GPD_LOGIC_ON_OPEN},
};

int ParseGroups(std::string_view text, std::span<uint32_t> entries, std::span<const Letter> letters,
                std::size_t longestGroup)
{
    // One extra char per slot holds the NUL that ends the group. The buffer has one slot per
    // entry, which bounds the number of groups.
    const std::size_t width = longestGroup + 1;
    std::vector<char> slots(entries.size() * width);
    const int groups = mirsol::SplitToSlots(slots, width, text, ",");
    if (groups < 0)
        return 0;
    for (int i = 0; i < groups; ++i) {
        const std::string_view group(&slots[static_cast<std::size_t>(i) * width]);
        uint32_t bits = 0;
        for (const Letter& l : letters)
            if (group.find(l.letter) != std::string_view::npos)
                bits |= l.bit;
        // Replaces the entry's old bits; entries past the last group keep what they held.
        entries[static_cast<std::size_t>(i)] = bits;
    }
    return 1;
}

// Entries GPD_E | GPD_T and 0 with the field letters give "ET,N". N is in no letter table, so it
// reads back as 0.
std::string GroupsText(std::span<const uint32_t> entries, std::span<const Letter> letters)
{
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            text += ',';
        const std::size_t start = text.size();
        for (const Letter& l : letters)
            if (entries[i] & l.bit)
                text += l.letter;
        // An empty group would vanish on reading and shift every later one.
        if (text.size() == start)
            text += 'N';
    }
    return text;
}

} // namespace

int ParseFieldFlags(std::string_view text, std::span<uint32_t> entries)
{
    // A group spelling out all twelve letters is over the limit and fails the whole list.
    return ParseGroups(text, entries, kAllFieldLetters, 10);
}

int ParseEventFlags(std::string_view text, std::span<uint32_t> entries)
{
    return ParseGroups(text, entries, kEventLetters, 10);
}

int ParseDepsOnStd(std::string_view text, std::span<uint32_t> entries)
{
    return ParseGroups(text, entries, kDepsOnStdLetters, 9);
}

// Words match as case-sensitive substrings, so order and separators do not matter and unknown
// words are ignored.
uint32_t ParseLogic(std::string_view text)
{
    uint32_t logic = 0;
    for (const Word& w : kLogicWords)
        if (text.find(w.word) != std::string_view::npos)
            logic |= w.bit;
    return logic;
}

std::string FieldFlagsToText(std::span<const uint32_t> entries)
{
    return GroupsText(entries, kFieldLetters);
}

std::string EventFlagsToText(std::span<const uint32_t> entries)
{
    return GroupsText(entries, kEventLetters);
}

std::string DepsOnStdToText(std::span<const uint32_t> entries)
{
    return GroupsText(entries, kDepsOnStdLetters);
}

// Bits without a word are dropped: 0x411 gives "Add,IsCheck".
std::string LogicToText(uint32_t logic)
{
    std::string text;
    for (const Word& w : kLogicWords) {
        if (!(logic & w.bit))
            continue;
        if (!text.empty())
            text += ',';
        text += w.word;
    }
    return text;
}

// Also true for an empty list.
bool AllZero(std::span<const uint32_t> entries)
{
    return std::all_of(entries.begin(), entries.end(), [](uint32_t e) { return e == 0; });
}

bool AllBytesOne(std::span<const uint32_t> entries)
{
    return std::all_of(entries.begin(), entries.end(), [](uint32_t e) { return e == 0x01010101; });
}
