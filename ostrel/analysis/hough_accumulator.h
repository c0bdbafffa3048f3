#pragma once
// The dominant slope of straight lines in square grey zones of N = 2^n
// pixels, by the dyadic fast Hough transform: sums along digital lines are
// built by merging halves level by level, for both diagonal senses, folded
// so that every line wraps cyclically across the zone, and each slope is
// rated by the contrast of its N line sums (their deviation over the square
// of their mean root). The slope of the strongest contrast wins.
//
// One accumulator serves the whole process (HoughAccumulator::Instance),
// prepared once for a size and a layout and used for any number of zones:
// 3N rows of N sums, the N rows above and below the zone holding lines that
// enter it from outside. Lines running down the zone are loaded transposed
// into the same table, which gives the same sums as a table of N rows of 3N.

#include <cstdint>
#include <memory>

#include "core/bmp.h"

class HoughAccumulator {
public:
    static constexpr int kMaxLog2Size = 12; // 3N^2 sums are 201 MB there

    enum Layout { kNone = 0, kDown = 1, kAcross = 2 };

    struct Best {
        int first = 0;
        int shift = 0;      // -(N - 1) .. N - 1; positive going down to the right
        int32_t weight = 0; // contrast x 65536, truncated
    };

    static HoughAccumulator& Instance();

    // Frees a previous table first. False for log2Size outside 0..12 or lack
    // of memory (nothing is then prepared).
    bool Prepare(int log2Size, bool downLines, bool light);
    // The prepared size, layout and flag; the layout stays after Done.
    int Log2Size() const { return n_; }
    Layout GetLayout() const { return layout_; }
    bool Light() const { return light_; }
    bool Prepared() const { return table_ != nullptr; }

    // The best line of an N x N view. False without a prepared table or for
    // a view of another size.
    bool Compute(const Bmp<unsigned char>& zone, Best* best);
    // True when a table was prepared; it is released.
    bool Done();

private:
    int32_t* Row(int r) { return table_.get() + static_cast<size_t>(r) * static_cast<size_t>(size_); }
    void Load(const Bmp<unsigned char>& zone);
    void TransformDown();
    void TransformUp();
    // The contrast of the best slope over rows 0..N - 1 and its index.
    double BestColumn(int* k) const;

    int n_ = 0;
    int size_ = 0;
    Layout layout_ = kNone;
    bool light_ = false;
    std::unique_ptr<int32_t[]> table_;
    std::unique_ptr<int32_t[]> scratch_;
};

// The contrast of one slope's N line sums: sd / (meanRoot^2 + 0.01), with
// sd their standard deviation and meanRoot the mean of their square roots.
// `stride` is the distance between two sums.
double HoughContrast(const int32_t* sums, int count, int stride);
