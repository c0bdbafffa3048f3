#pragma once
// The block grid of the lattice suppression and the shift residuals it
// measures: how well a block of the grey source matches the source shifted
// by (dx, dy), as the variance sum of the differences, in exact 64-bit
// integer sums over whole blocks.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/bmp.h"

enum LatticeFlag : uint64_t {
    kLatticeFlat = 1,
    kLatticeHorizontal = 2, // horizontal period found
    kLatticeVertical = 4,   // vertical period found
    kLatticeColumnDrift = 8,
    kLatticeRowDrift = 16,
};

struct LatticeBlock {
    uint64_t flags = 0;
    int64_t variance = 0; // sum p^2 - (sum p)^2 / (a b)
    int64_t horizontalResidual = 0;
    int64_t verticalResidual = 0;
    int32_t horizontalDeviation = 0; // best horizontal shift + a
    int32_t verticalDeviation = 0;   // best vertical shift + b
    int32_t offsetX = 0, offsetY = 0; // lattice offset from the seed
};

struct LatticeShift {
    int dx = 0, dy = 0;
};

struct LatticeFit {
    int64_t residual = 0;
    LatticeShift shift;
};

// The blocks of a x b pixels of a grey view, H / b rows of W / a columns.
class LatticeGrid {
public:
    LatticeGrid(const Bmp<unsigned char>& source, int a, int b);

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    int BlockWidth() const { return a_; }
    int BlockHeight() const { return b_; }
    LatticeBlock& At(int row, int column) { return blocks_[static_cast<size_t>(row) * columns_ + column]; }
    const LatticeBlock& At(int row, int column) const
    {
        return blocks_[static_cast<size_t>(row) * columns_ + column];
    }
    bool Has(int row, int column, uint64_t flags) const { return (At(row, column).flags & flags) == flags; }

    int64_t BlockVariance(int row, int column) const;
    // Sets every block's variance and the flat flag where its standard
    // deviation is below 4.
    void MarkFlatBlocks();

    // The residual of the block against the source shifted by `shift`; the
    // largest value when the shifted block leaves the image.
    int64_t ShiftResidual(int row, int column, LatticeShift shift) const;
    // The same over the block's pixels of level lo..hi alone, scaled to the
    // block's size; nothing when no pixel is in range or the shift leaves
    // the image.
    std::optional<int64_t> ShiftResidualInRange(int row, int column, LatticeShift shift, int lo, int hi) const;

    // The smallest residual over shifts start +- (gx, gy), rows of shifts
    // outer; the first of equals wins.
    LatticeFit BestShift(int row, int column, LatticeShift start, int gx, int gy) const;
    // The same over ShiftResidualInRange, skipping shifts without a value;
    // nothing when none has one.
    std::optional<LatticeFit> BestShiftInRange(int row, int column, LatticeShift start, int gx, int gy, int lo,
                                               int hi) const;

    // sqrt(residual / (variance + 1)) of the block.
    double Ratio(int row, int column, int64_t residual) const;

private:
    bool Inside(int row, int column, LatticeShift shift) const;

    Bmp<unsigned char> source_;
    int a_, b_;
    int rows_, columns_;
    std::vector<LatticeBlock> blocks_;
};
