// The window density filter, the cross-shaped AND and the size check of
// the MBmpUtil family.

#include "analysis/mono_bmp_util.h"
#include "analysis/mono_rows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A rectangle of a view whose pixel i of row j is bit i from the byte that
// holds its first column: the bit offset within that byte is not applied,
// as the filter has always read and written its windows.
struct ByteWindow {
    const Bmp<BitPixel>& view;
    int left, top, width, height;

    uint8_t* Row(int j) const { return view.Row(top + j) + (view.BitOffset() + left) / 8; }
    bool White(int i, int j) const { return BitTest(Row(j), i); }
};

// Black pixels B and their white side neighbours E over the window less
// its outer ring: whether E * ratio > B.
bool ThinAndFragmented(const ByteWindow& w, double ratio)
{
    int64_t black = 0, edges = 0;
    for (int j = 1; j < w.height - 1; ++j)
        for (int i = 1; i < w.width - 1; ++i)
            if (!w.White(i, j)) {
                ++black;
                edges += w.White(i - 1, j) + w.White(i + 1, j) + w.White(i, j - 1) + w.White(i, j + 1);
            }
    return static_cast<double>(edges) * ratio > static_cast<double>(black);
}

void Whiten(const ByteWindow& w)
{
    for (int j = 0; j < w.height; ++j)
        for (int i = 0; i < w.width; ++i)
            BitSet(w.Row(j), i);
}

// The span lo..hi - 1 of a window of a pixels around twice-centre c2,
// within 0..limit - 1. In 64 bits: a window or step may be any int.
void Span(int64_t c2, int64_t a, int limit, int& lo, int& hi)
{
    lo = static_cast<int>(std::clamp<int64_t>((c2 - a + 1) / 2, 0, limit));
    hi = static_cast<int>(std::clamp<int64_t>((c2 + a + 1) / 2, 0, limit));
}

} // namespace

bool MonoWindowDensity(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, int a, int b, double ratio)
{
    if (out.Width() != in.Width() || out.Height() != in.Height() || a <= 0 || b <= 0)
        return false;
    const int wd = in.Width(), ht = in.Height();
    const int64_t step = b;
    for (int i = 0; i <= ht / b; ++i)
        for (int j = 0; j <= wd / b; ++j) {
            int wl, wr, wt, wb;
            Span(step + 2 * step * j, a, wd, wl, wr);
            Span(step + 2 * step * i, a, ht, wt, wb);
            const int cl = static_cast<int>(std::min<int64_t>(wd, step * j)),
                      cr = static_cast<int>(std::min<int64_t>(wd, step * j + step)),
                      ct = static_cast<int>(std::min<int64_t>(ht, step * i)),
                      cb = static_cast<int>(std::min<int64_t>(ht, step * i + step));
            // Both need two columns and two rows (last > first).
            if (wr - 1 <= wl || wb - 1 <= wt || cr - 1 <= cl || cb - 1 <= ct)
                continue;
            if (ThinAndFragmented(ByteWindow{in, wl, wt, wr - wl, wb - wt}, ratio))
                Whiten(ByteWindow{out, cl, ct, cr - cl, cb - ct});
        }
    return true;
}

namespace {

enum class Pass { Refused, Changed, Unchanged };

Pass AndCrossPass(uint8_t* arr, int wd, int ht, int bw)
{
    if (!MonoCheck(bw && wd >= 0 && ht >= 0, "BW&&(Wd>=0)&&(Ht>=0)", __LINE__))
        return Pass::Refused;
    const int inner = wd / 8 - 1; // bytes 1 .. inner - 1 change
    if (ht < 3 || inner < 2)
        return Pass::Unchanged;
    const size_t line = static_cast<size_t>(std::abs(bw));
    std::vector<uint8_t> prev(line), cur(line), next(line);
    const size_t used = static_cast<size_t>(wd / 8);
    bool changed = false;
    std::memcpy(cur.data(), MonoRow(arr, bw, 0), used);
    std::memcpy(next.data(), MonoRow(arr, bw, 1), used);
    for (int y = 1; y < ht - 1; ++y) {
        std::swap(prev, cur);
        std::swap(cur, next);
        std::memcpy(next.data(), MonoRow(arr, bw, y + 1), used);
        uint8_t* row = MonoRow(arr, bw, y);
        for (int j = 1; j < inner; ++j) {
            const unsigned right = cur[j] >> 1 | (cur[j - 1] & 1u) << 7; // each pixel's left neighbour
            const unsigned left = (cur[j] << 1 | cur[j + 1] >> 7) & 0xFFu; // each pixel's right neighbour
            row[j] = static_cast<uint8_t>(cur[j] & prev[j] & next[j] & right & left);
            changed = changed || row[j] != cur[j];
        }
    }
    return changed ? Pass::Changed : Pass::Unchanged;
}

} // namespace

bool MonoAndCross(uint8_t* arr, int wd, int ht, int bw)
{
    return AndCrossPass(arr, wd, ht, bw) != Pass::Refused;
}

// Black only grows, so once a pass changes nothing no later one will: the
// passes stop there, however many were asked for.
bool MonoAndCrossRepeat(const Bmp<BitPixel>& image, int n)
{
    if (n <= 0)
        return false;
    for (int k = 0; k < n; ++k)
        switch (AndCrossPass(image.Row(0), image.Width(), image.Height(), image.Step())) {
        case Pass::Refused: return false;
        case Pass::Unchanged: return true;
        case Pass::Changed: break;
        }
    return true;
}

void MonoCheckBitmap(const Bmp<BitPixel>& image)
{
    if (image.Height() > 1)
        MonoCheck(image.Width() >= 0 && image.Height() >= 0 && 8 * image.Step() >= image.Width(), "PRECHECK",
                  __LINE__);
}
