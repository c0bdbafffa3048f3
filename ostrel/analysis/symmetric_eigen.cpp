/*
 * Diagonalises a symmetric matrix inside one working copy, Z. Householder turns the rows into
 * reflections, kept in Z with their scales in d; Accumulate multiplies them out and moves the
 * diagonal into d. Ql then reduces the off-diagonal e to almost nothing, applying each rotation to
 * Z's columns too, and SortAscending reorders d and those columns together. The order is fixed:
 * each step reads what the last left in z, d and e.
 */
#include "analysis/symmetric_eigen.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kMaxIterations = 1024;
constexpr double kTolerance = 1.1107652e-16;

// The working matrix Z, n x n, row by row.
class Square {
public:
    explicit Square(int n) : n_(n), cells_(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0) {}
    double& operator()(std::size_t i, std::size_t k) { return cells_[i * static_cast<std::size_t>(n_) + k]; }
    int Size() const { return n_; }

private:
    int n_;
    std::vector<double> cells_;
};

// Step 2: reduction to tridiagonal form; d holds the Householder scales,
// e the off-diagonal.
void Householder(Square& z, std::vector<double>& d, std::vector<double>& e)
{
    const int n = z.Size();
    for (int i = n - 1; i >= 1; --i) {
        const int l = i - 1;
        double h = 0.0;
        double scale = 0.0;
        if (i >= 2)
            for (int k = 0; k <= l; ++k)
                scale += AbsOf(z(i, k));
        // Written as a negation so that a NaN scale lands here too. d[i] = 0 tells Accumulate that
        // this row has no reflection.
        if (!(scale > 0.0)) {
            e[i] = z(i, l);
            d[i] = 0.0;
            continue;
        }
        for (int k = 0; k <= l; ++k) {
            z(i, k) /= scale;
            h += z(i, k) * z(i, k);
        }
        double f = z(i, l);
        // g takes the sign opposite to f, so f - g adds magnitudes and cancels nothing. A row (3,
        // 4) has scale 7, f = 4/7, h = 25/49 and g = -5/7: e[i] becomes -5 and h 45/49, half the
        // squared length of the new vector (3/7, 9/7).
        double g = f >= 0.0 ? -std::sqrt(h) : std::sqrt(h);
        e[i] = scale * g;
        h -= f * g;
        z(i, l) = f - g;
        f = 0.0;
        for (int j = 0; j <= l; ++j) {
            // Row i keeps the vector and column i the vector over h; Accumulate needs both.
            z(j, i) = z(i, j) / h;
            g = 0.0;
            for (int k = 0; k <= j; ++k)
                g += z(j, k) * z(i, k);
            for (int k = j + 1; k <= l; ++k)
                g += z(k, j) * z(i, k);
            // e[0..l] is scratch space here; the later, smaller i put the final off-diagonal
            // values there.
            e[j] = g / h;
            f += e[j] * z(i, j);
        }
        const double hh = f / (h + h);
        for (int j = 0; j <= l; ++j) {
            f = z(i, j);
            g = e[j] - hh * f;
            e[j] = g;
            // e[k] for k <= j already carries the hh correction this update needs, so the loop
            // over j must run upwards.
            for (int k = 0; k <= j; ++k)
                z(j, k) -= f * e[k] + g * z(i, k);
        }
        d[i] = h;
    }
}

// Step 3: the transformations gathered into Z; d becomes the diagonal.
// Counted in the cells' own index type: every loop here runs upwards.
void Accumulate(Square& z, std::vector<double>& d, std::vector<double>& e)
{
    const std::size_t n = static_cast<std::size_t>(z.Size());
    d[0] = 0.0;
    e[0] = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        // d[i] is still the scale from Householder here and becomes the diagonal only further
        // down. Rows and columns before i already hold the product of the earlier reflections.
        if (d[i] != 0.0) {
            for (std::size_t j = 0; j < i; ++j) {
                double g = 0.0;
                for (std::size_t k = 0; k < i; ++k)
                    g += z(i, k) * z(k, j);
                for (std::size_t k = 0; k < i; ++k)
                    z(k, j) -= g * z(k, i);
            }
        }
        d[i] = z(i, i);
        z(i, i) = 1.0;
        for (std::size_t j = 0; j < i; ++j)
            z(j, i) = z(i, j) = 0.0;
    }
}

// One implicit-shift QL sweep of rows l..m.
void QlSweep(Square& z, std::vector<double>& d, std::vector<double>& e, int l, int m, double& f)
{
    const int n = z.Size();
    double g = d[l];
    double p = (d[l + 1] - g) / e[l] / 2.0;
    double r = AbsOf(p) > 1.0 ? AbsOf(p) * std::sqrt(SquareOf(1.0 / p) + 1.0) : std::sqrt(SquareOf(p) + 1.0);
    // r is added with p's sign, so the divisor is at least 1 in size. For d = (2, 2), e = 1: p =
    // 0, r = 1, d[l] = 1 and the shift h = 1; the sweep leaves d = (0, 2), e = 0, and adding f = 1
    // back gives 1 and 3.
    d[l] = e[l] / (p + SignOf(r, p));
    double h = g - d[l];
    for (int k = l + 1; k < n; ++k)
        d[k] -= h;
    f += h;

    p = d[m];
    double c = 1.0;
    double s = 0.0;
    for (int i = m - 1; i >= l; --i) {
        g = c * e[i];
        h = c * p;
        // Dividing the smaller by the larger keeps the ratio within 1, so its square cannot
        // overflow.
        if (AbsOf(e[i]) < AbsOf(p)) {
            c = e[i] / p;
            r = std::sqrt(SquareOf(c) + 1.0);
            e[i + 1] = s * p * r;
            s = c / r;
            c = 1.0 / r;
        } else {
            c = p / e[i];
            r = std::sqrt(SquareOf(c) + 1.0);
            e[i + 1] = s * e[i] * r;
            s = 1.0 / r;
            c = c * s;
        }
        p = c * d[i] - s * g;
        d[i + 1] = h + s * (c * g + s * d[i]);
        for (int k = 0; k < n; ++k) {
            const double t = z(k, i + 1);
            z(k, i + 1) = s * z(k, i) + c * t;
            z(k, i) = c * z(k, i) - s * t;
        }
    }
    e[l] = s * p;
    d[l] = c * p;
}

// Step 4: -1, or the eigenvalue l that did not converge.
int Ql(Square& z, std::vector<double>& d, std::vector<double>& e)
{
    const int n = z.Size();
    // After this e[i] joins d[i] and d[i + 1], and the 0 put last ends the search for m.
    for (int i = 1; i < n; ++i)
        e[i - 1] = e[i];
    e[n - 1] = 0.0;
    double f = 0.0;
    double b = 0.0;
    for (int l = 0; l < n; ++l) {
        const double bound = kTolerance * (AbsOf(d[l]) + AbsOf(e[l]));
        if (bound > b)
            b = bound;
        int m = l;
        while (m < n - 1 && !(AbsOf(e[m]) <= b))
            ++m;
        if (m > l) {
            int iterations = 0;
            do {
                if (iterations == kMaxIterations)
                    return l;
                ++iterations;
                QlSweep(z, d, e, l, m, f);
            } while (AbsOf(e[l]) > b);
        }
        // The later diagonal elements have lost every shift so far, so f is carried on from one
        // eigenvalue to the next and not reset.
        d[l] = d[l] + f;
    }
    return -1;
}

// Step 5: ascending, the first of equal values staying first.
void SortAscending(Square& z, std::vector<double>& d)
{
    const int n = z.Size();
    for (int i = 0; i < n - 1; ++i) {
        int k = i;
        for (int j = i + 1; j < n; ++j)
            if (d[j] < d[k])
                k = j;
        if (k != i) {
            Exchange(d[i], d[k]);
            for (int row = 0; row < n; ++row)
                Exchange(z(row, i), z(row, k));
        }
    }
}

} // namespace

double AbsOf(double a)
{
    return a < 0.0 ? -a : a;
}

double SquareOf(double a)
{
    return a * a;
}

double SignOf(double a, double b)
{
    return b >= 0.0 ? AbsOf(a) : -AbsOf(a);
}

void Exchange(double& a, double& b)
{
    const double t = a;
    a = b;
    b = t;
}

int SymmetricEigenDecompose(double* eigenvalues, double* const* vectors, const double* const* matrix, int n)
{
    if (n <= 0)
        return 0;
    Square z(n);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k <= i; ++k)
            z(i, k) = matrix[i][k];
    std::vector<double> d(static_cast<size_t>(n), 0.0);
    std::vector<double> e(static_cast<size_t>(n), 0.0);
    Householder(z, d, e);
    Accumulate(z, d, e);
    // For n = 1 Accumulate has already finished the work: the element itself is the eigenvalue,
    // with vector 1.
    const int failed = n >= 2 ? Ql(z, d, e) : -1;
    if (failed < 0)
        SortAscending(z, d);
    // Runs after a failure too, so the outputs are overwritten either way. Columns of Z become
    // rows of `vectors`.
    for (int k = 0; k < n; ++k) {
        eigenvalues[k] = d[static_cast<size_t>(k)];
        for (int i = 0; i < n; ++i)
            vectors[k][i] = z(i, k);
    }
    // As the callers have always read it: eigenvalue 0 failing reads as 0.
    return failed < 0 ? 1 : -failed;
}
