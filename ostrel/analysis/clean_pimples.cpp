// Speck cleaning: the eight neighbours of a pixel as a ring mask, and one
// table over the 256 masks that says which black pixels turn white.

#include "analysis/clean_pimples.h"

#include "core/bw_rows.h"

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace {

// Ring positions, clockwise from the upper left; bit k of a mask is white.
enum Ring { kUL, kU, kUR, kR, kDR, kD, kDL, kL };

constexpr bool IsSide(unsigned black)
{
    constexpr unsigned kSides[] = {1u << kUL | 1u << kL | 1u << kDL, 1u << kUL | 1u << kU | 1u << kUR,
                                   1u << kUR | 1u << kR | 1u << kDR, 1u << kDR | 1u << kD | 1u << kDL};
    for (const unsigned side : kSides)
        if (black == side)
            return true;
    return false;
}

// Two black neighbours next to each other on the ring, the left and the
// upper-left one included.
constexpr bool IsAdjacentPair(unsigned black)
{
    for (int k = 0; k < 8; ++k)
        if (black == (1u << k | 1u << ((k + 1) % 8)))
            return true;
    return false;
}

enum Change : uint8_t { kKeep, kWhiten, kNotchOnly };

// Per mask of white neighbours: what becomes of a black pixel.
constexpr std::array<uint8_t, 256> kBlackChange = [] {
    std::array<uint8_t, 256> table{};
    for (unsigned m = 0; m < 256; ++m) {
        const unsigned black = ~m & 0xFFu;
        const int whites = std::popcount(m);
        if (whites == 5 && IsSide(black))
            table[m] = kNotchOnly;
        else if (whites >= 7 || (whites == 6 && IsAdjacentPair(black)))
            table[m] = kWhiten;
    }
    return table;
}();

// Three image rows unpacked a byte a pixel, framed by white.
class Window {
public:
    explicit Window(const Bmp<BitPixel>& image)
        : image_(image), stride_(static_cast<size_t>(image.Width()) + 2), rows_(3 * stride_, 1)
    {
    }

    // Rows y - 1, y, y + 1 as `image` holds them now (white beyond it).
    void Load(int y)
    {
        for (int k = 0; k < 3; ++k) {
            uint8_t* row = rows_.data() + stride_ * static_cast<size_t>(k) + 1;
            const int from = y + k - 1;
            for (int x = 0; x < image_.Width(); ++x)
                row[x] = from < 0 || from >= image_.Height() || IsWhite(image_, x, from);
        }
    }

    bool Centre(int x) const { return At(1, x); }

    // White neighbours of column x as a ring mask.
    unsigned Mask(int x) const
    {
        return At(0, x - 1) << kUL | At(0, x) << kU | At(0, x + 1) << kUR | At(1, x + 1) << kR |
               At(2, x + 1) << kDR | At(2, x) << kD | At(2, x - 1) << kDL | At(1, x - 1) << kL;
    }

private:
    unsigned At(int k, int x) const { return rows_[stride_ * static_cast<size_t>(k) + static_cast<size_t>(x + 1)]; }

    const Bmp<BitPixel>& image_;
    size_t stride_;
    std::vector<uint8_t> rows_;
};

// Whether the 8 pixels of zone byte k are white in rows y - 1..y + 1 that
// lie in the image, so that no rule touches them.
bool WhiteByte(const Bmp<BitPixel>& in, int y, int k)
{
    for (int from = y - 1; from <= y + 1; ++from)
        if (from >= 0 && from < in.Height() && in.ConstRow(from)[k] != 0xFF)
            return false;
    return true;
}

} // namespace

bool BwCleanPimples(const Bmp<BitPixel>& in, const Bmp<BitPixel>& out)
{
    const int w = in.Width();
    const int lastByte = (in.BitOffset() + w - 1) / 8;
    Window window(in);
    for (int y = 0; y < in.Height(); ++y) {
        window.Load(y);
        for (int x = 0; x < w - 1; ++x) {
            const int k = (in.BitOffset() + x) / 8;
            const bool byteStart = (in.BitOffset() + x) % 8 == 0;
            if (byteStart && k > 0 && k < lastByte && WhiteByte(in, y, k)) {
                for (int i = 0; i < 8; ++i)
                    SetWhite(out, x + i, y);
                x += 7;
                continue;
            }
            const unsigned mask = window.Mask(x);
            const bool white =
                window.Centre(x) ? std::popcount(mask) >= 2 : kBlackChange[mask] != kKeep;
            Put(out, x, y, white);
        }
        if (w > 0)
            Put(out, w - 1, y, window.Centre(w - 1));
    }
    return true;
}

void BwCleanNotchesInPlace(const Bmp<BitPixel>& image)
{
    Window window(image);
    for (int y = 0; y < image.Height(); ++y) {
        window.Load(y);
        for (int x = 0; x < image.Width() - 1; ++x)
            if (!window.Centre(x) && kBlackChange[window.Mask(x)] == kNotchOnly)
                SetWhite(image, x, y);
    }
}
