// Colour basis and its inversion.

#include "analysis/colour_basis.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Row `row` = v / |v|; false for a zero vector.
bool UnitRow(double* row, const double v[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 0))
        return false;
    for (int i = 0; i < 3; ++i)
        row[i] = v[i] / length;
    return true;
}

void GreyRow(double* row)
{
    std::fill(row, row + 3, 1.0 / std::sqrt(3.0));
}

} // namespace

uint8_t* StretchColourInk(uint8_t out[3], const uint8_t in[3])
{
    const int lightest = std::min({in[0], in[1], in[2]});
    const double gain = 255 / (255.1 - lightest); // 255.1: no division by 0 for white
    for (int i = 0; i < 3; ++i) {
        int ink = static_cast<int>((255 - in[i]) * gain + 0.5);
        ink = ink < 0 ? 0 : ink > 254 ? 255 : ink;
        out[i] = static_cast<uint8_t>(255 - ink);
    }
    return out;
}

bool ColourBasisMatrix(const uint8_t p[3], const uint8_t q[3], double* const* rows)
{
    // Pixels decompose by their ink, so the basis is made of the colours'
    // inks too: on the colours themselves a pixel of the first colour would
    // get a negative share of it.
    const double first[3] = {255.0 - p[0], 255.0 - p[1], 255.0 - p[2]};
    const double last[3] = {255.0 - q[0], 255.0 - q[1], 255.0 - q[2]};
    if (!UnitRow(rows[0], first) || !UnitRow(rows[2], last))
        return false;
    GreyRow(rows[1]);
    return InvertMatrixInPlace(3, rows, 0.01);
}

bool ColourBasisMatrixFromOne(uint8_t p[3], double* const* rows)
{
    for (int i = 0; i < 3; ++i)
        p[i] = static_cast<uint8_t>(255 - p[i]);
    const double ink[3] = {double(p[0]), double(p[1]), double(p[2])};
    if (!UnitRow(rows[0], ink))
        return false;
    GreyRow(rows[1]);
    const double* a = rows[0];
    const double* b = rows[1];
    rows[2][0] = a[1] * b[2] - a[2] * b[1];
    rows[2][1] = a[2] * b[0] - a[0] * b[2];
    rows[2][2] = a[0] * b[1] - a[1] * b[0];
    return InvertMatrixInPlace(3, rows, 0.01);
}

bool InvertMatrixInPlace(int n, double* const* a, double tolerance)
{
    std::vector<double> column(static_cast<size_t>(n)), row(static_cast<size_t>(n));
    std::vector<int> order(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        order[k] = k;
    for (int k = 0; k < n; ++k) {
        int p = k;
        double pivot = a[k][k];
        for (int j = k + 1; j < n; ++j)
            if (std::fabs(a[k][j]) > std::fabs(pivot)) {
                p = j;
                pivot = a[k][j];
            }
        if (!(std::fabs(pivot) > tolerance)) // NaN fails too
            return false;
        pivot = 1 / pivot;
        // Swaps columns k and p while it scales the pivot row and column.
        for (int i = 0; i < n; ++i) {
            column[i] = a[i][p];
            a[i][p] = a[i][k];
            a[i][k] = -column[i] * pivot;
            row[i] = pivot * a[k][i];
            a[k][i] = row[i];
        }
        std::swap(order[k], order[p]);
        a[k][k] = pivot;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (i != k && j != k)
                    a[i][j] -= row[j] * column[i];
    }
    // Swapped columns of the matrix are swapped rows of its inverse.
    for (int k = 0; k < n; ++k)
        while (order[k] != k) {
            const int other = order[k];
            for (int j = 0; j < n; ++j)
                std::swap(a[k][j], a[other][j]);
            std::swap(order[k], order[other]);
        }
    return true;
}

void SeparationValue(const uint8_t pixel[3], const double* const* inverse, uint8_t& out)
{
    double share = 0;
    for (int i = 0; i < 3; ++i)
        share += (255 - pixel[i]) * inverse[i][0];
    const int v = share >= 255 ? 255 : share < 0 ? 0 : static_cast<int>(share);
    out = static_cast<uint8_t>(255 - v);
}
