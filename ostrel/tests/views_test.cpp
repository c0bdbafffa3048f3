// Views: zones in any corner order, clamped to the picture, addressed from
// the top row whatever the storage order; pixels and 1-bit rows.

#include "core/bmp.h"
#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace {

using namespace ostrel_testing;

// The corners as values: the record is packed, its members are not to be
// bound to references.
std::array<int32_t, 4> Corners(const tagRect32& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

// Sets one zone on a fresh view and holds its geometry against `expected`, whose corners are
// inclusive: 0..19 is 20 columns. A failed ASSERT leaves only this helper, so the caller goes on
// with its next case.
template <typename T>
void CheckZone(DibInfo& dib, const std::optional<tagRect32>& zone, const tagRect32& expected)
{
    Bmp<T> view(&dib);
    view.SetZone(zone ? &*zone : nullptr);
    const int32_t x0 = expected.left, y0 = expected.top, right = expected.right;
    EXPECT_EQ(view.Width(), expected.Width());
    EXPECT_EQ(view.Height(), expected.Height());
    tagRect32 got;
    view.GetZone(&got);
    EXPECT_EQ(Corners(got), Corners(expected));
    // Row 0 must be the top row in both storage orders, so a bottom-up bitmap is walked with a
    // negative step.
    EXPECT_EQ(view.Step() < 0, !dib.TopDown());
    EXPECT_EQ(view.Step() < 0 ? -view.Step() : view.Step(), int(LineBytesOf(dib)));
    for (int y = 0; y < view.Height(); ++y) {
        ASSERT_EQ(reinterpret_cast<const uint8_t*>(view.ConstRow(y)), PixelByte(dib, x0, y0 + y)) << y;
        // Eight 1-bit pixels share a byte, so the start column is checked as byte plus bit: 13
        // gives byte 1, bit 5. At the other depths the address of the last pixel catches a wrong
        // width or pixel size.
        if constexpr (std::is_same_v<T, BitPixel>)
            EXPECT_EQ(view.BitOffset(), x0 % 8);
        else
            ASSERT_EQ(reinterpret_cast<uint8_t*>(view.Row(y) + view.Width() - 1),
                      PixelByte(dib, right, y0 + y));
    }

    // The zone read back and set again is the same view.
    Bmp<T> again(&dib);
    // `got` is already ordered and clamped, so setting it must change nothing.
    again.SetZone(&got);
    EXPECT_EQ(again.Row(0), view.Row(0));
    EXPECT_EQ(again.Width(), view.Width());
    EXPECT_EQ(again.Height(), view.Height());
}

TEST(BmpView, SetZoneOrdersCornersClampsAndAddressesBothRowOrders)
{
    struct Case {
        const char* what;
        std::optional<tagRect32> zone;
        // Inclusive corners after ordering and clamping. Each corner is clamped by itself, so {25,
        // 40, 30, 50} ends as the single pixel (19, 29), not as an empty view.
        tagRect32 expected;
    };
    // Pictures of 20 x 30 pixels.
    const Case cases[] = {
        {"whole picture", std::nullopt, {0, 0, 19, 29}},
        {"corners in any order", tagRect32{10, 20, 5, 3}, {5, 3, 10, 20}},
        {"right beyond the picture", tagRect32{2, 1, 100, 4}, {2, 1, 19, 4}},
        {"left at bit 5 of byte 1", tagRect32{13, 7, 15, 7}, {13, 7, 15, 7}},
        {"wholly right of and below", tagRect32{25, 40, 30, 50}, {19, 29, 19, 29}},
        {"wholly left of and above", tagRect32{-5, -9, -1, -2}, {0, 0, 0, 0}},
        {"extreme corners", tagRect32{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX}, {0, 0, 19, 29}},
        {"one pixel on the last row", tagRect32{19, 29, 19, 29}, {19, 29, 19, 29}},
    };
    for (const bool topDown : {false, true}) {
        for (const int bits : kDepths) {
            DibPtr dib = MakeDib(20, topDown ? -30 : 30, bits);
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << c.what << ", " << bits << " bits, top-down " << topDown);
                switch (bits) {
                case 1:
                    CheckZone<BitPixel>(*dib, c.zone, c.expected);
                    break;
                case 8:
                    CheckZone<unsigned char>(*dib, c.zone, c.expected);
                    break;
                case 24:
                    CheckZone<Rgb<unsigned char>>(*dib, c.zone, c.expected);
                    break;
                default:
                    CheckZone<uint32_t>(*dib, c.zone, c.expected);
                    break;
                }
            }
        }
    }
}

TEST(BmpView, OneBitViewAddressesTheByteOfItsFirstColumn)
{
    DibPtr dib = MakeDib(40, 2, 1);
    Bmp<BitPixel> view(dib.get());
    const tagRect32 zone{13, 0, 30, 1};
    view.SetZone(&zone);
    // Pixels 8 to 15 share byte 1, so column 13 starts in the byte of pixel 8.
    EXPECT_EQ(view.Row(0), PixelByte(*dib, 8, 0));
    EXPECT_EQ(view.BitOffset(), 5);
    // The bitmap's line, not the zone's: 40 bits are 5 bytes, padded to a multiple of four.
    EXPECT_EQ(view.RowBytes(), 8);
    // Zone pixel x is bit BitOffset() + x of the row.
    SetPixel(*dib, 13 + 4, 1, 1);
    // Bit 5 + 4 = 9 lies past the first byte, so the bit helpers must carry into the next one: 8 +
    // 9 is column 17.
    EXPECT_TRUE(BitTest(view.ConstRow(1), view.BitOffset() + 4));
    EXPECT_FALSE(BitTest(view.ConstRow(1), view.BitOffset() + 3));
    BitClear(view.Row(1), view.BitOffset() + 4);
    BitSet(view.Row(0), view.BitOffset());
    EXPECT_EQ(GetPixel(*dib, 17, 1), 0u);
    EXPECT_EQ(GetPixel(*dib, 13, 0), 1u);
    // The leftmost pixel is the highest bit: 0x80 >> 5 = 0x04.
    EXPECT_EQ(*PixelByte(*dib, 13, 0), 0x04);
}

TEST(BmpView, ViewOfCallerMemory)
{
    uint8_t grey[3][8] = {};
    // Only geometry is read from this view; its step of -8 would put row 1 before the array. The
    // far corner comes from origin and size: 5 + 4 - 1 = 8 and 6 + 2 - 1 = 7.
    Bmp<unsigned char> view(&grey[0][2], -8, tagPoint32{5, 6}, tagPoint32{4, 2});
    EXPECT_EQ(view.Width(), 4);
    EXPECT_EQ(view.Height(), 2);
    EXPECT_EQ(view.Step(), -8);
    tagRect32 zone;
    view.GetZone(&zone);
    EXPECT_EQ(Corners(zone), (std::array<int32_t, 4>{5, 6, 8, 7}));
    // Starting at the last line with step -8, row 2 is two lines back: `grey[0]`.
    Bmp<unsigned char> upward(&grey[2][0], -8, tagPoint32{0, 0}, tagPoint32{8, 3});
    upward.Row(2)[7] = 9;
    EXPECT_EQ(grey[0][7], 9);

    Rgb<unsigned char> pixels[2] = {};
    Bmp<Rgb<unsigned char>> colour(pixels, 6, tagPoint32{0, 0}, tagPoint32{2, 1});
    colour.Row(0)[1] = Rgb<unsigned char>(1, 2, 3);
    EXPECT_EQ(pixels[1], Rgb<unsigned char>(1, 2, 3));
}

TEST(BmpView, NullBitmapGivesAnEmptyView)
{
    Bmp<unsigned char> grey(nullptr);
    EXPECT_EQ(grey.Width(), 0);
    EXPECT_EQ(grey.Row(0), nullptr);
    // Attaching null reports failure, whereas clearing the zone of an empty view below succeeds
    // and leaves its row null.
    EXPECT_FALSE(grey.Attach(nullptr));
    Bmp<BitPixel> bits(nullptr);
    EXPECT_EQ(bits.Height(), 0);
    EXPECT_TRUE(bits.SetZone(nullptr));
    EXPECT_EQ(bits.Row(0), nullptr);
}

TEST(RgbPixel, StoresBlueGreenRedAndCutsToBytes)
{
    const Rgb<unsigned char> colour(300, 2, -1); // red 300 -> 44, blue -1 -> 255
    EXPECT_EQ(colour[0], 255);
    EXPECT_EQ(colour[1], 2);
    EXPECT_EQ(colour[2], 44);
    EXPECT_EQ(*PtrAdd(&colour, 2), 44);
    // The sum 301 needs more than a byte, and the division truncates to 100.
    EXPECT_EQ(colour.Mean(), (255 + 2 + 44) / 3);
    EXPECT_EQ(Rgb<unsigned char>().Mean(), 0);
    EXPECT_EQ(Rgb<unsigned char>(255, 255, 254).Mean(), 254);

    Rgb<unsigned char> sum(250, 10, 0);
    sum += Rgb<unsigned char>(10, 10, 0);
    EXPECT_EQ(sum, Rgb<unsigned char>(4, 20, 0)); // 260 wraps
    EXPECT_NE(sum, Rgb<unsigned char>(4, 20, 1));
}

} // namespace
