// Gradient maps: one set of cell formulas over any number of channels.

#include "analysis/gradient_map.h"

#include <algorithm>
#include <cmath>

namespace {

// The source read at clamped coordinates, one channel at a time.
template <typename T>
class Clamped {
public:
    explicit Clamped(const Bmp<T>& bmp) : bmp_(bmp) {}

    static constexpr int kChannels = std::is_same_v<T, unsigned char> ? 1 : 3;

    int operator()(int c, int y, int x) const
    {
        y = std::clamp(y, 0, bmp_.Height() - 1);
        x = std::clamp(x, 0, bmp_.Width() - 1);
        if constexpr (kChannels == 1)
            return bmp_.ConstRow(y)[x];
        else
            return bmp_.ConstRow(y)[x][c];
    }

private:
    const Bmp<T>& bmp_;
};

int Square(int v) { return v * v; }

// Each formula sums integer terms over the channels; `divisor` per channel
// turns them into S.
template <typename P>
double PixelS(const P& p, int y, int x)
{
    int sum = 0;
    for (int c = 0; c < P::kChannels; ++c)
        sum += Square(p(c, y, x + 1) - p(c, y, x - 1)) + Square(p(c, y + 1, x) - p(c, y - 1, x));
    return sum / (4.0 * P::kChannels);
}

// The crack left of (y, x): 16 (step across)^2 + (sum of the steps along)^2.
template <typename P>
double VerticalCrackS(const P& p, int y, int x)
{
    int sum = 0;
    for (int c = 0; c < P::kChannels; ++c) {
        const int along = p(c, y + 1, x - 1) + p(c, y + 1, x) - p(c, y - 1, x - 1) - p(c, y - 1, x);
        sum += 16 * Square(p(c, y, x) - p(c, y, x - 1)) + Square(along);
    }
    return sum / (16.0 * P::kChannels);
}

// The crack above (y, x).
template <typename P>
double HorizontalCrackS(const P& p, int y, int x)
{
    int sum = 0;
    for (int c = 0; c < P::kChannels; ++c) {
        const int along = p(c, y - 1, x + 1) + p(c, y, x + 1) - p(c, y - 1, x - 1) - p(c, y, x - 1);
        sum += 16 * Square(p(c, y, x) - p(c, y - 1, x)) + Square(along);
    }
    return sum / (16.0 * P::kChannels);
}

// The corner at the top-left of (y, x).
template <typename P>
double CornerS(const P& p, int y, int x)
{
    int sum = 0;
    for (int c = 0; c < P::kChannels; ++c)
        sum += Square(p(c, y, x) - p(c, y - 1, x - 1)) + Square(p(c, y, x - 1) - p(c, y - 1, x));
    return sum / (2.0 * P::kChannels);
}

unsigned char Magnitude(double s)
{
    return static_cast<unsigned char>(std::min(255.0, std::floor(std::sqrt(s) + 0.5)));
}

// Cell (Y, X) of the doubled grid by the parity of its coordinates.
template <typename P>
double DoubledS(const P& p, int gy, int gx)
{
    const int y = gy / 2, x = gx / 2;
    if (gy % 2 == 1)
        return gx % 2 == 1 ? PixelS(p, y, x) : VerticalCrackS(p, y, x);
    return gx % 2 == 1 ? HorizontalCrackS(p, y, x) : CornerS(p, y, x);
}

template <typename T>
bool GradientMap(const Bmp<unsigned char>& target, const Bmp<T>& source, bool doubled)
{
    const int w = source.Width(), h = source.Height();
    const int cols = doubled ? 2 * w + 1 : w;
    const int rows = doubled ? 2 * h + 1 : h;
    if (target.Width() != cols || target.Height() != rows || w < 1 || h < 1)
        return false;
    const Clamped<T> p(source);
    for (int gy = 0; gy < rows; ++gy) {
        unsigned char* out = target.Row(gy);
        for (int gx = 0; gx < cols; ++gx)
            out[gx] = Magnitude(doubled ? DoubledS(p, gy, gx) : PixelS(p, gy, gx));
    }
    return true;
}

} // namespace

bool GreyGradientMap(const Bmp<unsigned char>& target, const Bmp<unsigned char>& source, bool doubled)
{
    return GradientMap(target, source, doubled);
}

bool RgbGradientMap(const Bmp<unsigned char>& target, const Bmp<Rgb<unsigned char>>& source, bool doubled)
{
    return GradientMap(target, source, doubled);
}
