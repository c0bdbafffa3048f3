// The binarization exports: their edge cases as one table, the faults they
// must not repeat, and the dust removal of the common entry.

#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <engine_testing/heap_peak.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace ostrel_testing;

// Takes ownership of a bitmap an export returned. A null result becomes an empty pointer, so
// callers test the DibPtr itself for success.
DibPtr Adopt(DibInfo* dib)
{
    return DibPtr(dib);
}

// Pixels of a 1-bit bitmap that are white (set).
int WhiteCount(const DibInfo& bw)
{
    // A 1-bit pixel reads as 0 or 1, so the plain sum of the pixels is the count of white ones.
    int white = 0;
    for (int y = 0; y < bw.Height(); ++y)
        for (int x = 0; x < bw.Width(); ++x)
            white += static_cast<int>(GetPixel(bw, x, y));
    return white;
}

int Area(const DibInfo& dib)
{
    return dib.Width() * dib.Height();
}

// The value is a grey level at 8 bits and 0xRRGGBB at 24 bits, as in the pure red page 0xFF0000
// below.
DibPtr Filled(int width, int height, int bits, uint32_t value)
{
    DibPtr dib = MakeDib(width, height, bits, 3780, 3780);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(*dib, x, y, value);
    return dib;
}

// One row of the edge case table. A failed ASSERT inside run returns from that closure alone, so
// the rows after it still run.
struct Case {
    const char* name;
    std::function<void()> run;
};

TEST(DibBinarize, EdgeCases)
{
    // The closures share this generator by reference and draw from it in table order, so a new
    // case that draws numbers changes the random input of the cases after it.
    Random random(120);
    // 37 is a multiple of neither 4 nor 8, so rows carry padding at 8 bits (37 bytes in 40) as
    // well as at 1 bit (37 bits in 64).
    const DibPtr grey = RandomDib(random, 37, 21, 8, false);
    const int w = 37, h = 21;
    const Case cases[] = {
        {"Simple: level 256 is level 0",
         [&] {
             // Taken literally, level 256 would lie above every grey value and turn the page
             // black. As level 0 it has no pixel below it, so all 777 pixels come out white, and
             // black when inverted.
             const DibPtr white = Adopt(DibBinarizeSimple(grey.get(), 256, false, nullptr));
             const DibPtr black = Adopt(DibBinarizeSimple(grey.get(), 256, true, nullptr));
             ASSERT_TRUE(white && black);
             EXPECT_EQ(WhiteCount(*white), w * h);
             EXPECT_EQ(WhiteCount(*black), 0);
         }},
        {"Simple: a result is bottom-up, 1 bit, with the source's resolution",
         [&] {
             const DibPtr source = Filled(5, 3, 8, 100);
             // Pixels below the level turn black: 100 is below 101, so no white pixel may remain.
             const DibPtr bw = Adopt(DibBinarizeSimple(source.get(), 101, false, nullptr));
             ASSERT_TRUE(bw);
             EXPECT_EQ(bw->biHeight, 3);
             EXPECT_EQ(bw->BitsPerPixel(), 1);
             EXPECT_EQ(bw->XPelsPerMeter(), 3780);
             EXPECT_EQ(WhiteCount(*bw), 0);
         }},
        {"Simple refuses colour; Otsu projects it to grey",
         [&] {
             // A grey page stored in colour projects onto the grey axis, in
             // the same order of values (kept 2 apart so that none merge):
             // Otsu's split must fall between the same pixels.
             const DibPtr levels = MakeDib(w, h, 8);
             const DibPtr colour = MakeDib(w, h, 24);
             for (int y = 0; y < h; ++y)
                 for (int x = 0; x < w; ++x) {
                     // Gives even values from 2 to 252. The factor 0x010101 below copies the value
                     // into all three colour bytes, so 100 (0x64) becomes 0x646464.
                     const uint32_t v = 2 * static_cast<uint32_t>(RandomInt(random, 1, 126));
                     SetPixel(*levels, x, y, v);
                     SetPixel(*colour, x, y, v * 0x010101u);
                 }
             EXPECT_EQ(DibBinarizeSimple(colour.get(), 128, false, nullptr), nullptr);
             const DibPtr fromGrey = Adopt(DibBinarizeOtsu(levels.get(), 2, 0, 0, false, nullptr));
             const DibPtr fromColour = Adopt(DibBinarizeOtsu(colour.get(), 2, 0, 0, false, nullptr));
             ASSERT_TRUE(fromGrey && fromColour);
             EXPECT_TRUE(SamePixels(*fromGrey, *fromColour));
             // Two all-white or all-black results would also be equal, so the comparison above
             // proves something only if both colours occur.
             EXPECT_GT(WhiteCount(*fromGrey), 0);
             EXPECT_LT(WhiteCount(*fromGrey), w * h);
         }},
        {"Common clamps a zone beyond the image; unknown methods fail",
         [&] {
             // Reaches past all four edges; clamped to the image it must give the same pixels as
             // no zone at all.
             tagRect32 beyond{-10, -10, w + 10, h + 10};
             const DibPtr whole = Adopt(DibBinarizeCommon(grey.get(), 0, 100, 0, 0, false, nullptr));
             const DibPtr clamped = Adopt(DibBinarizeCommon(grey.get(), 0, 100, 0, 0, false, &beyond));
             ASSERT_TRUE(whole && clamped);
             EXPECT_TRUE(SamePixels(*whole, *clamped));
             EXPECT_LT(WhiteCount(*whole), w * h);
             for (const int method : {13, -1, 256})
                 EXPECT_EQ(DibBinarizeCommon(grey.get(), method, 2, 0, 0, false, nullptr), nullptr) << method;
             // Starts at column 37, one past the last column 36, so nothing is left of this zone
             // after clamping and the call must fail.
             tagRect32 outside{w, 0, w + 4, h - 1};
             EXPECT_EQ(DibBinarizeCommon(grey.get(), 0, 100, 0, 0, false, &outside), nullptr);
         }},
        {"Otsu one pixel past the edge fails, Common 1 clamps it",
         [&] {
             // Edges are inclusive, so a right edge of w is one column too far. Clamped to 10..36
             // the zone keeps 27 columns, which is w - 10.
             tagRect32 past{10, 0, w, h - 1};
             EXPECT_EQ(DibBinarizeOtsu(grey.get(), 2, 0, 0, false, &past), nullptr);
             const DibPtr bw = Adopt(DibBinarizeCommon(grey.get(), 1, 2, 0, 0, false, &past));
             ASSERT_TRUE(bw);
             EXPECT_EQ(bw->Width(), w - 10);
             // Clamping does not put swapped edges in order: left 20 with right 10 is refused on
             // both routes.
             tagRect32 reversed{20, 0, 10, h - 1};
             EXPECT_EQ(DibBinarizeOtsu(grey.get(), 2, 0, 0, false, &reversed), nullptr);
             EXPECT_EQ(DibBinarizeCommon(grey.get(), 1, 2, 0, 0, false, &reversed), nullptr);
         }},
        {"Otsu levels: 4 classes write nothing; a reversed zone is ordered on grey",
         [&] {
             // -7 is a value no grey level can take, so finding it afterwards shows that the slot
             // was not written.
             int levels[3] = {-7, -7, -7};
             EXPECT_FALSE(DibGetOtsuLevels(levels, grey.get(), 4, nullptr));
             EXPECT_EQ(levels[0], -7);
             // Both corners are swapped. Unlike DibBinarizeOtsu in the case above, the level
             // search on grey must treat the two zones as the same rectangle.
             tagRect32 ordered{3, 2, 20, 15}, reversed{20, 15, 3, 2};
             int a[2] = {0, 0}, b[2] = {0, 0};
             ASSERT_TRUE(DibGetOtsuLevels(a, grey.get(), 3, &ordered));
             ASSERT_TRUE(DibGetOtsuLevels(b, grey.get(), 3, &reversed));
             EXPECT_EQ(a[0], b[0]);
             EXPECT_EQ(a[1], b[1]);
             EXPECT_LT(a[0], a[1]);
         }},
        {"Otsu levels: a uniform page succeeds and leaves the array",
         [&] {
             const DibPtr flat = Filled(9, 9, 8, 200);
             int levels[2] = {-7, -7};
             // Success does not mean a level was found: on a single grey value the call returns
             // true and the slot keeps what the caller put there. A caller has to preset the array
             // to notice.
             EXPECT_TRUE(DibGetOtsuLevels(levels, flat.get(), 2, nullptr));
             EXPECT_EQ(levels[0], -7);
         }},
        {"Ex below 256 frees and replaces the caller's result",
         [&] {
             // The export takes result by reference and frees this 3 x 3 bitmap itself, so the
             // test must not free the old pointer; it owns just what result holds after the call.
             DibInfo* result = DibCreate(3, 3, 0, 0, 1);
             ASSERT_EQ(DibBinarizeEx(result, grey.get(), 5, 0, 2500, 1, false, 0, nullptr, nullptr, nullptr), 0);
             ASSERT_NE(result, nullptr);
             EXPECT_EQ(result->Width(), w);
             DibFree(result);
             result = DibCreate(3, 3, 0, 0, 1);
             // The old bitmap is gone even when the method is unknown. The null left in result
             // keeps the caller from freeing it a second time.
             EXPECT_EQ(DibBinarizeEx(result, grey.get(), 13, 0, 0, 0, false, 0, nullptr, nullptr, nullptr), -2);
             EXPECT_EQ(result, nullptr);
         }},
        {"Ex 260 gives an all-black result of the zone's size",
         [&] {
             DibInfo* result = nullptr;
             // Inclusive edges again: columns 5 to 14 and rows 4 to 6 make 10 x 3 = 30 pixels.
             const tagRect32 zone{5, 4, 14, 6};
             ASSERT_EQ(DibBinarizeEx(result, grey.get(), 260, 0, 0, 0, false, 0, nullptr, nullptr, &zone), 0);
             const DibPtr owned = Adopt(result);
             ASSERT_TRUE(owned);
             EXPECT_EQ(Area(*owned), 10 * 3);
             EXPECT_EQ(WhiteCount(*owned), 0);
         }},
        {"Ex 257 thresholds colour turned grey at equal weights",
         [&] {
             // Pure red: 255 * 85 / 256 rounds to 85. The principal axis of
             // a red page would put it at the top of the range instead.
             const DibPtr red = Filled(6, 2, 24, 0xFF0000);
             // The second number is the expected count of white pixels out of 6 x 2. Grey 85 is
             // not below level 85, so all 12 stay white; it is below 86, so none do.
             for (const auto& [level, white] : {std::pair{85, 12}, std::pair{86, 0}}) {
                 DibInfo* result = nullptr;
                 ASSERT_EQ(DibBinarizeEx(result, red.get(), 257, level, 0, 0, false, 0, nullptr, nullptr, nullptr), 0);
                 const DibPtr owned = Adopt(result);
                 EXPECT_EQ(WhiteCount(*owned), white) << level;
             }
         }},
        {"Ex from 256: a result passed in must be 1-bit and large enough, and is kept",
         [&] {
             DibInfo* small = DibCreate(4, 4, 0, 0, 1);
             // The call gets a copy of the pointer, so that small still names the bitmap for the
             // comparison and for freeing. Here ownership stays with the caller on failure, the
             // opposite of the methods below 256.
             DibInfo* kept = small;
             EXPECT_EQ(DibBinarizeEx(kept, grey.get(), 257, 9, 0, 0, false, 0, nullptr, nullptr, nullptr), -2);
             EXPECT_EQ(kept, small);
             // Large enough this time, but 8 bits deep: the depth has its own code, -1, where the
             // size gave -2.
             DibInfo* deep = DibCreate(w, h, 0, 0, 8);
             kept = deep;
             EXPECT_EQ(DibBinarizeEx(kept, grey.get(), 257, 9, 0, 0, false, 0, nullptr, nullptr, nullptr), -1);
             EXPECT_EQ(kept, deep);
             DibFree(small);
             DibFree(deep);
         }},
        {"Niblack under one tile wide stays white",
         [&] {
             const DibPtr narrow = RandomDib(random, 3, 12, 8, false);
             const DibPtr bw = Adopt(DibBinarizeNiblack(narrow.get(), 0, 2500, 1, false, false, false, nullptr));
             ASSERT_TRUE(bw);
             EXPECT_EQ(Area(*bw), 3 * 12);
             EXPECT_EQ(WhiteCount(*bw), 3 * 12);
         }},
        {"Stat: a uniform light page has no level and fails, not turns black",
         [&] {
             const DibPtr light = Filled(40, 30, 8, 230);
             EXPECT_EQ(DibBinarizeStat(light.get(), 90, 2, 6, false, false, nullptr), nullptr);
             EXPECT_EQ(DibBinarizeCommon(light.get(), 7, 90, 2, 6, false, nullptr), nullptr);
         }},
        {"Window contrast with window 0: Common 12 fails as Ex 259 does",
         [&] {
             // The third figure is the window. Both routes get the same 1500, 100 and 0, so
             // neither may let through what the other refuses.
             EXPECT_EQ(DibBinarizeCommon(grey.get(), 12, 1500, 100, 0, false, nullptr), nullptr);
             DibInfo* result = nullptr;
             EXPECT_EQ(DibBinarizeEx(result, grey.get(), 259, 1500, 100, 0, false, 0, nullptr, nullptr, nullptr), -2);
             EXPECT_EQ(result, nullptr);
         }},
        {"A negative window radius: Niblack and NiGlob fail",
         [&] {
             // The same negative radius goes in directly and through the common entry, where
             // method 2 leads to Niblack and method 9 to NiGlob.
             EXPECT_EQ(DibBinarizeNiblack(grey.get(), 0, 2500, -1, false, false, false, nullptr), nullptr);
             EXPECT_EQ(DibBinarizeNiGlob(grey.get(), 2, 0, -1, false, false, nullptr), nullptr);
             EXPECT_EQ(DibBinarizeCommon(grey.get(), 2, 0, 2500, -1, false, nullptr), nullptr);
             EXPECT_EQ(DibBinarizeCommon(grey.get(), 9, 2, 0, -1, false, nullptr), nullptr);
         }},
        {"Methods 11 and 12 take grey only",
         [&] {
             const DibPtr colour = RandomDib(random, 12, 12, 24, false);
             EXPECT_EQ(DibBinarizeCommon(colour.get(), 11, 0, 2500, 1, false, nullptr), nullptr);
             EXPECT_EQ(DibBinarizeCommon(colour.get(), 12, 1500, 100, 7, false, nullptr), nullptr);
             const DibPtr bw = Adopt(DibBinarizeCommon(colour.get(), 4, 0, 2500, 1, false, nullptr));
             EXPECT_TRUE(bw); // colour goes to the tiled statistics as it is
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

// A zone taken as it stands that reaches far outside the source is refused
// before anything of its size is made: here a million rows or columns, on a
// source of 24 x 16. Colour goes to a grey projection of the zone's size first; the
// colour-to-grey exports that take their zone as it stands are alike.
TEST(DibBinarize, ZoneFarOutsideIsRefusedBeforeAnythingOfItsSizeIsMade)
{
    // Adopts the result before testing it, so a bitmap that should not have been made is freed and
    // does not leak into the next round.
    auto none = [](DibInfo* made) { return !Adopt(made); };
    // One export under test: depths lists the source bit depths to try, and refuses makes the call
    // and returns true if it was turned down.
    struct Export {
        const char* name;
        std::vector<int> depths;
        std::function<bool(DibInfo*, tagRect32*)> refuses;
    };
    const Export exports[] = {
        {"Simple", {8}, [&](DibInfo* d, tagRect32* z) { return none(DibBinarizeSimple(d, 128, false, z)); }},
        {"Otsu", {8, 24}, [&](DibInfo* d, tagRect32* z) { return none(DibBinarizeOtsu(d, 2, 0, 0, false, z)); }},
        {"OtsuR", {8, 24}, [&](DibInfo* d, tagRect32* z) { return none(DibBinarizeOtsuR(d, 3, 0, 1, false, z)); }},
        {"Niblack",
         {8, 24},
         [&](DibInfo* d, tagRect32* z) { return none(DibBinarizeNiblack(d, 0, 2500, 1, true, false, false, z)); }},
        {"Stat", {8, 24}, [&](DibInfo* d, tagRect32* z) { return none(DibBinarizeStat(d, 95, 1, 3, true, false, z)); }},
        {"NiGlob",
         {8, 24},
         [&](DibInfo* d, tagRect32* z) { return none(DibBinarizeNiGlob(d, 2, 5, 2, true, false, z)); }},
        {"Otsu levels",
         {24},
         [](DibInfo* d, tagRect32* z) {
             int levels[2] = {-7, -7};
             // Refusal has two parts here, as no bitmap is returned: the call reports false and
             // the preset -7 is still in place.
             return !DibGetOtsuLevels(levels, d, 2, z) && levels[0] == -7;
         }},
        {"RGB2GreyN", {24}, [&](DibInfo* d, tagRect32* z) { return none(DibRGB2GreyN(d, nullptr, z)); }},
        {"RGB2GreyX", {24}, [&](DibInfo* d, tagRect32* z) { return none(DibRGB2GreyX(d, nullptr, 16, z)); }},
        {"SupressColor",
         {24},
         [&](DibInfo* d, tagRect32* z) {
             const unsigned char colour[1][3] = {{200, 30, 30}};
             return none(DibSupressColor(d, colour, z));
         }},
        {"SupressColors",
         {24},
         [&](DibInfo* d, tagRect32* z) {
             const unsigned char keep[1][3] = {{0, 0, 0}}, drop[1][3] = {{200, 30, 30}};
             return none(DibSupressColors(d, 1, keep, 1, drop, z));
         }},
    };
    Random random(111);
    // Both zones overlap the source, so a check for zones wholly outside would not catch them. The
    // first spans 15 + 1048576 + 1 = 1048592 rows of 23 columns, the second 1048576 columns of 16
    // rows.
    const tagRect32 zones[] = {{0, -(1 << 20), 22, 15}, {1, 0, 1 << 20, 15}};
    for (const Export& e : exports)
        for (const int bits : e.depths)
            for (const tagRect32& far : zones) {
                SCOPED_TRACE(std::string(e.name) + ", " + std::to_string(bits) + " bits, zone from " +
                             std::to_string(far.left) + ", " + std::to_string(far.top));
                const DibPtr source = RandomDib(random, 24, 16, bits, false);
                // The exports take a pointer to a zone they could change, so each call gets a
                // fresh copy and the table stays constant.
                tagRect32 zone = far;
                // Constructed after the source is made and right before the call, so that the
                // source's own allocation stays out of the figure.
                engine_testing::HeapPeak heap;
                EXPECT_TRUE(e.refuses(source.get(), &zone));
                if (heap.measured()) {
                    // One MiB is below even a 1-bit result of either zone: 1048592 rows of 4 bytes
                    // are about 4 MiB, and 16 rows of 131072 bytes are 2 MiB.
                    EXPECT_LT(heap.bytes(), 1u << 20);
                }
            }
}

TEST(DibBinarizeCommon, DustRemovalDropsSpecksAndKeepsThinStrokes)
{
    // A light page with a 2 x 2 speck, a 1-pixel line across and one down.
    const DibPtr page = Filled(48, 48, 8, 220);
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            SetPixel(*page, 8 + k, 8 + j, 20);
    for (int x = 20; x < 44; ++x)
        SetPixel(*page, x, 30, 20);
    // The two strokes cross at (30, 30). The checks at (35, 30) and (30, 15) keep away from the
    // crossing, so each stroke is judged where it is one pixel thick.
    for (int y = 10; y < 40; ++y)
        SetPixel(*page, 30, y, 20);
    // Methods 2 and 11 get the same figures, so a difference between the two results comes from
    // the dust removal.
    const DibPtr plain = Adopt(DibBinarizeCommon(page.get(), 2, 0, 2500, 2, false, nullptr));
    const DibPtr dustFree = Adopt(DibBinarizeCommon(page.get(), 11, 0, 2500, 2, false, nullptr));
    ASSERT_TRUE(plain && dustFree);
    // The speck has to be black without dust removal; otherwise its absence from the other result
    // would show nothing.
    EXPECT_EQ(GetPixel(*plain, 8, 8), 0u);
    EXPECT_EQ(GetPixel(*dustFree, 8, 8), 1u);
    EXPECT_EQ(GetPixel(*dustFree, 35, 30), 0u);
    EXPECT_EQ(GetPixel(*dustFree, 30, 15), 0u);
}

} // namespace
