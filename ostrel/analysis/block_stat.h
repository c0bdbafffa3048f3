#pragma once
// Summed statistics of grey cells: a grid whose accumulated cells answer the
// mean and mean square of any rectangle of cells with four reads.
//
// Accumulated sums outgrow 32 bits on large pages, but only differences of
// them are read, and every rectangle the smoothing asks for fits: the fields
// add and subtract as unsigned 32-bit numbers (wrapping) and are read back
// as signed once the rectangle's difference is formed.

#include <cstdint>

struct BlockStat {
    uint32_t sum = 0;      // a sum of grey values, or a mean after Divide
    uint32_t squares = 0;  // a sum of squared values, or a mean square
    uint32_t gradient = 0; // gradient energy; block grids only

    void Add(int v)
    {
        sum += static_cast<uint32_t>(v);
        squares += static_cast<uint32_t>(v * v);
    }
    // Truncating toward zero on the signed values; the gradient stays.
    void Divide(int n)
    {
        sum = static_cast<uint32_t>(Sum() / n);
        squares = static_cast<uint32_t>(static_cast<int32_t>(squares) / n);
    }
    // Sum and squares only: each cell keeps its own gradient energy.
    BlockStat& operator+=(const BlockStat& other)
    {
        sum += other.sum;
        squares += other.squares;
        return *this;
    }
    BlockStat& operator-=(const BlockStat& other)
    {
        sum -= other.sum;
        squares -= other.squares;
        return *this;
    }
    int32_t Sum() const { return static_cast<int32_t>(sum); }
    int32_t Squares() const { return static_cast<int32_t>(squares); }
};

// rows x cols cells in row-major order, owned by the grid.
class BlockStatGrid {
public:
    BlockStatGrid() = default;
    ~BlockStatGrid() { Free(); }
    BlockStatGrid(const BlockStatGrid&) = delete;
    BlockStatGrid& operator=(const BlockStatGrid&) = delete;

    // Zeroed cells; false when they cannot be had (the grid is then empty).
    bool Create(int rows, int cols);
    void Free();

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    BlockStat* Row(int i) const { return cells_ + static_cast<int64_t>(i) * cols_; }

    // Every cell becomes the sum of the cells above and left of it, itself
    // included; `zero` stands for the cells outside the grid.
    void Accumulate(const BlockStat& zero);

    // Interior cells get the squared differences of their vertical and
    // horizontal neighbours' sums as gradient energy; the outer ring keeps 0.
    void SquaredGradient();

    // The mean statistics of the inclusive rectangle of an accumulated grid
    // into `out`; the cell count. A rectangle leaving the grid zeroes out's
    // sum and squares and gives 0; an empty one gives its count (<= 0) and
    // leaves out alone.
    int Sum(int top, int left, int bottom, int right, BlockStat* out) const;

private:
    BlockStat* cells_ = nullptr;
    int rows_ = 0;
    int cols_ = 0;
};
