// Rectangle morphology: against a plain scan of every clipped window on
// random zones, on the small cases that pin the block boundaries and the
// 1-bit padding, and against Leptonica and OpenCV on a whole A4 page.

#include "analysis/rect_morphology.h"
#include "support/anchor_images.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"
#include "truth_page.h"
#include "twins.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using namespace ostrel_testing;

// The same value picks the call under test, the neutral start of the reference scan and the
// matching Leptonica or OpenCV function.
enum class Op { kErode, kDilate };

// T is deduced from the views, so one test body serves 1-bit, 8-bit and 24-bit pixels. The bool of
// the call is passed on because the refusal and success checks depend on it.
template <typename T>
bool Morph(Op op, const Bmp<T>& out, const Bmp<T>& in, int dx, int dy)
{
    return op == Op::kErode ? BmpErode(out, in, dx, dy) : BmpDilate(out, in, dx, dy);
}

// One channel (or the bit) of a pixel value as GetPixel gives it.
uint32_t Channel(uint32_t value, int k)
{
    // The shift binds tighter than the mask. For value 0x00C80A and k = 1 this gives 0xC8; a 1-bit
    // or grey value sits whole in channel 0.
    return value >> (8 * k) & 0xFF;
}

// The expected zone: each channel the minimum or maximum over the window
// clipped to the zone, scanned down the column, then along the row.
std::vector<uint32_t> Expected(const DibInfo& dib, const tagRect32& zone, Op op, int dx, int dy)
{
    // The right and bottom edges of a zone belong to it, hence the + 1: columns 0..99 make a width
    // of 100.
    const int width = zone.right - zone.left + 1, height = zone.bottom - zone.top + 1;
    const int channels = dib.BitsPerPixel() == 24 ? 3 : 1;
    auto at = [&](const std::vector<uint32_t>& v, int x, int y) { return v[static_cast<size_t>(y) * width + x]; };
    // Only zone pixels are copied in, so neighbours outside the zone cannot reach the expected
    // values. Separate buffers keep a scan from reading pixels it has already replaced.
    std::vector<uint32_t> source(static_cast<size_t>(width) * height), columns(source.size()), result(source.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            source[static_cast<size_t>(y) * width + x] = GetPixel(dib, zone.left + x, zone.top + y);
    // One pass over a line of pixels in one direction. The minimum over a rectangle is the minimum
    // along the row of the column minima, so two such passes cover the whole window; the same
    // holds for the maximum.
    auto scan = [&](const std::vector<uint32_t>& from, std::vector<uint32_t>& to, bool down, int radius) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t value = 0;
                for (int k = 0; k < channels; ++k) {
                    // 255 and 0 are neutral for minimum and maximum. The clipped window holds at
                    // least its centre, so a real pixel takes part in the result.
                    uint32_t best = op == Op::kErode ? 255 : 0;
                    const int centre = down ? y : x, last = down ? height - 1 : width - 1;
                    // Clipping by index rather than padding: with radius 40 in a row of 8 pixels
                    // the window is simply columns 0..7.
                    for (int i = std::max(0, centre - radius); i <= std::min(last, centre + radius); ++i) {
                        const uint32_t c = Channel(down ? at(from, x, i) : at(from, i, y), k);
                        best = op == Op::kErode ? std::min(best, c) : std::max(best, c);
                    }
                    // The channel returns to the byte it was taken from, so the result can be
                    // compared with GetPixel and stored with SetPixel.
                    value |= (dib.BitsPerPixel() == 1 ? best & 1 : best) << (8 * k);
                }
                to[static_cast<size_t>(y) * width + x] = value;
            }
    };
    // The second pass must read `columns`, not `source`, or the vertical part of the window would
    // be lost.
    scan(source, columns, true, dy);
    scan(columns, result, false, dx);
    return result;
}

// `dib` with the zone's pixels replaced.
DibPtr WithZone(const DibInfo& dib, const tagRect32& zone, const std::vector<uint32_t>& pixels)
{
    // Starting from a clone keeps the pixels around the zone, so a comparison of whole bitmaps
    // also catches writes outside it.
    DibPtr copy = CloneDib(dib);
    const int width = zone.right - zone.left + 1;
    for (int y = zone.top; y <= zone.bottom; ++y)
        for (int x = zone.left; x <= zone.right; ++x)
            SetPixel(*copy, x, y, pixels[static_cast<size_t>(y - zone.top) * width + (x - zone.left)]);
    return copy;
}

template <typename T>
Bmp<T> ZoneView(DibInfo& dib, const tagRect32& zone)
{
    Bmp<T> view(&dib);
    view.SetZone(&zone);
    return view;
}

// Radii up to `radius`: 40 passes the zones, 4 keeps to the small windows.
template <typename T>
void RandomCases(int bits, int radius)
{
    // The seed differs for each pair of depth and radius, for example 4941 for 1 bit with radius
    // 40, and is fixed, so a failing round can be repeated.
    Random random(4900 + bits + radius);
    for (int round = 0; round < 24; ++round) {
        // Together with `inPlace` this runs through the four combinations of row order and
        // placement in any four consecutive rounds.
        const bool topDown = round % 2 == 1;
        const bool inPlace = round % 4 >= 2;
        // 1-bit zones start and end on byte boundaries.
        const int unit = bits == 1 ? 8 : 1;
        // For 1-bit images the width is 8 times a number up to 72 / 8 = 9, so it stays a whole
        // number of bytes; otherwise it is any width up to 72.
        const int width = unit * RandomInt(random, 1, 72 / unit), height = RandomInt(random, 1, 50);
        // The spare columns and rows give some zones neighbours, which must neither influence the
        // result nor be changed.
        const int imageWidth = width + unit * RandomInt(random, 0, 2), imageHeight = height + RandomInt(random, 0, 3);
        // Dividing the spare width by the unit before drawing keeps a 1-bit zone on a byte
        // boundary: 16 spare columns allow left = 0, 8 or 16.
        const int left = unit * RandomInt(random, 0, (imageWidth - width) / unit);
        const int top = RandomInt(random, 0, imageHeight - height);
        const tagRect32 zone{left, top, left + width - 1, top + height - 1};
        // Radii past the zone, one of them 0 now and then.
        int dx = RandomInt(random, 0, radius), dy = RandomInt(random, 0, radius);
        // Rounds 1, 7, 13 and 19 have no horizontal part; rounds 4, 10, 16 and 22 below have no
        // vertical part.
        if (round % 6 == 1)
            dx = 0;
        if (round % 6 == 4)
            dy = 0;
        // Both radii 0 is a refused call, as RefusalsWriteNothing checks, while these rounds
        // expect success.
        if (dx == 0 && dy == 0)
            dy = 1;
        // Of the 24 rounds, 8 dilate and 16 erode.
        const Op op = round % 3 == 0 ? Op::kDilate : Op::kErode;
        SCOPED_TRACE(testing::Message() << bits << " bits, zone " << width << " x " << height << " at " << left
                                        << ", " << top << ", radii " << dx << ", " << dy << ", "
                                        << (op == Op::kErode ? "erode" : "dilate") << (inPlace ? ", in place" : "")
                                        << (topDown ? ", top-down" : ""));
        DibPtr source = RandomDib(random, imageWidth, imageHeight, bits, topDown);
        // Computed before the call runs, since in place the same pixels are both read and written.
        const std::vector<uint32_t> want = Expected(*source, zone, op, dx, dy);
        if (inPlace) {
            DibPtr expected = WithZone(*source, zone, want);
            ExpectTwins(*source, *expected, true, [&](DibInfo& d) {
                // One view is both input and output, so the call must not read back pixels it has
                // already overwritten.
                const Bmp<T> view = ZoneView<T>(d, zone);
                return Morph(op, view, view, dx, dy);
            });
        } else {
            // The target has the opposite row order to the source, so rows must be matched by
            // position, not by address. Its random contents make skipped pixels show.
            DibPtr target = RandomDib(random, imageWidth, imageHeight, bits, !topDown);
            // Built on the target, not the source: around the zone the target's own pixels have to
            // survive.
            DibPtr expected = WithZone(*target, zone, want);
            DibPtr before = CloneDib(*source);
            ExpectTwins(*target, *expected, true, [&](DibInfo& d) {
                return Morph(op, ZoneView<T>(d, zone), ZoneView<T>(*source, zone), dx, dy);
            });
            // With a separate output the input has to stay as it was, byte for byte.
            EXPECT_TRUE(SameBytes(*source, *before));
        }
    }
}

TEST(RectMorphology, EveryPixelIsItsClippedWindow)
{
    for (const int radius : {40, 4}) {
        RandomCases<BitPixel>(1, radius);
        RandomCases<unsigned char>(8, radius);
        RandomCases<Rgb<unsigned char>>(24, radius);
    }
}

// Row counts past 255 pixels: byte counts would wrap.
TEST(RectMorphology, BitWindowsWiderThan255Pixels)
{
    Random random(49);
    // The windows are 255, 257, 301 and 601 pixels wide: the last width a byte can count, the next
    // odd one, and one wider than the whole row of 512.
    for (const int dx : {127, 128, 150, 300}) {
        for (const Op op : {Op::kErode, Op::kDilate}) {
            SCOPED_TRACE(testing::Message() << "dx " << dx << (op == Op::kErode ? " erode" : " dilate"));
            // One draw in 200 makes the odd pixel: for erosion the comparison below gives 1 except
            // at draw 0, for dilation 1 only at draw 0. Windows of some 255 pixels may then hold
            // none or a few, so both output values can turn up.
            DibPtr source = MakeDib(512, 3, 1);
            // Mostly white (erosion) or mostly black (dilation), a few odd pixels.
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 512; ++x)
                    SetPixel(*source, x, y, (op == Op::kErode) == (RandomInt(random, 0, 199) != 0) ? 1 : 0);
            const tagRect32 zone{0, 0, 511, 2};
            DibPtr target = MakeDib(512, 3, 1);
            DibPtr expected = WithZone(*target, zone, Expected(*source, zone, op, dx, 0));
            ExpectTwins(*target, *expected, true, [&](DibInfo& d) {
                // These views have no zone set and stand for the whole 512 x 3 bitmap, the same
                // area as `zone` above.
                return Morph(op, Bmp<BitPixel>(&d), Bmp<BitPixel>(source.get()), dx, 0);
            });
        }
    }
}

// A column whose row y holds 100 + y: erosion gives each window's first row,
// dilation its last.
TEST(RectMorphology, ColumnWindowsAcrossBlockBoundaries)
{
    // Radius 3 means a window of 7 rows. At heights 11 and 12 the middle windows fit whole; at 5
    // every window is cut at one end or both.
    for (const int height : {11, 12, 5}) {
        DibPtr column = MakeDib(1, height, 8);
        for (int y = 0; y < height; ++y)
            SetPixel(*column, 0, y, 100 + y);
        for (const Op op : {Op::kErode, Op::kDilate}) {
            DibPtr out = MakeDib(1, height, 8);
            ASSERT_TRUE(Morph(op, Bmp<unsigned char>(out.get()), Bmp<unsigned char>(column.get()), 0, 3));
            for (int y = 0; y < height; ++y) {
                // Levels rise with the row, so the ends of the window are its extremes. At height
                // 11, row 4 sees rows 1..7: erosion gives 101, dilation 107.
                const int first = std::max(0, y - 3), last = std::min(height - 1, y + 3);
                EXPECT_EQ(GetPixel(*out, 0, y), uint32_t(100 + (op == Op::kErode ? first : last)))
                    << "height " << height << ", row " << y;
            }
        }
    }
}

TEST(RectMorphology, BitRowsPadWithTheNeutralPixel)
{
    struct Case {
        Op op;
        // The top bit is column 0: 0xDF is 1101 1111, black at column 2 alone.
        uint8_t row;
        uint8_t want;
    };
    // Erosion: white but column 2 -> black at 1..3, columns 0 and 7 white.
    // Dilation: black but column 0 -> white at 0 and 1 only.
    const Case cases[] = {{Op::kErode, 0xDF, 0x8F}, {Op::kDilate, 0x80, 0xC0}, {Op::kErode, 0x7F, 0x3F},
                          {Op::kDilate, 0x01, 0x03}};
    for (const Case& c : cases) {
        // With 8 columns, both ends of the byte look outside the row. Were the outside black for
        // erosion, 0xDF would give 0x0E instead of 0x8F; were it white for dilation, 0x80 would
        // give 0xC1 instead of 0xC0.
        DibPtr source = MakeDib(8, 1, 1), target = MakeDib(8, 1, 1), expected = MakeDib(8, 1, 1);
        *PixelByte(*source, 0, 0) = c.row;
        *PixelByte(*expected, 0, 0) = c.want;
        ExpectTwins(*target, *expected, true,
                    [&](DibInfo& d) { return Morph(c.op, Bmp<BitPixel>(&d), Bmp<BitPixel>(source.get()), 1, 0); });
    }
}

// Each case must return false and leave its target unchanged; the targets hold random pixels so
// that a stray write is likely to show.
TEST(RectMorphology, RefusalsWriteNothing)
{
    Random random(7);
    DibPtr grey = RandomDib(random, 20, 10, 8, false);
    DibPtr bits = RandomDib(random, 104, 4, 1, false);
    DibPtr small = RandomDib(random, 19, 10, 8, false);
    struct Case {
        const char* what;
        // Borrowed from the DibPtrs above, which outlive the table; the lambdas capture by
        // reference on the same condition.
        DibInfo* target;
        std::function<bool(DibInfo&)> work;
    };
    // Both zones lie inside the 104-pixel bitmap, so being out of bounds cannot be the reason for
    // refusal. `wide` starts on a byte but is 100 pixels wide; `shifted` is 96 wide, 12 whole
    // bytes, but starts at column 1.
    const tagRect32 wide{0, 0, 99, 3}, shifted{1, 0, 96, 3};
    const Case cases[] = {
        {"radii 0, 0", grey.get(),
         [&](DibInfo& d) { return BmpErode(Bmp<unsigned char>(&d), Bmp<unsigned char>(&d), 0, 0); }},
        {"open with radii 0, 0 does not dilate", grey.get(),
         [&](DibInfo& d) { return BmpOpen(Bmp<unsigned char>(&d), Bmp<unsigned char>(&d), 0, 0); }},
        {"negative radius", grey.get(),
         [&](DibInfo& d) { return BmpDilate(Bmp<unsigned char>(&d), Bmp<unsigned char>(&d), -1, 2); }},
        {"destination narrower", small.get(),
         [&](DibInfo& d) { return BmpDilate(Bmp<unsigned char>(&d), Bmp<unsigned char>(grey.get()), 1, 1); }},
        {"1-bit zone 100 wide", bits.get(),
         [&](DibInfo& d) {
             const Bmp<BitPixel> v = ZoneView<BitPixel>(d, wide);
             return BmpErode(v, v, 1, 1);
         }},
        {"1-bit zone off a byte boundary", bits.get(),
         [&](DibInfo& d) {
             const Bmp<BitPixel> v = ZoneView<BitPixel>(d, shifted);
             return BmpClose(v, v, 1, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DibPtr before = CloneDib(*c.target);
        ExpectTwins(*c.target, *before, false, c.work);
    }
}

TEST(RectMorphology, ColourChannelsAndOpenClose)
{
    // Each channel its own minimum: (10, 200, 0) and (200, 10, 50) -> (10, 10, 0).
    DibPtr colour = MakeDib(2, 1, 24);
    // Channel 0 is the low byte, so this pixel is (10, 200, 0).
    SetPixel(*colour, 0, 0, 10 | 200 << 8 | 0 << 16);
    SetPixel(*colour, 1, 0, 200 | 10 << 8 | 50 << 16);
    const Bmp<Rgb<unsigned char>> view(colour.get());
    ASSERT_TRUE(BmpErode(view, view, 1, 0));
    // With radius 1 both pixels see each other and come out alike. Comparing whole pixels would
    // have kept one of the two colours instead of mixing their channels.
    EXPECT_EQ(GetPixel(*colour, 0, 0), 10u | 10u << 8);
    EXPECT_EQ(GetPixel(*colour, 1, 0), 10u | 10u << 8);

    // A bright 2 x 2 spot goes under a 3 x 3 opening, a dark one under closing.
    for (const bool open : {true, false}) {
        // A 3 x 3 window never fits inside the 2 x 2 spot, so the first step of the opening or
        // closing replaces the spot with 120 and the second finds a flat image.
        DibPtr grey = MakeDib(12, 12, 8);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                SetPixel(*grey, x, y, (x == 5 || x == 6) && (y == 5 || y == 6) ? (open ? 250 : 10) : 120);
        const Bmp<unsigned char> g(grey.get());
        ASSERT_TRUE(open ? BmpOpen(g, g, 1, 1) : BmpClose(g, g, 1, 1));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                ASSERT_EQ(GetPixel(*grey, x, y), 120u) << x << ", " << y;
    }
}

// The A4 page: 1-bit against Leptonica's brick morphology with symmetric
// boundaries (outside ON for erosion, OFF for dilation, as our outside
// neutral pixel), grey against OpenCV's rectangle with its default border.
TEST(RectMorphology, A4PageAgainstLeptonicaAndOpenCv)
{
    const DibInfo& truth = TruthPage();
    // This setting is global to Leptonica and stays in force after the test. It must come before
    // the brick calls, whose default treats the outside differently for erosion.
    resetMorphBoundaryCondition(SYMMETRIC_MORPH_BC);
    PIX* pix = PixOfDib(truth);
    for (const auto& [dx, dy] : {std::pair{1, 1}, std::pair{4, 0}, std::pair{0, 15}, std::pair{50, 3}}) {
        for (const Op op : {Op::kErode, Op::kDilate}) {
            SCOPED_TRACE(testing::Message() << "1-bit radii " << dx << ", " << dy);
            DibPtr out = MakeDib(truth.Width(), truth.Height(), 1);
            // The view takes a non-const pointer, but the shared page serves only as input here;
            // the output has its own bitmap.
            ASSERT_TRUE(Morph(op, Bmp<BitPixel>(out.get()), Bmp<BitPixel>(const_cast<DibInfo*>(&truth)), dx, dy));
            // Leptonica takes full sizes rather than radii: 50 and 3 become a brick of 101 x 7.
            // With a null destination it returns a new PIX, to be destroyed in every round.
            PIX* want = op == Op::kErode ? pixErodeBrick(nullptr, pix, 2 * dx + 1, 2 * dy + 1)
                                         : pixDilateBrick(nullptr, pix, 2 * dx + 1, 2 * dy + 1);
            EXPECT_TRUE(SamePixels(want, *out));
            pixDestroy(&want);
        }
    }
    pixDestroy(&pix);

    const DibInfo& grey = GreyPage();
    const cv::Mat mat = MatOfDib(grey);
    for (const auto& [dx, dy] : {std::pair{1, 1}, std::pair{7, 2}}) {
        for (const Op op : {Op::kErode, Op::kDilate}) {
            SCOPED_TRACE(testing::Message() << "grey radii " << dx << ", " << dy);
            // The negative height makes the output top-down.
            DibPtr out = MakeDib(grey.Width(), -grey.Height(), 8);
            ASSERT_TRUE(Morph(op, Bmp<unsigned char>(out.get()), Bmp<unsigned char>(const_cast<DibInfo*>(&grey)),
                            dx, dy));
            const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * dx + 1, 2 * dy + 1));
            // OpenCV treats its default border value as one that never wins a minimum or maximum,
            // which equals clipping the window. Another constant would count as real pixels. The
            // anchor (-1, -1) is the kernel's centre.
            cv::Mat want;
            (op == Op::kErode ? cv::erode : cv::dilate)(mat, want, kernel, cv::Point(-1, -1), 1,
                                                        cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
            EXPECT_TRUE(SamePixels(want, *out));
        }
    }
}

} // namespace
