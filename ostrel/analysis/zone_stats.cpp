// Orientation profiles and zone moments. Sums are gathered per row in
// integers and across rows in doubles.

#include "analysis/zone_stats.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

namespace {

// One overload per pixel type lets DominantOrientation serve grey and colour with the same loop.
int Level(unsigned char v) { return v; }
int Level(const Rgb<unsigned char>& v) { return v.Mean(); }

// Both profiles are filled in a single pass over the pixels, and their variances are then
// compared.
template <typename T>
int DominantOrientation(const Bmp<T>& view, DibOrientation* orientation)
{
    const int width = view.Width(), height = view.Height();
    // The arrays start at zero and have at least one entry. Entry 0 is never filled, and
    // ProfileVariance skips it.
    std::unique_ptr<double[]> rows(new (std::nothrow) double[height > 0 ? height : 1]());
    std::unique_ptr<double[]> columns(new (std::nothrow) double[width > 0 ? width : 1]());
    if (!rows || !columns)
        return 0;
    for (int y = 1; y < height; ++y) {
        const T* row = view.ConstRow(y);
        int64_t sum = 0;
        for (int x = 1; x < width; ++x) {
            const int v = Level(row[x]);
            sum += v;
            columns[x] += v;
        }
        // The divisor is the full width although column 0 is not summed; the column profile treats
        // the height alike.
        rows[y] = static_cast<double>(sum) / width;
    }
    for (int x = 1; x < width; ++x)
        columns[x] /= height;
    const double a = ProfileVariance(rows.get(), height);
    const double b = ProfileVariance(columns.get(), width);
    *orientation = a < b ? DibOrientationDown : DibOrientationAcross;
    // The 1 keeps the divisor above zero when both profiles are flat. Variances 30 and 9 give 2100
    // / 40 = 52.5, cut to 52.
    return static_cast<int>(std::fabs(a - b) * 100 / (a + b + 1));
}

} // namespace

// For entries 1 and 2 holding 2 and 4 with count 3, the mean is 6 / 3 = 2 and the result (0 + 4) /
// 3, about 1.33.
double ProfileVariance(const double* values, int count)
{
    if (count <= 0)
        return 0;
    double mean = 0;
    for (int i = 1; i < count; ++i)
        mean += values[i];
    mean /= count;
    double sum = 0;
    for (int i = 1; i < count; ++i)
        sum += (values[i] - mean) * (values[i] - mean);
    return sum / count;
}

int GreyDominantOrientation(const Bmp<unsigned char>& view, DibOrientation* orientation)
{
    return DominantOrientation(view, orientation);
}

int RgbDominantOrientation(const Bmp<Rgb<unsigned char>>& view, DibOrientation* orientation)
{
    return DominantOrientation(view, orientation);
}

bool GreyZoneVariance(const Bmp<unsigned char>& view, double* out)
{
    // Paired with itself, the view's product sum becomes its sum of squares.
    return GreyZoneCovariance(view, view, out);
}

bool GreyZoneCovariance(const Bmp<unsigned char>& a, const Bmp<unsigned char>& b, double* out)
{
    const double n = static_cast<double>(a.Width()) * a.Height();
    // Two pixels at least keep n - 1 above zero; a larger b is read only where a has pixels.
    if (n < 2 || b.Width() < a.Width() || b.Height() < a.Height())
        return false;
    double sa = 0, sb = 0, sab = 0;
    for (int y = 0; y < a.Height(); ++y) {
        const unsigned char* ra = a.ConstRow(y);
        const unsigned char* rb = b.ConstRow(y);
        int64_t rowA = 0, rowB = 0, rowAB = 0;
        for (int x = 0; x < a.Width(); ++x) {
            rowA += ra[x];
            rowB += rb[x];
            rowAB += ra[x] * rb[x];
        }
        sa += static_cast<double>(rowA);
        sb += static_cast<double>(rowB);
        sab += static_cast<double>(rowAB);
    }
    // Multiplying by n / (n - 1) makes the estimate unbiased. Pixels 1 and 3 against themselves
    // give 2 * (5 - 2 * 2) / 1 = 2.
    out[0] = n * (sab / n - (sa / n) * (sb / n)) / (n - 1);
    return true;
}
