#pragma once
// Pixels and views of the bitmap library.
//
// A view (Bmp) addresses a zone of a bitmap row by row: row 0 is the zone's
// top row whatever the storage order, and x counts from the zone's left
// column. Workers fetch a row pointer once per row and walk it. A view owns
// nothing: its bitmap must outlive it and keep its size.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <hh/geometry16.h>

#include "core/failure_log.h"
#include "ostrel/dib_info.h"

// ---- pixels -----------------------------------------------------------------

// A 24-bit pixel or colour: bytes blue, green, red in memory order, so that a
// pointer to it walks a 24-bit row. Byte k of a pixel always meets byte k of
// a colour.
template <typename T>
struct Rgb {
    T c[3];

    constexpr Rgb() : c{0, 0, 0} {}
    // Each value cut to the channel's width.
    constexpr Rgb(int red, int green, int blue) : c{static_cast<T>(blue), static_cast<T>(green), static_cast<T>(red)}
    {
    }

    constexpr T& operator[](int k) { return c[k]; }
    constexpr const T& operator[](int k) const { return c[k]; }

    // Channel by channel, wrapping like the channel type.
    constexpr Rgb& operator+=(const Rgb& other)
    {
        for (int k = 0; k < 3; ++k)
            c[k] = static_cast<T>(c[k] + other.c[k]);
        return *this;
    }

    constexpr int Mean() const { return (int{c[0]} + int{c[1]} + int{c[2]}) / 3; }

    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};
static_assert(sizeof(Rgb<unsigned char>) == 3 && alignof(Rgb<unsigned char>) == 1);

// The pixel type of 1-bit views; only a tag, never stored.
struct BitPixel {};

// Bits per pixel of the bitmaps a view of pixel type T addresses.
template <typename T>
inline constexpr int kViewBits = static_cast<int>(8 * sizeof(T));
template <>
inline constexpr int kViewBits<BitPixel> = 1;

// ---- 1-bit rows ---------------------------------------------------------------

// Bit n of a 1-bit row, counted from the most significant bit of its first
// byte. A view's rows start at its bit offset, which callers add to n.
inline bool BitTest(const uint8_t* row, int n) { return (row[n >> 3] & (0x80u >> (n & 7))) != 0; }
inline void BitSet(uint8_t* row, int n) { row[n >> 3] |= static_cast<uint8_t>(0x80u >> (n & 7)); }
inline void BitClear(uint8_t* row, int n) { row[n >> 3] &= static_cast<uint8_t>(~(0x80u >> (n & 7))); }

// A 1-bit row pointer as a pointer to its bytes.
inline uint8_t* RowBytes(uint8_t* row) { return row; }
inline const uint8_t* RowBytes(const uint8_t* row) { return row; }

// A pointer moved by n bytes, to reach byte k of a pixel or colour.
inline uint8_t* PtrAdd(void* p, int n) { return static_cast<uint8_t*>(p) + n; }
inline const uint8_t* PtrAdd(const void* p, int n) { return static_cast<const uint8_t*>(p) + n; }

// ---- views --------------------------------------------------------------------

// The view of a bitmap of kViewBits<T> bits: T is unsigned char (grey),
// Rgb<unsigned char> (colour), uint32_t (maps and labels) or BitPixel.
template <typename T>
class Bmp {
    static constexpr bool kBitView = std::is_same_v<T, BitPixel>;

public:
    // What a row pointer points to: pixels, or the bytes of a 1-bit row.
    using Pixel = std::conditional_t<kBitView, uint8_t, T>;

    Bmp() = default;

    // The whole bitmap; an empty view for null. A 1-bit view attaches even
    // then, and so logs the failure.
    explicit Bmp(DibInfo* dib)
    {
        if (dib || kBitView)
            Attach(dib);
    }

    // A view of memory owned by the caller, without a bitmap: row 0 at
    // `pixels`, rows `step` bytes apart, the zone's origin and size as given.
    Bmp(Pixel* pixels, int step, tagPoint32 origin, tagPoint32 size)
        requires(!kBitView)
        : row0_(reinterpret_cast<uint8_t*>(pixels)), step_(step), x0_(origin.x), y0_(origin.y), width_(size.x),
          height_(size.y)
    {
    }

    void Clear() { *this = Bmp(); }

    // The whole bitmap, row 0 at the top of the picture. Null: false, the
    // view unchanged.
    bool Attach(DibInfo* dib)
    {
        if (!dib) {
            LogFailure(kViewHeader, kBitView ? kBitViewAttachLine : kViewAttachLine);
            return false;
        }
        dib_ = dib;
        bits_ = dib->Bits();
        x0_ = y0_ = 0;
        width_ = dib->Width();
        height_ = dib->Height();
        bitOffset_ = 0;
        const ptrdiff_t line = dib->BytesPerLine();
        step_ = static_cast<int>(dib->TopDown() ? line : -line);
        row0_ = StoredRow(0);
        return true;
    }

    // Restricts the view to an inclusive zone of the bitmap (null: all of
    // it), corners in any order, clamped to the picture: a zone wholly
    // outside collapses onto the nearest edge, never to nothing. Without a
    // bitmap nothing changes. Always true.
    bool SetZone(const tagRect32* zone)
    {
        if (!dib_)
            return true;
        const int32_t lastX = dib_->Width() - 1;
        const int32_t lastY = dib_->Height() - 1;
        const tagRect32 z = zone ? *zone : tagRect32{0, 0, lastX, lastY};
        const int32_t left = z.left, top = z.top, right = z.right, bottom = z.bottom;
        const int32_t x0 = std::clamp(std::min(left, right), 0, lastX);
        const int32_t x1 = std::clamp(std::max(left, right), 0, lastX);
        const int32_t y0 = std::clamp(std::min(top, bottom), 0, lastY);
        const int32_t y1 = std::clamp(std::max(top, bottom), 0, lastY);
        x0_ = x0;
        y0_ = y0;
        width_ = x1 - x0 + 1;
        height_ = y1 - y0 + 1;
        if constexpr (kBitView) {
            row0_ = StoredRow(y0) + x0 / 8;
            bitOffset_ = x0 % 8;
        } else {
            row0_ = StoredRow(y0) + static_cast<ptrdiff_t>(x0) * static_cast<ptrdiff_t>(sizeof(T));
        }
        return true;
    }

    // The zone in image coordinates; set again, it restores the view.
    void GetZone(tagRect32* out) const { out->Set(x0_, y0_, x0_ + width_ - 1, y0_ + height_ - 1); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Signed bytes from one zone row to the next one down the picture.
    int Step() const { return step_; }

    // Zone row y (not checked); for a 1-bit view the byte that holds the
    // zone's first column, whose bit is BitOffset().
    Pixel* Row(int y) const { return reinterpret_cast<Pixel*>(row0_ + static_cast<ptrdiff_t>(y) * step_); }
    const Pixel* ConstRow(int y) const { return Row(y); }

    int BitOffset() const
        requires kBitView
    {
        return bitOffset_;
    }
    // The bitmap's line bytes.
    int RowBytes() const
        requires kBitView
    {
        return step_ < 0 ? -step_ : step_;
    }

private:
    // Image row y (0: the top of the picture) as stored in the bitmap.
    uint8_t* StoredRow(int32_t y) const
    {
        const ptrdiff_t line = dib_->BytesPerLine();
        const ptrdiff_t stored = dib_->TopDown() ? y : dib_->Height() - 1 - y;
        return bits_ + stored * line;
    }

    uint8_t* row0_ = nullptr;
    int step_ = 0;
    int32_t x0_ = 0;
    int32_t y0_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int bitOffset_ = 0; // 1-bit views only
    DibInfo* dib_ = nullptr;
    uint8_t* bits_ = nullptr;
};
