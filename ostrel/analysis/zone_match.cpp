// The zone search: a ring of 2r + 1 rows of placement sums, the newest row
// summed ahead of the row whose local minima are judged.

#include "analysis/zone_match.h"

#include "analysis/byte_math.h"
#include "analysis/packed_paths.h"
#include "analysis/sub_view.h"
#include "analysis/zone_differ.h"
#include "analysis/zone_match_bare.h"

#include <algorithm>
#include <vector>

namespace {

// Doubles as the byte distance between neighbouring pixels: 1 for grey, 3 for colour, where Rgb is
// asserted to be three bytes.
template <typename T>
constexpr int kChannels = sizeof(T);

// Running sums let MatchRow get the sum of a window with one subtraction per channel. Column sums
// 5, 7, 2 become 5, 12, 14, and the window of columns 1 and 2 is 14 - 5 = 9.
template <typename T>
void ColumnSums(int64_t* sums, const Bmp<T>& view, int x0, int y0, int x1, int y1, int compensation)
{
    if (!sums || x1 <= x0)
        return;
    const int columns = x1 - x0;
    // Search hands in the same buffer for every placement row, so the sums of the row before must
    // go first.
    std::fill(sums, sums + 3 * columns, 0);
    for (int y = y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(view.ConstRow(y) + x0);
        for (int x = 0; x < columns; ++x)
            for (int k = 0; k < kChannels<T>; ++k)
                sums[3 * x + k] += row[kChannels<T> * x + k];
    }
    for (int x = 1; x < columns; ++x)
        for (int k = 0; k < 3; ++k)
            sums[3 * x + k] += sums[3 * (x - 1) + k];
    // The mean is taken of the running sums, after the pass from left to right, so a window's
    // value is the difference of two rounded means. Adding 1 before dividing by 3 rounds to
    // nearest: 10, 11, 11 gives 33 / 3 = 11. With the three entries equal, MatchRow arrives at one
    // offset for all channels.
    if (kChannels<T> == 3 && compensation == 1) {
        for (int x = 0; x < columns; ++x) {
            const int64_t mean = (sums[3 * x] + sums[3 * x + 1] + sums[3 * x + 2] + 1) / 3;
            std::fill(sums + 3 * x, sums + 3 * x + 3, mean);
        }
    }
}

// Sums one placement row, either for all placements at once with AVX2 or one by one through
// DifferSum. A refusal returns before anything is written to out.
template <typename T>
int MatchRow(int64_t* out, const Bmp<T>& test, const Bmp<T>& reference, const int64_t* columnSums,
             const int64_t referenceSums[3], const MatchSetup& setup)
{
    const int we = reference.Width(), he = reference.Height();
    if ((setup.method != 0 && setup.method != 1) || test.Width() < we || test.Height() < he)
        return -1;
    const int64_t n = int64_t{we} * he;
    const int64_t limit = DibLimit(setup.limitLow, setup.limitHigh);
    const int bytes = we * kChannels<T>;
    // Placement x's window starts x pixels into the test view's rows.
    const auto* testRow0 = reinterpret_cast<const uint8_t*>(test.ConstRow(0));
    const auto* referenceRow0 = reinterpret_cast<const uint8_t*>(reference.ConstRow(0));
    if constexpr (kChannels<T> == 1) {
        // The packed rows take the threshold as ClampByte(d).
        const bool bare = (setup.compensation == 0 || !columnSums) && setup.method == 0 &&
                          ClampByte(setup.threshold) == 0;
        // The processor and the size are tested before the AVX2 routine is entered. It returns
        // false when it gets no working storage, and the loop below then does the whole row.
        if (bare && PackedTierNow() == PackedTier::kAvx2 && BareMatchFits(we, he) &&
            GreyBareMatchRowAvx2(out, testRow0, test.Step(), test.Width(), referenceRow0, reference.Step(), we, he,
                                 limit))
            return 1;
    }
    for (int x = 0; x + we <= test.Width(); ++x) {
        int64_t c[3] = {0, 0, 0};
        if (setup.compensation != 0 && columnSums) {
            for (int k = 0; k < 3; ++k) {
                // The running sum at the window's last column, less the one just left of the
                // window. Placement 0 has no column to its left, so nothing is taken off.
                const int64_t window =
                    columnSums[3 * (x + we - 1) + k] - (x > 0 ? columnSums[3 * (x - 1) + k] : 0);
                // Half of n is added before a division that truncates towards zero, so the two
                // signs round differently: with n = 4 a difference of 6 gives 8 / 4 = 2, but -6
                // gives -4 / 4 = -1.
                c[k] = (referenceSums[k] - window + n / 2) / n;
            }
        }
        // Grey column sums fill only the first integer of each triple, so c[0] has to stand for
        // all three offsets.
        const DifferOffsets offsets = kChannels<T> == 1 ? MakeDifferOffsets(c[0], c[0], c[0])
                                                         : MakeDifferOffsets(c[0], c[1], c[2]);
        out[x] = DifferSum(testRow0 + static_cast<ptrdiff_t>(x) * kChannels<T>, test.Step(), referenceRow0,
                           reference.Step(), bytes, he, limit, offsets, setup.threshold, setup.method == 1);
    }
    return 1;
}

// True when v is at most every entry of the ring rows that hold data, in
// the columns within r of x.
bool LocalMinimum(const std::vector<std::vector<int64_t>>& ring, int x, int r, int64_t v)
{
    const int nx = static_cast<int>(ring.front().size());
    // Worked out in 64 bits because the radius comes from the caller unclamped, and x + r + 1
    // could overflow an int.
    const int first = static_cast<int>(std::max<int64_t>(0, int64_t{x} - r));
    const int end = static_cast<int>(std::min<int64_t>(nx, int64_t{x} + r + 1));
    for (const std::vector<int64_t>& row : ring) {
        // A row without data is filled with -1 throughout, so its first entry speaks for the whole
        // row; real sums are not negative.
        if (row[0] < 0)
            continue;
        // Only a strictly smaller neighbour rules v out. Equal neighbours all count as minima, and
        // v may meet itself in its own row.
        for (int i = first; i < end; ++i)
            if (v > row[i])
                return false;
    }
    return true;
}

// Each pass sums row y0 + r and judges row y0. With r = 1 and three placement rows, the pass at -1
// sums row 0, the pass at 0 sums row 1 and judges row 0, and the pass at 2 sums nothing and judges
// row 2 against rows 1 and 2.
template <typename T>
int Search(SDibMatch* results, int n, const Bmp<T>& test, const Bmp<T>& reference, const MatchSetup& setup)
{
    const int we = reference.Width(), he = reference.Height();
    const int wt = test.Width(), ht = test.Height();
    if (!results || n < 1 || wt < we || ht < he || setup.radius < 0 || (setup.method != 0 && setup.method != 1))
        return -1;
    const int nx = wt - we + 1, ny = ht - he + 1;
    // A radius beyond the last placement row reaches every row, so the ring
    // need not be longer: every row is summed before the first is judged
    // either way.
    const int r = std::min(setup.radius, ny - 1);
    // After the rotation of a pass, ring[0] belongs to row y0 + r, ring[r] to y0 and ring[2r] to
    // y0 - r. The -1 marks rows not yet summed.
    std::vector<std::vector<int64_t>> ring(2 * static_cast<size_t>(r) + 1, std::vector<int64_t>(nx, -1));
    MatchSetup current = setup;
    int64_t limit = DibLimit(setup.limitLow, setup.limitHigh);
    int count = 0;

    int64_t referenceSums[3] = {0, 0, 0};
    std::vector<int64_t> columnSums;
    const bool compensate = setup.compensation != 0;
    if (compensate) {
        std::vector<int64_t> referenceColumns(3 * static_cast<size_t>(we));
        ColumnSums(referenceColumns.data(), reference, 0, 0, we, he, setup.compensation);
        // The last triple of the running sums covers every column, which makes it the sum of the
        // whole reference.
        std::copy_n(referenceColumns.end() - 3, 3, referenceSums);
        columnSums.resize(3 * static_cast<size_t>(wt));
    }
    for (int64_t y0 = -int64_t{r}; y0 < ny; ++y0) {
        // The oldest row comes to the front, where its buffer is overwritten; the others each move
        // back one place.
        std::rotate(ring.begin(), ring.end() - 1, ring.end());
        std::vector<int64_t>& newest = ring.front();
        if (y0 + r < ny) {
            const Bmp<T> rows = SubView(test, 0, static_cast<int>(y0 + r), wt, he);
            if (compensate)
                ColumnSums(columnSums.data(), rows, 0, 0, wt, he, setup.compensation);
            // The limit goes back into its two halves so that MatchRow stops placements at the
            // current value, not at the one the search began with.
            current.limitLow = static_cast<uint32_t>(limit);
            current.limitHigh = static_cast<int32_t>(limit >> 32);
            if (MatchRow(newest.data(), rows, reference, compensate ? columnSums.data() : nullptr, referenceSums,
                         current) < 0)
                return -1;
        } else {
            // Below the last placement row the recycled buffer still holds old sums, which
            // LocalMinimum would otherwise compare.
            std::fill(newest.begin(), newest.end(), -1);
        }
        if (y0 < 0)
            continue;
        const std::vector<int64_t>& judged = ring[static_cast<size_t>(r)];
        for (int x = 0; x < nx; ++x) {
            const int64_t v = judged[x];
            // Sums cut short by the limit do no harm: the limit never rises during a search, so
            // such a sum stays above it and cannot beat a v that passed the first test. The radius
            // passed is the caller's, not r, which was cut to the number of rows and may be too
            // small for the columns.
            if ((limit >= 0 && v > limit) || !LocalMinimum(ring, x, setup.radius, v))
                continue;
            // The new limit already holds for the next x of this row.
            limit = MatchListInsert(results, n, &count, x, static_cast<int>(y0), v);
        }
    }
    return count;
}

} // namespace

// The templates above are local to this source, so these plain functions are what other sources
// call, one per pixel type.
int GreyMatchZoneSearch(SDibMatch* results, int n, const Bmp<unsigned char>& test,
                        const Bmp<unsigned char>& reference, const MatchSetup& setup)
{
    return Search(results, n, test, reference, setup);
}

int RgbMatchZoneSearch(SDibMatch* results, int n, const Bmp<Rgb<unsigned char>>& test,
                       const Bmp<Rgb<unsigned char>>& reference, const MatchSetup& setup)
{
    return Search(results, n, test, reference, setup);
}

int GreyMatchRow(int64_t* out, const Bmp<unsigned char>& test, const Bmp<unsigned char>& reference,
                 const int64_t* columnSums, const int64_t referenceSums[3], const MatchSetup& setup)
{
    return MatchRow(out, test, reference, columnSums, referenceSums, setup);
}

int RgbMatchRow(int64_t* out, const Bmp<Rgb<unsigned char>>& test, const Bmp<Rgb<unsigned char>>& reference,
                const int64_t* columnSums, const int64_t referenceSums[3], const MatchSetup& setup)
{
    return MatchRow(out, test, reference, columnSums, referenceSums, setup);
}

void GreyColumnSums(int64_t* sums, const Bmp<unsigned char>& view, int x0, int y0, int x1, int y1, int compensation)
{
    ColumnSums(sums, view, x0, y0, x1, y1, compensation);
}

void RgbColumnSums(int64_t* sums, const Bmp<Rgb<unsigned char>>& view, int x0, int y0, int x1, int y1,
                   int compensation)
{
    ColumnSums(sums, view, x0, y0, x1, y1, compensation);
}

int64_t MatchListInsert(SDibMatch* list, int n, int* count, int x, int y, int64_t value)
{
    if (*count < 0 || *count > n)
        return -1;
    const SDibMatch entry{value, x, y};
    // A value above the last entry's needs no search; on a full list it is dropped and the last
    // sum returned unchanged.
    if (*count == 0 || value > list[*count - 1].sum) {
        if (*count < n)
            list[(*count)++] = entry;
        return list[*count - 1].sum;
    }
    // The upper bound lies behind entries of equal value, so among equal sums the one found first
    // stays first.
    const int at = static_cast<int>(
        std::upper_bound(list, list + *count, value, [](int64_t v, const SDibMatch& m) { return v < m.sum; }) - list);
    if (*count < n)
        ++*count;
    // On a full list whose entries are all at most the value, the value
    // takes the last place: the last entry drops off.
    const int place = std::min(at, *count - 1);
    // Moves the entries from the back, since source and target overlap. With n = 3 and 4, 6, 9 in
    // the list, 5 gets place 1, 6 moves over 9, and the result is 4, 5, 6 with 6 returned.
    std::copy_backward(list + place, list + *count - 1, list + *count);
    list[place] = entry;
    return list[*count - 1].sum;
}
