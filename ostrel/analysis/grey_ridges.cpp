// Ridge marks and the distance skeleton: three rows at a time, each framed
// by a zero on either side so that the outside reads as 0 without tests.

#include "analysis/grey_ridges.h"

#include "core/bw_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Rows y - 1, y and y + 1 of the input with a 0 before and after each, and
// rows of 0 beyond the image. A view without columns frames nothing.
class FramedRows {
public:
    explicit FramedRows(const Bmp<unsigned char>& in)
        : in_(in), width_(static_cast<size_t>(std::max(in.Width(), 0))), rows_(3 * (width_ + 2), 0)
    {
    }

    // Loads the three rows around y; going down a row moves two of them.
    void Load(int y)
    {
        const size_t stride = width_ + 2;
        const int first = y == loaded_ + 1 ? 2 : 0;
        if (first == 2)
            std::memmove(rows_.data(), rows_.data() + stride, 2 * stride);
        for (int k = first; k < 3; ++k) {
            unsigned char* row = rows_.data() + stride * static_cast<size_t>(k) + 1;
            const int from = y + k - 1;
            if (from >= 0 && from < in_.Height())
                std::memcpy(row, in_.ConstRow(from), width_);
            else
                std::memset(row, 0, width_);
        }
        loaded_ = y;
    }

    // Row y + dy (dy in -1..1) at column x (x in -1..w).
    int At(int dy, int x) const { return rows_[(width_ + 2) * (dy + 1) + x + 1]; }

private:
    const Bmp<unsigned char>& in_;
    size_t width_;
    std::vector<unsigned char> rows_;
    int loaded_ = -2;
};

// Whether v lies below both ends of an axis.
bool Below(int v, int a, int b) { return v < a && v < b; }

// Whether v lies below one end and not above the other.
bool HalfBelow(int v, int a, int b) { return (v < a && v <= b) || (v < b && v <= a); }

} // namespace

bool GreyRidgeMarks(const Bmp<unsigned char>& in, const Bmp<unsigned char>& out)
{
    if (in.Width() != out.Width() || in.Height() != out.Height())
        return false;
    FramedRows rows(in);
    for (int y = 0; y < in.Height(); ++y) {
        rows.Load(y);
        unsigned char* to = out.Row(y);
        for (int x = 0; x < in.Width(); ++x) {
            const int v = rows.At(0, x);
            const int up = rows.At(-1, x), down = rows.At(1, x);
            const int left = rows.At(0, x - 1), right = rows.At(0, x + 1);
            if (Below(v, up, down) || Below(v, left, right))
                to[x] = 0;
            else if (HalfBelow(v, up, down) || HalfBelow(v, left, right))
                to[x] = 128;
            else
                to[x] = 255;
        }
    }
    return true;
}

bool DistanceSkeleton(const Bmp<unsigned char>& in, const Bmp<BitPixel>& out)
{
    if (in.Width() != out.Width() || in.Height() != out.Height())
        return false;
    FramedRows rows(in);
    for (int y = 0; y < in.Height(); ++y) {
        rows.Load(y);
        for (int x = 0; x < in.Width(); ++x) {
            const int v = rows.At(0, x);
            const bool ridge = v < 128 && (Below(v, rows.At(-1, x), rows.At(1, x)) ||
                                           Below(v, rows.At(0, x - 1), rows.At(0, x + 1)) ||
                                           Below(v, rows.At(1, x + 1), rows.At(-1, x - 1)) ||
                                           Below(v, rows.At(-1, x + 1), rows.At(1, x - 1)));
            Put(out, x, y, !ridge);
        }
    }
    return true;
}
