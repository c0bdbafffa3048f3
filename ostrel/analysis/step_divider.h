#pragma once
// Division of non-negative dividends below 2^27 by a fixed step, as one
// multiplication and a shift, giving exactly the truncated quotient.
//
// With shift = 27 + ceil(log2 step) and magic = floor(2^shift / step) + 1,
// magic * step = 2^shift + e with 0 < e <= step. For x = q step + r,
// x magic / 2^shift = q + r / step + x e / (step 2^shift), and x e < 2^shift
// keeps the last term below 1 / step: the sum stays short of q + 1.
// magic < 2^28 + 1, so x * magic fits 64 bits.

#include <cstdint>

struct StepDivider {
    static constexpr int kDividendBits = 27;

    explicit StepDivider(int32_t step)
    {
        int log2 = 0;
        while ((int64_t{1} << log2) < step)
            ++log2;
        shift = kDividendBits + log2;
        magic = (uint64_t{1} << shift) / static_cast<uint64_t>(step) + 1;
    }

    uint32_t Divide(uint32_t x) const { return static_cast<uint32_t>(x * magic >> shift); }

    uint64_t magic = 0;
    int shift = 0;
};
