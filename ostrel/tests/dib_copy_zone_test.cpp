// Zone copy against a pixel-by-pixel copy: new outputs, larger existing ones
// whose other bytes must not change, every depth, both row orders, zones at
// every bit offset.

#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"
#include "win/global_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace {

using namespace ostrel_testing;

std::string BlockBytes(const DibInfo* dib)
{
    return std::string(reinterpret_cast<const char*>(dib), GlobalSize(GlobalHandle(dib)));
}

// The zone as the copy must see it, worked out on its own.
std::optional<tagRect32> Clipped(const DibInfo& in, const tagRect32* zone)
{
    int32_t left = 0, top = 0, right = in.biWidth - 1, bottom = std::abs(in.biHeight) - 1;
    if (zone) {
        // Members copied first: the record is packed.
        const int32_t l = zone->left, t = zone->top, r = zone->right, b = zone->bottom;
        left = std::max(l, 0);
        top = std::max(t, 0);
        right = std::min(r, right);
        bottom = std::min(b, bottom);
    }
    if (left > right || top > bottom)
        return std::nullopt;
    return tagRect32{left, top, right, bottom};
}

void CopyPixels(const DibInfo& in, const tagRect32& r, DibInfo& out)
{
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            SetPixel(out, x, y, GetPixel(in, r.left + x, r.top + y));
}

TEST(DibCopyZone, EqualsABruteForceCopyOverRandomBitmaps)
{
    Random random(47);
    int copied = 0;
    for (const int bits : kDepths) {
        for (int width = 1; width <= 70; ++width) {
            for (const bool topDown : {false, true}) {
                const int height = RandomInt(random, 1, 6);
                DibPtr in = RandomDib(random, width, height, bits, topDown);
                for (int round = 0; round < 3; ++round) {
                    // The first zone spans the row from near its start, so
                    // that wide rows take the word-at-a-time paths too.
                    const tagRect32 zone = round == 0 ? tagRect32{RandomInt(random, -2, 7), RandomInt(random, -1, 1),
                                                                  width - 1 + RandomInt(random, -2, 2), height}
                                                      : RandomZone(random, width, height);
                    const tagRect32* given = RandomInt(random, 0, 7) == 0 ? nullptr : &zone;
                    SCOPED_TRACE(testing::Message() << bits << " bits, " << width << " x " << height << ", top-down "
                                                    << topDown << ", zone " << +zone.left << "," << +zone.top << ","
                                                    << +zone.right << "," << +zone.bottom << (given ? "" : " (none)"));
                    const std::optional<tagRect32> r = Clipped(*in, given);

                    DibInfo* fresh = nullptr;
                    const bool ok = DibCopyZone(fresh, in.get(), const_cast<tagRect32*>(given));
                    ASSERT_EQ(ok, r.has_value());
                    if (!r) {
                        EXPECT_EQ(fresh, nullptr);
                        continue;
                    }
                    DibPtr expected = MakeDib(int(r->Width()), int(r->Height()), bits, in->biXPelsPerMeter,
                                              in->biYPelsPerMeter);
                    CopyPixels(*in, *r, *expected);
                    ASSERT_EQ(BlockBytes(fresh), BlockBytes(expected.get()));
                    ASSERT_TRUE(DibFree(fresh));

                    // Into a larger bitmap of random bytes: the zone lands top
                    // left, every other byte stays.
                    DibPtr existing = RandomDib(random, int(r->Width()) + RandomInt(random, 0, 9),
                                                int(r->Height()) + RandomInt(random, 0, 3), bits, random() & 1);
                    std::string before = BlockBytes(existing.get());
                    CopyPixels(*in, *r, *reinterpret_cast<DibInfo*>(before.data()));
                    DibInfo* out = existing.get();
                    ASSERT_TRUE(DibCopyZone(out, in.get(), const_cast<tagRect32*>(given)));
                    ASSERT_EQ(out, existing.get());
                    ASSERT_EQ(BlockBytes(out), before);
                    ++copied;
                }
            }
        }
    }
    EXPECT_GT(copied, 1000); // most random zones meet their bitmap
}

TEST(DibCopyZone, RefusesEmptyZonesAndOutputsThatCannotTakeTheZone)
{
    Random random(1);
    DibPtr in = RandomDib(random, 8, 6, 8, false);
    const tagRect32 empty[] = {
        {5, 0, 4, 3},   // left right of right: not reordered
        {0, 4, 3, 2},   // top below bottom
        {8, 0, 10, 3},  // right of the picture
        {-5, -5, -1, 2}, // left of it
        {0, 6, 3, 9},   // below it
        {INT32_MAX, 0, INT32_MIN, 5},
    };
    for (tagRect32 zone : empty) {
        DibInfo* out = nullptr;
        EXPECT_FALSE(DibCopyZone(out, in.get(), &zone)) << +zone.left << "," << +zone.top;
        EXPECT_EQ(out, nullptr);
    }

    tagRect32 fourByTwo{0, 0, 3, 1};
    DibPtr narrow = RandomDib(random, 3, 5, 8, true);
    DibPtr low = RandomDib(random, 9, 1, 8, false);
    DibPtr deeper = RandomDib(random, 9, 9, 24, false);
    for (DibInfo* target : {narrow.get(), low.get(), deeper.get()}) {
        const std::string before = BlockBytes(target);
        DibInfo* out = target;
        EXPECT_FALSE(DibCopyZone(out, in.get(), &fourByTwo));
        EXPECT_EQ(out, target);
        EXPECT_EQ(BlockBytes(target), before);
    }

    DibInfo* out = nullptr;
    EXPECT_FALSE(DibCopyZone(out, nullptr, &fourByTwo));
    EXPECT_EQ(out, nullptr);

    // Corners far outside, clipped in 64 bits to the whole picture.
    tagRect32 everything{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    ASSERT_TRUE(DibCopyZone(out, in.get(), &everything));
    EXPECT_EQ(out->biWidth, 8);
    EXPECT_EQ(out->biHeight, 6);
    EXPECT_TRUE(DibFree(out));
}

TEST(DibCopyZone, IntoItsOwnBitmap)
{
    Random random(5);
    for (const int bits : kDepths) {
        DibPtr dib = RandomDib(random, 97, 9, bits, bits == 8);
        std::string expected = BlockBytes(dib.get());
        const tagRect32 zone{11, 3, 96, 8};
        CopyPixels(*dib, zone, *reinterpret_cast<DibInfo*>(expected.data()));
        DibInfo* out = dib.get();
        tagRect32 given = zone;
        ASSERT_TRUE(DibCopyZone(out, dib.get(), &given)) << bits;
        EXPECT_EQ(BlockBytes(dib.get()), expected) << bits;
    }
}

} // namespace
