// Colour suppression to grey: one fixed-point projection per pixel for a
// single colour; angles to unit inks in doubles for the two lists.

#include "analysis/colour_suppress.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr uint8_t kWhite[3] = {255, 255, 255};
constexpr uint8_t kBlack[3] = {0, 0, 0};

// The unit inks of a list, or nothing when a colour in it is white.
bool UnitInks(std::vector<double>& units, int count, const Rgb<unsigned char>* colours)
{
    units.resize(3 * static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) {
        int squares = 0;
        for (int i = 0; i < 3; ++i)
            squares += (255 - colours[c][i]) * (255 - colours[c][i]);
        // The sum is a whole number of at most 3 * 255 * 255 = 195075, so below 1 means no ink at
        // all, which has no direction and would divide by zero below.
        if (squares < 1)
            return false;
        for (int i = 0; i < 3; ++i)
            units[3 * c + i] = (255 - colours[c][i]) / std::sqrt(static_cast<double>(squares));
    }
    return true;
}

// The largest projection of the ink on the unit inks, at least 0.
double Nearest(const std::vector<double>& units, const uint8_t ink[3])
{
    // Neither inks nor unit inks have negative parts, so 0 can only be the result for ink at right
    // angles to the whole list, or for an empty list; Sine then gives 1.
    double best = 0;
    for (size_t c = 0; c < units.size(); c += 3)
        best = std::max(best, RgbInkDotReal(&units[c], ink));
    return best;
}

// The sine of the angle between an ink of squared length g and a unit ink
// that it projects onto by c.
double Sine(double c, double g)
{
    // c * c / g is the squared cosine; rounding can push it just above 1, hence the bound before
    // the root.
    return std::sqrt(std::max(0.0, 1.0 - c * c / g));
}

uint8_t SuppressedLevel(const uint8_t* pixel, const std::vector<double>& keep, const std::vector<double>& suppress)
{
    const uint8_t ink[3] = {static_cast<uint8_t>(255 - pixel[0]), static_cast<uint8_t>(255 - pixel[1]),
                            static_cast<uint8_t>(255 - pixel[2])};
    const double g = static_cast<double>(ink[0] * ink[0] + ink[1] * ink[1] + ink[2] * ink[2]);
    // White has no ink; leaving here keeps Sine from dividing by zero.
    if (g <= 0)
        return 255;
    const double c1 = Nearest(keep, ink), c2 = Nearest(suppress, ink);
    const double s1 = Sine(c1, g), s2 = Sine(c2, g);
    // Ink along a kept colour has s1 = 0 and w = 1; along a suppressed one s2 = 0 and w = 0. Ink
    // along both would give 0 / 0, so w takes s2, which is 0, and the pixel turns white.
    const double w = s1 + s2 > 0 ? s2 / (s1 + s2) : s2;
    // c1 can reach 255 * sqrt 3, about 442, so the darkness needs clipping.
    const int e = std::clamp(static_cast<int>(w * c1 + 0.5), 0, 255);
    return static_cast<uint8_t>(255 - e);
}

} // namespace

int RgbInkDot(const int32_t axis[3], const uint8_t colour[3])
{
    return axis[0] * (255 - colour[0]) + axis[1] * (255 - colour[1]) + axis[2] * (255 - colour[2]);
}

double RgbInkDotReal(const double v[3], const uint8_t bytes[3])
{
    return v[0] * bytes[0] + v[1] * bytes[1] + v[2] * bytes[2];
}

bool RgbSuppressColor(const Bmp<unsigned char>& out, const Bmp<Rgb<unsigned char>>& in,
                      const Rgb<unsigned char>* colour)
{
    if (!colour)
        return false;
    double k[3], v[3];
    for (int i = 0; i < 3; ++i)
        k[i] = 255.0 - (*colour)[i];
    for (int i = 0; i < 3; ++i) {
        const double a = k[(i + 1) % 3], b = k[(i + 2) % 3];
        // Equal to |k|^2 * (1, 1, 1) - (sum of k) * k: ink (0, 0, 255) gives (65025, 65025, 0),
        // and a neutral ink cancels to exactly zero, which q catches.
        v[i] = a * a + b * b - k[i] * a - k[i] * b; // orthogonal to k
    }
    const double q = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (q <= 0)
        return false;
    int32_t axis[3];
    for (int i = 0; i < 3; ++i)
        axis[i] = static_cast<int32_t>(v[i] / std::sqrt(q) * 65536.0 + 0.5);
    const int lo = RgbInkDot(axis, kWhite), hi = RgbInkDot(axis, kBlack);
    if (hi <= lo)
        return false;
    // Greater than a 255th of the range, so black stays below 255: for ink (0, 0, 255) the axis is
    // (46341, 46341, 0), hi is 23633910, step 92683, and black gets g = 254, grey 1.
    const int step = (hi - lo + 255) / 255;
    for (int y = 0; y < out.Height(); ++y) {
        const Rgb<unsigned char>* from = in.Row(y);
        unsigned char* to = out.Row(y);
        for (int x = 0; x < out.Width(); ++x) {
            // The projection is negative for ink lying beyond the colour as seen from grey; the
            // clamp makes it white.
            const int g = std::clamp((RgbInkDot(axis, from[x].c) - lo) / step, 0, 255);
            to[x] = static_cast<unsigned char>(255 - g);
        }
    }
    return true;
}

bool RgbSuppressColors(const Bmp<unsigned char>& out, const Bmp<Rgb<unsigned char>>& in, int nKeep,
                       const Rgb<unsigned char>* keep, int nSuppress, const Rgb<unsigned char>* suppress)
{
    // A null suppress list is refused even when nSuppress is 0.
    if (nKeep < 1 || nSuppress < 0 || !keep || !suppress)
        return false;
    std::vector<double> kept, suppressed;
    if (!UnitInks(kept, nKeep, keep) || !UnitInks(suppressed, nSuppress, suppress))
        return false;
    for (int y = 0; y < out.Height(); ++y) {
        const Rgb<unsigned char>* from = in.Row(y);
        unsigned char* to = out.Row(y);
        for (int x = 0; x < out.Width(); ++x)
            to[x] = SuppressedLevel(from[x].c, kept, suppressed);
    }
    return true;
}
