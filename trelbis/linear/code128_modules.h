#pragma once
// Code 128 widths to modules: the width classes of one to four modules,
// estimated for bars and for spaces from the start and the stop, and the
// reading of one symbol by them.

#include <cstdint>

struct Code128Classes {
    // Per class 1 to 4 (index 0 to 3): the mean width and the interval of
    // widths the class accepts.
    struct Side {
        double mean[4];
        double low[4], high[4];
    } bars, spaces;
};

// From real[0 .. 2] (start 2-1-1) and the last seven of 2n - 1 widths
// (stop 2-3-3-1-1-1-2). false for fewer than 10 bars.
bool EstimateCode128Classes(const double* real, int32_t n, Code128Classes* classes);

enum class Code128Place { Start, Data, Stop };

struct Code128Symbol {
    int32_t pattern;   // base-4 number; -1 a width beyond all classes, -3 no fitting choice
    double confidence; // 1 / (1 + the farther choices taken)
};

// The symbol of real[first .. first + 5]: the first choice of classes that
// totals eleven modules with even bars and odd spaces and gives a start,
// the stop, or a known value, as the place asks.
Code128Symbol ReadCode128Symbol(const double* real, int32_t first, Code128Place place, const Code128Classes& classes);
