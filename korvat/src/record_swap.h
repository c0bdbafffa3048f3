#pragma once
// Which fields of each form-file record are converted when a file of the
// other byte order is read. Each table lists runs of equally wide numbers by
// their offset in the record; every other byte is taken as stored (character
// fields, and also some numeric fields that the format leaves alone).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <korvat/form_info.h>

namespace korvat {

struct SwapRun {
    uint16_t offset; // of the first number, in bytes from the record's start
    uint8_t width;   // 2 or 4
    uint8_t count;   // numbers back to back
};

template <std::size_t... N>
constexpr std::array<SwapRun, (N + ...)> JoinRuns(const std::array<SwapRun, N>&... parts)
{
    std::array<SwapRun, (N + ...)> out{};
    std::size_t next = 0;
    ((std::copy(parts.begin(), parts.end(), out.begin() + next), next += parts.size()), ...);
    return out;
}

// A record's table placed inside an enclosing record at `base`.
template <std::size_t N>
constexpr std::array<SwapRun, N> PlaceRuns(std::array<SwapRun, N> runs, uint16_t base)
{
    for (SwapRun& run : runs)
        run.offset = static_cast<uint16_t>(run.offset + base);
    return runs;
}

// Runs must rise, must not overlap and must lie inside the record.
template <std::size_t N>
constexpr bool RunsAreSound(const std::array<SwapRun, N>& runs, std::size_t recordSize)
{
    std::size_t end = 0;
    for (const SwapRun& run : runs) {
        if ((run.width != 2 && run.width != 4) || run.count == 0 || run.offset < end)
            return false;
        end = run.offset + std::size_t{run.width} * run.count;
    }
    return end <= recordSize;
}

inline constexpr std::array<SwapRun, 8> kAtomSwap{{
    {0, 4, 1},   // tp
    {20, 4, 1},  // st
    {24, 2, 4},  // rect
    {32, 4, 4},  // colours, __hnd, zones
    {48, 2, 16}, // rstr
    {80, 2, 8},  // recognition and filling rectangles
    {112, 2, 4}, // filling rectangle copy
    {120, 4, 1}, // value quality
}};

inline constexpr std::array<SwapRun, 2> kTextStyleSwap{{{0, 4, 1}, {36, 4, 1}}};

// The part shared by text fields and marks, offsets from its start at 156.
inline constexpr std::array<SwapRun, 2> kFieldPartSwap{{{32, 4, 1}, {68, 2, 4}}};

inline constexpr auto kLineSwap = JoinRuns(kAtomSwap, std::array<SwapRun, 1>{{{156, 4, 8}}});

inline constexpr auto kLabelSwap =
    JoinRuns(kAtomSwap, std::array<SwapRun, 1>{{{156, 4, 1}}}, PlaceRuns(kTextStyleSwap, 160));

inline constexpr auto kTextSwap = JoinRuns(kAtomSwap, PlaceRuns(kFieldPartSwap, 156),
    std::array<SwapRun, 1>{{{328, 4, 2}}}, PlaceRuns(kTextStyleSwap, 720),
    std::array<SwapRun, 5>{{
        {760, 2, 4},  // line and character limits
        {768, 2, 64}, // cell offsets
        {916, 2, 1},  // subtype
        {918, 4, 1},  // user type
        {948, 4, 1},  // database field type
    }});

inline constexpr auto kMarkSwap = JoinRuns(kAtomSwap, PlaceRuns(kFieldPartSwap, 156),
    std::array<SwapRun, 3>{{
        {329, 4, 1},
        {365, 2, 10}, // two rectangles and a point
        {397, 2, 1},
    }});

inline constexpr auto kPictSwap = kAtomSwap;
inline constexpr std::array<SwapRun, 1> kLinkSwap{{{48, 4, 1}}};
inline constexpr std::array<SwapRun, 4> kBlockSwap{{{32, 4, 3}, {108, 4, 1}, {112, 2, 1}, {178, 4, 1}}};
inline constexpr std::array<SwapRun, 2> kRplSwap{{{16, 4, 1}, {84, 2, 2}}};
inline constexpr std::array<SwapRun, 1> kFontSwap{{{16, 2, 5}}};
inline constexpr std::array<SwapRun, 1> kDbFieldSwap{{{32, 4, 3}}};
inline constexpr std::array<SwapRun, 1> kHAtomSwap{{{0, 4, 2}}};
inline constexpr std::array<SwapRun, 1> kMaskWordSwap{{{0, 2, 1}}};
inline constexpr std::array<SwapRun, 3> kTotalsSwap{{{0, 2, 5}, {26, 2, 4}, {34, 4, 2}}};

inline constexpr auto kDefaultsSwap = JoinRuns(kAtomSwap, PlaceRuns(kLineSwap, 156),
    PlaceRuns(kLabelSwap, 344), PlaceRuns(kTextSwap, 576), PlaceRuns(kMarkSwap, 1588),
    PlaceRuns(kPictSwap, 2049), PlaceRuns(kLinkSwap, 2461), PlaceRuns(kBlockSwap, 2521),
    PlaceRuns(kRplSwap, 2763), PlaceRuns(kFontSwap, 3043));

inline constexpr auto kInfoSwap = JoinRuns(std::array<SwapRun, 1>{{{0, 2, 1}}}, // byte-order word
    PlaceRuns(kAtomSwap, 16),
    std::array<SwapRun, 1>{{{300, 2, 2}}}, // resolution
    PlaceRuns(kTotalsSwap, 304), PlaceRuns(kDefaultsSwap, 370),
    std::array<SwapRun, 2>{{
        {3575, 4, 16}, // reserved words
        {3639, 4, 3},  // recog_step, line skew, recognisers
    }});

static_assert(RunsAreSound(kLineSwap, sizeof(tagKorvatLine)));
static_assert(RunsAreSound(kLabelSwap, sizeof(tagKorvatLabel)));
static_assert(RunsAreSound(kTextSwap, sizeof(tagKorvatText)));
static_assert(RunsAreSound(kMarkSwap, sizeof(tagKorvatMark)));
static_assert(RunsAreSound(kPictSwap, sizeof(tagKorvatPict)));
static_assert(RunsAreSound(kLinkSwap, sizeof(tagKorvatLink)));
static_assert(RunsAreSound(kBlockSwap, sizeof(tagKorvatBlock)));
static_assert(RunsAreSound(kRplSwap, sizeof(tagKorvatRpl)));
static_assert(RunsAreSound(kFontSwap, sizeof(tagKorvatFont)));
static_assert(RunsAreSound(kDbFieldSwap, sizeof(tagKorvatDbField)));
static_assert(RunsAreSound(kHAtomSwap, sizeof(tagKorvatHAtom)));
static_assert(RunsAreSound(kDefaultsSwap, sizeof(tagKorvatDefaults)));
static_assert(RunsAreSound(kInfoSwap, sizeof(tagKorvatInfo)));

// The table of each record type that a block of the form file holds.
template <class Record> struct SwapTableOf;
template <> struct SwapTableOf<tagKorvatDbField> { static constexpr std::span<const SwapRun> runs{kDbFieldSwap}; };
template <> struct SwapTableOf<tagKorvatLine> { static constexpr std::span<const SwapRun> runs{kLineSwap}; };
template <> struct SwapTableOf<tagKorvatLabel> { static constexpr std::span<const SwapRun> runs{kLabelSwap}; };
template <> struct SwapTableOf<tagKorvatText> { static constexpr std::span<const SwapRun> runs{kTextSwap}; };
template <> struct SwapTableOf<tagKorvatMark> { static constexpr std::span<const SwapRun> runs{kMarkSwap}; };
template <> struct SwapTableOf<tagKorvatPict> { static constexpr std::span<const SwapRun> runs{kPictSwap}; };
template <> struct SwapTableOf<tagKorvatLink> { static constexpr std::span<const SwapRun> runs{kLinkSwap}; };
template <> struct SwapTableOf<tagKorvatBlock> { static constexpr std::span<const SwapRun> runs{kBlockSwap}; };
template <> struct SwapTableOf<tagKorvatRpl> { static constexpr std::span<const SwapRun> runs{kRplSwap}; };
template <> struct SwapTableOf<tagKorvatFont> { static constexpr std::span<const SwapRun> runs{kFontSwap}; };
template <> struct SwapTableOf<tagKorvatHAtom> { static constexpr std::span<const SwapRun> runs{kHAtomSwap}; };
template <> struct SwapTableOf<uint16_t> { static constexpr std::span<const SwapRun> runs{kMaskWordSwap}; };
template <> struct SwapTableOf<tagKorvatInfo> { static constexpr std::span<const SwapRun> runs{kInfoSwap}; };

// Reverses the bytes of every listed number in each of `count` records.
void SwapRecords(void* records, std::size_t count, std::size_t recordSize, std::span<const SwapRun> runs);

template <class Record>
void SwapRecords(Record* records, std::size_t count)
{
    SwapRecords(records, count, sizeof(Record), SwapTableOf<Record>::runs);
}

} // namespace korvat
