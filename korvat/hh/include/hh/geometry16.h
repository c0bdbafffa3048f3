#pragma once
// The small geometric records that form files and bitmaps store as they stand.
// They are packed so that a record read from a file lines up byte for byte;
// copy a member to a local before taking a reference to it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)

// Rectangle with inclusive edges, in form pixels.
struct tagRect16 {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};

struct tagPoint16 {
    int16_t x;
    int16_t y;
};

// Inclusive zone of a bitmap; also four counters of the line context.
//
// It stays an aggregate, trivial like the form records that hold it and are
// moved as bytes: tagRect32{} is the zeroed rectangle, tagRect32{l, t, r, b}
// the one of four values (braces: not every compiler we build with takes
// parentheses for an aggregate). Width and height are
// 64-bit: a zone from INT32_MIN to INT32_MAX is 2^32 wide, and hostile zones
// must not overflow on the way to being clipped.
struct tagRect32 {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    constexpr void Set(int32_t l, int32_t t, int32_t r, int32_t b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    constexpr int64_t Width() const { return int64_t{right} - left + 1; }
    constexpr int64_t Height() const { return int64_t{bottom} - top + 1; }
};

// Point with 32-bit values, the companion of tagRect32.
struct tagPoint32 {
    int32_t x;
    int32_t y;
};

#pragma pack(pop)

static_assert(sizeof(tagRect16) == 8);
static_assert(offsetof(tagRect16, left) == 0 && offsetof(tagRect16, top) == 2);
static_assert(offsetof(tagRect16, right) == 4 && offsetof(tagRect16, bottom) == 6);
static_assert(sizeof(tagPoint16) == 4);
static_assert(offsetof(tagPoint16, x) == 0 && offsetof(tagPoint16, y) == 2);
static_assert(sizeof(tagRect32) == 16 && std::is_trivial_v<tagRect32>);
static_assert(offsetof(tagRect32, left) == 0 && offsetof(tagRect32, top) == 4);
static_assert(offsetof(tagRect32, right) == 8 && offsetof(tagRect32, bottom) == 12);
static_assert(sizeof(tagPoint32) == 8);
static_assert(offsetof(tagPoint32, x) == 0 && offsetof(tagPoint32, y) == 4);
