// Difference sums and difference images of zones; the packed row is in
// zone_differ_sse2.cpp.

#include "analysis/zone_differ.h"

#include "analysis/byte_math.h"
#include "analysis/packed_paths.h"
#include "ostrel/dib_compare.h"

#include <algorithm>
#include <cstdlib>

namespace {

// In 64 bits: any threshold is taken, a negative one adding to every value.
int64_t Clipped(int v, int d, bool oneSided)
{
    // The floor at 0 comes after d is taken off, so with a negative d a one-sided value below 0
    // can still count: v = -10, d = -20 gives 10.
    const int64_t diff = oneSided ? std::min(v, 255) : std::min(std::abs(v), 255);
    return std::max<int64_t>(0, diff - d);
}

int Packed(int t, int e, int c, int th, bool oneSided)
{
    // The sum is capped before e is taken off, where Clipped caps only the difference: t = 250, c
    // = 20, e = 255, th = 0 gives s = 255 and a result of 0 here, but 15 there.
    const int s = std::max(0, std::min(255, t + ClampByte(c)) - ClampByte(-c));
    // s is at most 255, so the cap on e + th changes no result; it mirrors the saturating addition
    // of the packed code.
    return oneSided ? std::max(0, s - std::min(e + th, 255)) : std::max(0, std::abs(s - e) - th);
}

template <typename T>
const uint8_t* Bytes(const T* row)
{
    return reinterpret_cast<const uint8_t*>(row);
}

template <typename T>
bool Covers(const Bmp<T>& view, const Bmp<T>& reference)
{
    // Only sizes are compared: a larger zone will do, and its extra columns and rows are left out.
    return view.Width() >= reference.Width() && view.Height() >= reference.Height();
}

template <typename T>
int64_t Sum(const Bmp<T>& test, const Bmp<T>& reference, uint32_t limitLow, int32_t limitHigh,
            const DifferOffsets& offsets, int d, bool oneSided)
{
    // Each value is floored at 0, so a real sum is never negative and -1 cannot be mistaken for
    // one.
    if (!Covers(test, reference))
        return -1;
    // Widths go on in bytes, so grey and colour share one row code: 5 colour pixels are 15 bytes,
    // of which a packed row takes 8 as a group and 7 by the formula.
    return DifferSum(Bytes(test.ConstRow(0)), test.Step(), Bytes(reference.ConstRow(0)), reference.Step(),
                     reference.Width() * static_cast<int>(sizeof(T)), reference.Height(),
                     DibLimit(limitLow, limitHigh), offsets, d, oneSided);
}

template <typename T>
bool Map(const Bmp<T>& target, const Bmp<T>& test, const Bmp<T>& reference, const DifferOffsets& offsets,
         bool oneSided)
{
    if (!Covers(test, reference) || !Covers(target, reference))
        return false;
    const int bytes = reference.Width() * static_cast<int>(sizeof(T));
    for (int y = 0; y < reference.Height(); ++y) {
        const uint8_t* t = Bytes(test.ConstRow(y));
        const uint8_t* e = Bytes(reference.ConstRow(y));
        auto* out = reinterpret_cast<uint8_t*>(target.Row(y));
        for (int i = 0; i < bytes; ++i) {
            // Plain arithmetic whatever PackedTierNow says, so image and packed sum can disagree:
            // t = 250, c = 20, e = 255 stores 15 where the packed sum adds 0.
            const int v = t[i] + offsets.c[i % 3] - e[i];
            // Both inputs are read before their place is written, so target may be the very same
            // zone as test or reference.
            out[i] = static_cast<uint8_t>(oneSided ? std::clamp(v, 0, 255) : std::min(std::abs(v), 255));
        }
    }
    return true;
}

} // namespace

// Offsets count from the first byte given, so a caller starting inside a row must rotate them
// first: from byte 8, as 8 % 3 = 2, the order is c[2], c[0], c[1].
int64_t DifferRowFormula(const uint8_t* test, const uint8_t* reference, int bytes, const DifferOffsets& offsets,
                         int d, bool oneSided)
{
    int64_t sum = 0;
    for (int i = 0; i < bytes; ++i)
        sum += Clipped(test[i] + offsets.c[i % 3] - reference[i], d, oneSided);
    return sum;
}

int64_t DifferRowPacked(const uint8_t* test, const uint8_t* reference, int bytes, const DifferOffsets& offsets,
                        int d, bool oneSided)
{
    const int th = ClampByte(d);
    const int grouped = bytes / 8 * 8;
    int64_t sum = 0;
    for (int i = 0; i < grouped; ++i)
        sum += Packed(test[i], reference[i], offsets.c[i % 3], th, oneSided);
    // i goes on counting from the row's start, which keeps the channel phase. The tail takes th
    // and not d, so d = -5 acts as 0 over the whole row.
    for (int i = grouped; i < bytes; ++i)
        sum += Clipped(test[i] + offsets.c[i % 3] - reference[i], th, oneSided);
    return sum;
}

DifferOffsets MakeDifferOffsets(int64_t c0, int64_t c1, int64_t c2)
{
    // Clamped while still in 64 bits, so the narrowing loses nothing and negating an offset later
    // cannot overflow. From 510 up, t + c - e is at least 255 for any two bytes, and the cap hides
    // the rest.
    const auto safe = [](int64_t c) { return static_cast<int>(std::clamp<int64_t>(c, -kDifferOffsetBound, kDifferOffsetBound)); };
    return DifferOffsets{{safe(c0), safe(c1), safe(c2)}};
}

int64_t DifferSumFormula(const uint8_t* testRow0, int testStep, const uint8_t* referenceRow0, int referenceStep,
                         int bytes, int rows, int64_t limit, const DifferOffsets& offsets, int d, bool oneSided)
{
    // A stopped sum is partial: it includes the row that passed the limit and none after it, so it
    // tells only that the limit was passed.
    return SumOfRows(testRow0, testStep, referenceRow0, referenceStep, rows, limit,
                     [&](const uint8_t* t, const uint8_t* e) {
                         return DifferRowFormula(t, e, bytes, offsets, d, oneSided);
                     });
}

int64_t DifferSum(const uint8_t* testRow0, int testStep, const uint8_t* referenceRow0, int referenceStep, int bytes,
                  int rows, int64_t limit, const DifferOffsets& offsets, int d, bool oneSided)
{
    // Chosen once per call, so one sum never mixes the two kinds of row.
    const auto sum = PackedTierNow() == PackedTier::kPlain ? DifferSumFormula : DifferSumSse2;
    return sum(testRow0, testStep, referenceRow0, referenceStep, bytes, rows, limit, offsets, d, oneSided);
}

int64_t GreyDifferSumAbs(const Bmp<unsigned char>& test, const Bmp<unsigned char>& reference, uint32_t limitLow,
                         int32_t limitHigh, int c, int d)
{
    // Three equal offsets make the i % 3 choice harmless for one-byte pixels.
    return Sum(test, reference, limitLow, limitHigh, MakeDifferOffsets(c, c, c), d, false);
}

int64_t GreyDifferSumPos(const Bmp<unsigned char>& test, const Bmp<unsigned char>& reference, uint32_t limitLow,
                         int32_t limitHigh, int c, int d)
{
    return Sum(test, reference, limitLow, limitHigh, MakeDifferOffsets(c, c, c), d, true);
}

int64_t RgbDifferSumAbs(const Bmp<Rgb<unsigned char>>& test, const Bmp<Rgb<unsigned char>>& reference,
                        uint32_t limitLow, int32_t limitHigh, int c0, int c1, int c2, int d)
{
    return Sum(test, reference, limitLow, limitHigh, MakeDifferOffsets(c0, c1, c2), d, false);
}

int64_t RgbDifferSumPos(const Bmp<Rgb<unsigned char>>& test, const Bmp<Rgb<unsigned char>>& reference,
                        uint32_t limitLow, int32_t limitHigh, int c0, int c1, int c2, int d)
{
    return Sum(test, reference, limitLow, limitHigh, MakeDifferOffsets(c0, c1, c2), d, true);
}

bool GreyDifferMapAbs(const Bmp<unsigned char>& target, const Bmp<unsigned char>& test,
                      const Bmp<unsigned char>& reference, int, int, int c)
{
    // No threshold reaches the image; only the sums take one off.
    return Map(target, test, reference, MakeDifferOffsets(c, c, c), false);
}

bool GreyDifferMapPos(const Bmp<unsigned char>& target, const Bmp<unsigned char>& test,
                      const Bmp<unsigned char>& reference, int, int, int c)
{
    return Map(target, test, reference, MakeDifferOffsets(c, c, c), true);
}

bool RgbDifferMapAbs(const Bmp<Rgb<unsigned char>>& target, const Bmp<Rgb<unsigned char>>& test,
                     const Bmp<Rgb<unsigned char>>& reference, int, int, int c0, int c1, int c2)
{
    return Map(target, test, reference, MakeDifferOffsets(c0, c1, c2), false);
}

// Where test plus offset falls below the reference this stores 0; the absolute form keeps the size
// of that difference.
bool RgbDifferMapPos(const Bmp<Rgb<unsigned char>>& target, const Bmp<Rgb<unsigned char>>& test,
                     const Bmp<Rgb<unsigned char>>& reference, int, int, int c0, int c1, int c2)
{
    return Map(target, test, reference, MakeDifferOffsets(c0, c1, c2), true);
}
