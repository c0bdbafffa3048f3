// Whitening of the dark ends of a band: the white pixels of each byte
// column (or row) form a profile, and a window slides inwards from each end
// over it until the page turns light.

#include "analysis/bit_tables.h"
#include "analysis/mono_bmp_util.h"
#include "analysis/mono_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Bytes of a row of the view, from the byte that holds its first column.
int RowBytesOf(const Bmp<BitPixel>& v) { return (v.BitOffset() + v.Width() + 7) / 8; }

bool Fits(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, int window, int positions)
{
    const bool ok = in.Height() > 0 && in.Width() > 0 && out.Width() == in.Width() &&
                    out.Height() == in.Height() && window > 0 && 2 * window <= positions;
    return MonoCheck(ok, "PRECHECK", __LINE__);
}

// How many positions from the profile's start are dark margin: when the
// first window holds fewer than `dark` white pixels per byte, the window
// slides on (at most `steps` times) to the first position whose count per
// byte exceeds `light` and does not rise at the next one.
int MarginEnd(const std::vector<int64_t>& profile, int window, int64_t bytesPerPosition, int dark, int light,
              int steps)
{
    const auto perByte = [&](int at) {
        int64_t white = 0;
        for (int k = at; k < at + window; ++k)
            white += profile[static_cast<size_t>(k)];
        return static_cast<double>(white) / static_cast<double>(window * bytesPerPosition);
    };
    const int last = static_cast<int>(profile.size()) - window;
    if (perByte(0) >= dark)
        return 0;
    for (int at = 1; at <= steps && at < last; ++at)
        if (perByte(at) > light && perByte(at + 1) <= perByte(at))
            return at;
    return 0;
}

void CopyIfApart(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in)
{
    if (out.Row(0) == in.Row(0))
        return;
    for (int y = 0; y < in.Height(); ++y)
        std::memcpy(out.Row(y), in.ConstRow(y), static_cast<size_t>(RowBytesOf(in)));
}

} // namespace

void MonoWhitenSideMargins(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, int window, int dark, int light,
                           int steps)
{
    const int bytes = RowBytesOf(in);
    if (!Fits(out, in, window, bytes))
        return;
    std::vector<int64_t> profile(static_cast<size_t>(bytes), 0);
    for (int y = 0; y < in.Height(); ++y)
        for (int k = 0; k < bytes; ++k)
            profile[static_cast<size_t>(k)] += kBitCount[in.ConstRow(y)[k]];
    const int left = MarginEnd(profile, window, in.Height(), dark, light, steps);
    std::reverse(profile.begin(), profile.end());
    const int right = bytes - MarginEnd(profile, window, in.Height(), dark, light, steps);
    CopyIfApart(out, in);
    for (int y = 0; y < in.Height(); ++y) {
        std::memset(out.Row(y), 0xFF, static_cast<size_t>(left));
        std::memset(out.Row(y) + right, 0xFF, static_cast<size_t>(bytes - right));
    }
}

void MonoWhitenEndMargins(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, int window, int dark, int light,
                          int steps)
{
    const int bytes = RowBytesOf(in);
    if (!Fits(out, in, window, in.Height()))
        return;
    std::vector<int64_t> profile(static_cast<size_t>(in.Height()), 0);
    for (int y = 0; y < in.Height(); ++y)
        for (int k = 0; k < bytes; ++k)
            profile[static_cast<size_t>(y)] += kBitCount[in.ConstRow(y)[k]];
    const int top = MarginEnd(profile, window, bytes, dark, light, steps);
    std::reverse(profile.begin(), profile.end());
    const int bottom = in.Height() - MarginEnd(profile, window, bytes, dark, light, steps);
    CopyIfApart(out, in);
    for (int y = 0; y < in.Height(); ++y)
        if (y < top || y >= bottom)
            std::memset(out.Row(y), 0xFF, static_cast<size_t>(bytes));
}
