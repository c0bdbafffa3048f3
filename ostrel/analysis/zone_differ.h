#pragma once
// Differences between a test zone and a reference zone after a brightness
// offset: a difference image, and a 64-bit sum that may stop early once it
// passes a limit. The reference view fixes the size compared (We x He from
// the top-left corner of both zones); for colour each channel value is one
// value and channel k (pixel byte order) takes offset k.
//
// Per value, t of the test, e of the reference, offset c, threshold d:
//   absolute:  max(0, min(|t + c - e|, 255) - d)
//   one-sided: max(0, min(t + c - e, 255) - d)
// On processors with packed byte instructions a row is summed eight bytes a
// step with saturating arithmetic (see DifferRowPacked), which differs from
// the formula where t + c leaves 0..255 or d < 0; those sums are the ones
// this library gives there.

#include <cstddef>
#include <cstdint>

#include "core/bmp.h"

// The offset of each byte of a row: byte i takes offset[i % 3].
struct DifferOffsets {
    int c[3];
};

// Offsets beyond +-510 give the same values as +-510 on both paths; the
// workers hold them within this bound so that no sum overflows.
inline constexpr int kDifferOffsetBound = 512;
DifferOffsets MakeDifferOffsets(int64_t c0, int64_t c1, int64_t c2);

// A row by the formula above.
int64_t DifferRowFormula(const uint8_t* test, const uint8_t* reference, int bytes, const DifferOffsets& offsets,
                         int d, bool oneSided);

// A row as the packed path sums it, one value at a time: in each whole group
// of eight bytes s = t + ClampByte(c) capped at 255, less ClampByte(-c)
// floored at 0, and with th = ClampByte(d) the value is max(0, |s - e| - th)
// or max(0, s - min(e + th, 255)); the bytes after the last whole group by
// the formula with d = th. The reference of DifferRowSse2.
int64_t DifferRowPacked(const uint8_t* test, const uint8_t* reference, int bytes, const DifferOffsets& offsets,
                        int d, bool oneSided);

// DifferRowPacked with SSE2 (16 bytes a step, then one group of 8); the
// formula where the build has no SSE2.
int64_t DifferRowSse2(const uint8_t* test, const uint8_t* reference, int bytes, const DifferOffsets& offsets,
                      int d, bool oneSided);

// The sum over the reference's rows, stopping after the first row that takes
// it above a limit that is not negative; -1 when the test zone is narrower or
// lower than the reference.
int64_t GreyDifferSumAbs(const Bmp<unsigned char>& test, const Bmp<unsigned char>& reference, uint32_t limitLow,
                         int32_t limitHigh, int c, int d);
int64_t GreyDifferSumPos(const Bmp<unsigned char>& test, const Bmp<unsigned char>& reference, uint32_t limitLow,
                         int32_t limitHigh, int c, int d);
int64_t RgbDifferSumAbs(const Bmp<Rgb<unsigned char>>& test, const Bmp<Rgb<unsigned char>>& reference,
                        uint32_t limitLow, int32_t limitHigh, int c0, int c1, int c2, int d);
int64_t RgbDifferSumPos(const Bmp<Rgb<unsigned char>>& test, const Bmp<Rgb<unsigned char>>& reference,
                        uint32_t limitLow, int32_t limitHigh, int c0, int c1, int c2, int d);

// The shared body of the four sums, on rows of `bytes` bytes: the rows of
// DifferRowSse2 unless packed paths are off, those of DifferRowFormula then.
// Rows go from the first unless the limit is negative (no early stop).
int64_t DifferSum(const uint8_t* testRow0, int testStep, const uint8_t* referenceRow0, int referenceStep, int bytes,
                  int rows, int64_t limit, const DifferOffsets& offsets, int d, bool oneSided);
// Its two forms, and the loop they share over the rows: row(test row,
// reference row) gives a row's sum.
template <typename Row>
int64_t SumOfRows(const uint8_t* testRow0, int testStep, const uint8_t* referenceRow0, int referenceStep, int rows,
                  int64_t limit, Row&& row)
{
    int64_t total = 0;
    // Without a limit the order of the rows does not matter: bottom-up
    // bitmaps are then read upwards, in the order of memory.
    const bool upwards = limit < 0 && testStep < 0 && referenceStep < 0;
    for (int i = 0; i < rows; ++i) {
        const int y = upwards ? rows - 1 - i : i;
        total += row(testRow0 + static_cast<ptrdiff_t>(y) * testStep,
                     referenceRow0 + static_cast<ptrdiff_t>(y) * referenceStep);
        if (limit >= 0 && total > limit)
            break;
    }
    return total;
}
int64_t DifferSumFormula(const uint8_t* testRow0, int testStep, const uint8_t* referenceRow0, int referenceStep,
                         int bytes, int rows, int64_t limit, const DifferOffsets& offsets, int d, bool oneSided);
int64_t DifferSumSse2(const uint8_t* testRow0, int testStep, const uint8_t* referenceRow0, int referenceStep,
                      int bytes, int rows, int64_t limit, const DifferOffsets& offsets, int d, bool oneSided);

// Writes min(255, |t + c - e|) (absolute) or min(255, max(0, t + c - e))
// (one-sided) into the top-left We x He values of `target`. False, nothing
// written, when the test or target zone is narrower or lower than the
// reference. The two unnamed integers have no effect.
bool GreyDifferMapAbs(const Bmp<unsigned char>& target, const Bmp<unsigned char>& test,
                      const Bmp<unsigned char>& reference, int, int, int c);
bool GreyDifferMapPos(const Bmp<unsigned char>& target, const Bmp<unsigned char>& test,
                      const Bmp<unsigned char>& reference, int, int, int c);
bool RgbDifferMapAbs(const Bmp<Rgb<unsigned char>>& target, const Bmp<Rgb<unsigned char>>& test,
                     const Bmp<Rgb<unsigned char>>& reference, int, int, int c0, int c1, int c2);
bool RgbDifferMapPos(const Bmp<Rgb<unsigned char>>& target, const Bmp<Rgb<unsigned char>>& test,
                     const Bmp<Rgb<unsigned char>>& reference, int, int, int c0, int c1, int c2);
