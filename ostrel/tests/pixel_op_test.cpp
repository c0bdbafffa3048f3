// Pixel operations: the byte formulas, the refusals, and the packed rows
// against their plain twins on random zones of both row orders.

#include "analysis/pixel_op.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"
#include "twins.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace ostrel_testing;

// The operations on levels 0..top: top 255 for grey and colour bytes, top 1
// for the pixels of a 1-bit byte.
int Combined(int oper, int a, int b, int top)
{
    // Each formula clamps only on the side it can overrun. With a and b in 0..top, a + b cannot
    // fall below 0, and a + b - top cannot exceed top.
    switch (oper) {
    case 0:
        return std::min(a, b);
    case 1:
        return std::max(a, b);
    case 2:
        return std::min(a + b, top);
    case 3:
        return std::max(a + b - top, 0);
    case 4:
        return std::max(a - b, 0);
    // Oper 5, the difference lifted by top: 50 and 100 give 205, while 200 and 100 give 355, cut
    // to 255. Other values also land here, so callers keep oper in 0..5.
    default:
        return std::min(a - b + top, top);
    }
}

// Treats the byte as eight separate pixels of level 0 or 1. With top 1 the formulas become bit
// logic: opers 0 and 3 are a AND b, 1 and 2 are a OR b, 4 is a AND NOT b, 5 is a OR NOT b.
uint8_t CombinedBits(int oper, uint8_t a, uint8_t b)
{
    int out = 0;
    for (int bit = 0; bit < 8; ++bit)
        out |= Combined(oper, a >> bit & 1, b >> bit & 1, 1) << bit;
    return static_cast<uint8_t>(out);
}

// A null `a` means in place: the first operand is then `out` itself with outZone, and aZone is
// ignored. The views are built here, on each call, so they refer to the bitmap passed as `out` and
// not to one captured earlier.
template <typename T>
bool Op(DibInfo& out, const tagRect32& outZone, DibInfo* a, const tagRect32& aZone, DibInfo& b,
        const tagRect32& bZone, int oper)
{
    Bmp<T> outView(&out), aView(a ? a : &out), bView(&b);
    outView.SetZone(&outZone);
    aView.SetZone(a ? &aZone : &outZone);
    bView.SetZone(&bZone);
    return BmpPixelOp(outView, aView, bView, oper);
}

TEST(BmpPixelOp, GreyAndColourBytes)
{
    struct Case {
        int oper, a, b, want;
    };
    // The rows include both sides of each clamp and its limits: 100 + 100 - 255 is below 0 and
    // gives 0, 255 + 255 - 255 gives exactly 255, and 0 - 255 + 255 gives exactly 0.
    const Case cases[] = {
        {0, 200, 100, 100}, {1, 200, 100, 200}, {1, 0, 255, 255},  {2, 200, 100, 255}, {2, 100, 50, 150},
        {3, 200, 100, 45},  {3, 100, 100, 0},   {4, 50, 100, 0},   {4, 200, 100, 100}, {5, 50, 100, 205},
        {5, 200, 100, 255}, {5, 0, 255, 0},     {3, 255, 255, 255},
    };
    // 21 bytes a row: one packed block of 16 and five plain bytes.
    for (const Case& c : cases) {
        for (const int bits : {8, 24}) {
            SCOPED_TRACE(testing::Message() << "oper " << c.oper << ", " << c.a << " and " << c.b << ", " << bits
                                            << " bits");
            const int width = bits == 8 ? 21 : 7;
            DibPtr a = MakeDib(width, 2, bits), b = MakeDib(width, 2, bits), out = MakeDib(width, 2, bits);
            DibPtr expected = MakeDib(width, 2, bits);
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < width; ++x) {
                    // Repeats the level in all three colour bytes: 200 becomes 0xC8C8C8. Levels
                    // stay within 255, so the product never carries from one byte into the next.
                    const uint32_t spread = bits == 8 ? 1 : 0x010101;
                    SetPixel(*a, x, y, c.a * spread);
                    SetPixel(*b, x, y, c.b * spread);
                    SetPixel(*expected, x, y, c.want * spread);
                }
            }
            const tagRect32 all{0, 0, width - 1, 1};
            ExpectTwins(*out, *expected, true, [&](DibInfo& o) {
                return bits == 8 ? Op<unsigned char>(o, all, a.get(), all, *b, all, c.oper)
                                 : Op<Rgb<unsigned char>>(o, all, a.get(), all, *b, all, c.oper);
            });
        }
    }
}

TEST(BmpPixelOp, OneBitBytes)
{
    // Each pair of bit values meets in every oper: a = 1100, b = 1010.
    const uint8_t a = 0xCC, b = 0xAA;
    // Written out by hand from 11001100 and 10101010: for oper 4 the bits in a but not in b are
    // 01000100, or 0x44.
    const uint8_t want[6] = {0x88, 0xEE, 0xEE, 0x88, 0x44, 0xDD};
    for (int oper = 0; oper < 6; ++oper) {
        SCOPED_TRACE(oper);
        // Ties the reference to the hand-made bytes first, since the random test below takes its
        // 1-bit expectations from CombinedBits.
        ASSERT_EQ(CombinedBits(oper, a, b), want[oper]);
        // 136 pixels: 17 bytes, one packed block of 16 and one plain byte.
        DibPtr da = MakeDib(136, 1, 1), db = MakeDib(136, 1, 1), out = MakeDib(136, 1, 1);
        DibPtr expected = MakeDib(136, 1, 1);
        for (int k = 0; k < 17; ++k) {
            PixelByte(*da, 8 * k, 0)[0] = a;
            PixelByte(*db, 8 * k, 0)[0] = b;
            PixelByte(*expected, 8 * k, 0)[0] = want[oper];
        }
        const tagRect32 all{0, 0, 135, 0};
        ExpectTwins(*out, *expected, true,
                    [&](DibInfo& o) { return Op<BitPixel>(o, all, da.get(), all, *db, all, oper); });
    }
}

TEST(BmpPixelOp, RefusesAndWritesNothing)
{
    struct Case {
        const char* what;
        int bits;
        tagPoint32 a, b, out;
        int oper;
    };
    // Each case is meant to have one ground for refusal. Where the operands differ, the output is
    // larger than both, so its size cannot be the cause; the 1-bit width 12 is no whole number of
    // bytes.
    const Case cases[] = {
        {"operands of 100 x 50 and 100 x 51", 8, {100, 50}, {100, 51}, {120, 60}, 0},
        {"operands of 100 x 50 and 101 x 50", 24, {100, 50}, {101, 50}, {120, 60}, 1},
        {"output narrower", 8, {100, 50}, {100, 50}, {99, 60}, 2},
        {"output lower", 24, {100, 50}, {100, 50}, {120, 49}, 3},
        {"oper 6", 8, {100, 50}, {100, 50}, {100, 50}, 6},
        {"oper -1", 24, {10, 5}, {10, 5}, {10, 5}, -1},
        {"oper 6 on 1 bit", 1, {16, 5}, {16, 5}, {16, 5}, 6},
        {"1-bit width 12", 1, {12, 3}, {12, 3}, {16, 3}, 0},
        {"1-bit width 12, oper 5", 1, {12, 3}, {12, 3}, {12, 3}, 5},
    };
    // The fixed seed repeats the same bitmaps on every run. Adding or reordering a draw changes
    // all the bitmaps after it.
    Random random(48);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DibPtr a = RandomDib(random, c.a.x, c.a.y, c.bits, false);
        DibPtr b = RandomDib(random, c.b.x, c.b.y, c.bits, true);
        DibPtr out = RandomDib(random, c.out.x, c.out.y, c.bits, false);
        // The right and bottom of a tagRect32 belong to the zone, hence the - 1: a width of 100
        // spans columns 0 to 99.
        const tagRect32 aZone{0, 0, c.a.x - 1, c.a.y - 1}, bZone{0, 0, c.b.x - 1, c.b.y - 1};
        const tagRect32 outZone{0, 0, c.out.x - 1, c.out.y - 1};
        // The output serves as its own expectation: a refused call must return false and leave the
        // random bytes as they were.
        ExpectTwins(*out, *out, false, [&](DibInfo& o) {
            switch (c.bits) {
            case 1:
                return Op<BitPixel>(o, outZone, a.get(), aZone, *b, bZone, c.oper);
            case 8:
                return Op<unsigned char>(o, outZone, a.get(), aZone, *b, bZone, c.oper);
            default:
                return Op<Rgb<unsigned char>>(o, outZone, a.get(), aZone, *b, bZone, c.oper);
            }
        });
    }
}

// Pins down a corner of the contract: with no row to combine, an oper outside 0..5 is not refused.
// A check of oper placed ahead of the row loop would change this result.
TEST(BmpPixelOp, UnknownOperOnOperandsWithoutRowsIsTrue)
{
    uint8_t pixels[4] = {1, 2, 3, 4};
    const Bmp<unsigned char> empty(pixels, 4, tagPoint32{0, 0}, tagPoint32{4, 0});
    EXPECT_TRUE(BmpPixelOp(empty, empty, empty, 6));
    EXPECT_TRUE(BmpPixelOp(empty, empty, empty, -1));
    // The same pixels with one row instead of none: now the unknown oper is refused, and the last
    // byte must keep its 4.
    const Bmp<unsigned char> row(pixels, 4, tagPoint32{0, 0}, tagPoint32{4, 1});
    EXPECT_FALSE(BmpPixelOp(row, row, row, 6));
    EXPECT_EQ(pixels[3], 4);
}

// What the operation leaves in `out` (a copy of the output, or of `a` when
// the output is `a`): zone bytes combined by the reference, the rest as it
// was.
DibPtr Expected(const DibInfo& out, const tagRect32& outZone, const DibInfo& a, const tagRect32& aZone,
                const DibInfo& b, const tagRect32& bZone, int bits, int oper)
{
    // Results go into a copy while the operands are read from the untouched bitmaps, so even in
    // place no pixel is read after it was overwritten.
    DibPtr expected = CloneDib(out);
    // The size comes from the operand, not from outZone, which may be up to 3 columns wider; those
    // extra columns must keep their old content.
    const int32_t width = aZone.Width(), height = aZone.Height();
    const int32_t ax = aZone.left, ay = aZone.top, bx = bZone.left, by = bZone.top;
    const int32_t ox = outZone.left, oy = outZone.top;
    for (int y = 0; y < height; ++y) {
        // The start column is rounded down to its byte: a zone 8 wide from column 5 combines
        // pixels 0 to 7, not 5 to 12. The three zones may start at different bits, and no bits are
        // shifted to line them up.
        if (bits == 1) {
            // Whole bytes from the byte of the zone's first column.
            for (int k = 0; k < width / 8; ++k)
                PixelByte(*expected, ox, oy + y)[k] =
                    CombinedBits(oper, PixelByte(const_cast<DibInfo&>(a), ax, ay + y)[k],
                                 PixelByte(const_cast<DibInfo&>(b), bx, by + y)[k]);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const uint32_t pa = GetPixel(a, ax + x, ay + y), pb = GetPixel(b, bx + x, by + y);
            uint32_t value = 0;
            // Each colour byte is combined and clamped alone, so a sum over 255 does not spill
            // into its neighbour.
            for (int k = 0; k < bits / 8; ++k)
                value |= uint32_t(Combined(oper, pa >> 8 * k & 255, pb >> 8 * k & 255, 255)) << 8 * k;
            SetPixel(*expected, ox + x, oy + y, value);
        }
    }
    return expected;
}

// A zone of width x height at a random place of a random bitmap at least
// that large.
std::pair<DibPtr, tagRect32> RandomPlace(Random& random, int width, int height, int bits)
{
    // The spare columns and rows let the zone start away from the bitmap's edge, and leave pixels
    // around it where a stray write would show.
    const int fullWidth = width + RandomInt(random, 0, 20), fullHeight = height + RandomInt(random, 0, 3);
    DibPtr dib = RandomDib(random, fullWidth, fullHeight, bits, random() % 2 == 0);
    // The offset never exceeds the spare room: with width 8 in a bitmap of 28, left runs from 0 to
    // 20 and the zone ends at column 27 at most.
    const int left = RandomInt(random, 0, fullWidth - width), top = RandomInt(random, 0, fullHeight - height);
    return {std::move(dib), tagRect32{left, top, left + width - 1, top + height - 1}};
}

TEST(BmpPixelOp, PackedRowsEqualPlainRowsOnRandomZones)
{
    Random random(4801);
    for (const int bits : {1, 8, 24}) {
        // Stepping by one pixel gives byte rows of every length from 1 to 70, so the plain tail
        // after a packed block takes every length. At 1 bit the step rounds up to whole bytes: 9
        // gives a width of 16.
        for (int step = 1; step <= 70; ++step) {
            // 1-bit widths are whole bytes; their zones start at any bit.
            const int width = bits == 1 ? 8 * ((step + 7) / 8) : step;
            for (int oper = 0; oper < 6; ++oper) {
                const int height = RandomInt(random, 1, 4);
                const bool inPlace = random() % 3 == 0;
                SCOPED_TRACE(testing::Message() << bits << " bits, width " << width << ", oper " << oper
                                                << (inPlace ? ", in place" : ""));
                // Named variables, not bindings: the lambda below captures them.
                DibPtr a, b, out;
                tagRect32 aZone, bZone, outZone;
                std::tie(a, aZone) = RandomPlace(random, width, height, bits);
                std::tie(b, bZone) = RandomPlace(random, width, height, bits);
                // Drawn even for in-place rounds, which do not use it, so the number of draws does
                // not depend on inPlace.
                std::tie(out, outZone) = RandomPlace(random, width + RandomInt(random, 0, 3), height, bits);
                // In place the output zone must be the operand's own, because Op then uses outZone
                // for both views.
                if (inPlace)
                    outZone = aZone;
                const DibInfo& target = inPlace ? *a : *out;
                DibPtr expected = Expected(target, outZone, *a, aZone, *b, bZone, bits, oper);
                ExpectTwins(target, *expected, true, [&](DibInfo& o) {
                    // Null makes Op read its first operand from `o`, the bitmap being written.
                    // Passing `a` here would read from a separate bitmap and no longer test
                    // overlapping input and output.
                    DibInfo* first = inPlace ? nullptr : a.get();
                    switch (bits) {
                    case 1:
                        return Op<BitPixel>(o, outZone, first, aZone, *b, bZone, oper);
                    case 8:
                        return Op<unsigned char>(o, outZone, first, aZone, *b, bZone, oper);
                    default:
                        return Op<Rgb<unsigned char>>(o, outZone, first, aZone, *b, bZone, oper);
                    }
                });
            }
        }
    }
}

} // namespace
