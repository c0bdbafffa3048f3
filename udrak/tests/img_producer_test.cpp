// Line pools and the two producers: row sizes, overhanging rectangles (the
// bits of a black-and-white row moved by whole pixels), line order, types.

#include <gmock/gmock.h>

#include <memory>

#include "img_producer.h"
#include "older_layer.h"

namespace {

using older_test::ImageOf;
using older_test::OlderLayerTest;
using older_test::Pixels;
using older_test::Reports;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using ImgPoolTest = OlderLayerTest;
using ImgProducerTest = OlderLayerTest;

// Checks how a pool lays out rows in one block, then how a producer fills such a pool from a
// rectangle of an image. The usual order is SetType, SetBottomUp, CreatePool with the rectangle's
// size, then Produce; the last may be asked for pixels outside the image. Rectangles include their
// right and bottom edges, so a size is the difference plus one. Refusals are told through return
// values and, for many of them, through the shared Reports::asserts list, which is compared in
// order.
TEST_F(ImgPoolTest, RowBytesFollowDepthAndAlignment)
{
    struct Case {
        int bits;
        uint32_t rowBytes[3];  // align 0, 1, 2
    };
    IPoint size(10, 3);
    // Ten pixels take 10 bits, 40 bits or 80 bits, rounded up to 2, 5 or 10 bytes. Align 0, 1 and
    // 2 then round up to a multiple of 1, 2 and 4 bytes, so 5 becomes 5, 6 and 8.
    for (const Case c : {Case{1, {2, 2, 4}}, Case{4, {5, 6, 8}}, Case{8, {10, 10, 12}}})
        for (int align = 0; align < 3; ++align) {
            SCOPED_TRACE(::testing::Message() << c.bits << " bits, align " << align);
            ImgPool pool(&size, c.bits, align, nullptr);
            ASSERT_TRUE(pool.IsReady());
            EXPECT_EQ(pool.BytesPerRow(), c.rowBytes[align]);
            EXPECT_EQ(pool.Rows(), 3);
        }
    EXPECT_THAT(Reports::asserts, IsEmpty());
}

TEST_F(ImgPoolTest, RefusesWhatItCannotHold)
{
    struct Case {
        short x, y;
        int bits, align;
        const char* assertion;
    };
    const Case cases[] = {
        {0, 3, 8, 0, "img_size.x > 0"},
        {10, -1, 8, 0, "img_size.y > 0"},
        {10, 3, 6, 0, "0"},
        {10, 3, 8, 3, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assertion);
        // The check wants exactly one assert, so those of the case before must go first.
        Reports::asserts.clear();
        IPoint size(c.x, c.y);
        ImgPool pool(&size, c.bits, c.align, nullptr);
        EXPECT_FALSE(pool.IsReady());
        EXPECT_THAT(Reports::asserts, ElementsAre(c.assertion));
    }

    Reports::asserts.clear();
    IPoint size(4, 2);
    ImgPool pool(&size, 8, 0, nullptr);
    // A pool that already has its block refuses a second Create, even with the same arguments,
    // instead of replacing the block.
    EXPECT_EQ(pool.Create(&size, 8, 0, nullptr), 0);
    EXPECT_THAT(Reports::asserts, ElementsAre("Start == NULL"));
}

// A pool whose allocator only notes the size asked for.
class MeasuringPool final : public ImgPool {
public:
    // Returning null makes Create fail after the size has been worked out, so the test can see the
    // request for about 1 GB without allocating it.
    void* AllocPtr(uint32_t size) override
    {
        asked = size;
        return nullptr;
    }
    uint64_t asked = 0;
};

TEST_F(ImgPoolTest, TheLargestPoolAsksForItsWholeSize)
{
    IPoint size(32767, 32767);
    // Built empty and filled by Create, because a virtual call made inside the ImgPool constructor
    // would reach ImgPool's own AllocPtr and not this override.
    MeasuringPool pool;
    EXPECT_EQ(pool.Create(&size, 8, 2, nullptr), 0);
    // 32767 is the largest short. A row of 32767 bytes is padded to 32768, and 32768 x 32767 =
    // 1073709056 still fits in the 32-bit size; the product would be cut short if taken in 16
    // bits.
    EXPECT_EQ(pool.asked, uint64_t(32768) * 32767);

    // A lent block is used, never freed.
    uint8_t block[2 * 3];
    IPoint small(2, 3);
    {
        ImgPool lent(&small, 8, 0, block);
        EXPECT_EQ(lent.Block(), block);
    }
    // The block is on the stack, so the pool's destructor must leave it alone; it is still written
    // to after the pool has gone.
    block[0] = 1;
}

// 10 x 2 pictures whose row 0 reads, as black and white, 1011001011 and
// whose row 1 is white.
std::unique_ptr<TGrey2xx> MonoPicture()
{
    return std::unique_ptr<TGrey2xx>(
        ImageOf(Pixels{10, 2, 1, {1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}));
}

// Row 0 gives the same 1011001011 as MonoPicture when values from 128 up count as white: 128 and
// 130 become 1, while 127 and 10 become 0. The pair 128, 127 pins the limit exactly.
std::unique_ptr<TGrey2xx> GreyPicture()
{
    return std::unique_ptr<TGrey2xx>(ImageOf(
        Pixels{10, 2, 8, {200, 0, 255, 130, 10, 0, 128, 127, 255, 200, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}}));
}

TEST_F(ImgProducerTest, ProducesOverhangingRectangles)
{
    enum Kind { kBW, kGreyAsBW, kGrey };
    struct Case {
        const char* name;
        Kind kind;
        IRect rect;
        int align;
        bool bottomUp;
        std::vector<uint8_t> pool;  // every row, in order
    };
    const std::vector<uint8_t> greyRow0 = {200, 0, 255, 130, 10, 0, 128, 127, 255, 200};
    std::vector<uint8_t> grey8;  // 8 zeros before each row of the picture
    for (int row = 0; row < 2; ++row) {
        grey8.insert(grey8.end(), 8, 0);
        if (row == 0)
            grey8.insert(grey8.end(), greyRow0.begin(), greyRow0.end());
        else
            grey8.insert(grey8.end(), 10, 255);
    }
    // Pixels outside the image come out as zero bits. With 3 pixels over the left edge, row 0 is
    // 000 followed by 1011001011, packed as 00010110 01011000, or 0x16 0x58; the white row gives
    // 0x1F 0xF8. Eight pixels over shift by a whole byte, so B2 C0 stays as it is behind a 0x00.
    // Bottom-up reverses the whole rectangle, overhang included: for rows -1 to 1 the pool holds
    // row 1, row 0 and then the empty row.
    const Case cases[] = {
        {"black and white, 8 pixels over the left edge", kBW, IRect(-8, 0, 9, 1), 0, false,
         {0x00, 0xB2, 0xC0, 0x00, 0xFF, 0xC0}},
        {"grey as black and white, 8 pixels over", kGreyAsBW, IRect(-8, 0, 9, 1), 0, false,
         {0x00, 0xB2, 0xC0, 0x00, 0xFF, 0xC0}},
        {"grey, 8 pixels over the left edge", kGrey, IRect(-8, 0, 9, 1), 0, false, grey8},
        {"black and white, 3 pixels over", kBW, IRect(-3, 0, 9, 1), 0, false, {0x16, 0x58, 0x1F, 0xF8}},
        {"grey as black and white, 3 pixels over", kGreyAsBW, IRect(-3, 0, 9, 1), 0, false,
         {0x16, 0x58, 0x1F, 0xF8}},
        {"black and white, 3 over, padded rows", kBW, IRect(-3, 0, 9, 1), 2, false,
         {0x16, 0x58, 0, 0, 0x1F, 0xF8, 0, 0}},
        {"black and white, right part", kBW, IRect(4, 0, 9, 0), 0, false, {0b00101100}},
        {"grey, bottom row first, one row over the top", kGrey, IRect(0, -1, 3, 1), 0, true,
         {255, 255, 255, 255, 200, 0, 255, 130, 0, 0, 0, 0}},
        {"grey, bottom row first, one row over the bottom", kGrey, IRect(0, 0, 3, 2), 0, true,
         {0, 0, 0, 0, 255, 255, 255, 255, 200, 0, 255, 130}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the producer, which is given its raw pointer, so the image is destroyed
        // after it.
        const auto image = c.kind == kBW ? MonoPicture() : GreyPicture();
        std::unique_ptr<ImgProducer> producer;
        if (c.kind == kBW)
            producer = std::make_unique<ImgProducerBW>(image.get());
        else
            producer = std::make_unique<ImgProducer2xx>(image.get());
        int type = c.kind == kGrey ? IMG_GREY : IMG_BW;
        ASSERT_EQ(producer->SetType(&type), 1);
        producer->SetBottomUp(c.bottomUp);
        IPoint size(short(c.rect.right - c.rect.left + 1), short(c.rect.bottom - c.rect.top + 1));
        ImgPool* pool = producer->CreatePool(&size, c.kind == kGrey ? 8 : 1, c.align, nullptr);
        ASSERT_NE(pool, nullptr);
        // The filler is neither black nor white, so any byte Produce leaves alone shows up, in the
        // overhang and the row padding as well as in the picture.
        std::fill(pool->Block(), pool->Block() + pool->BytesPerRow() * pool->Rows(), uint8_t{0xAA});
        IRect rect = c.rect;
        EXPECT_EQ(producer->Produce(pool, &rect), 1);
        EXPECT_THAT(std::vector<uint8_t>(pool->Block(), pool->Block() + pool->BytesPerRow() * pool->Rows()),
                    ElementsAreArray(c.pool));
        IRect zone;
        EXPECT_EQ(image->GetZone(zone), 0) << "the zone is switched off again";
    }
    EXPECT_THAT(Reports::asserts, IsEmpty());
}

TEST_F(ImgProducerTest, ARectangleOffTheImage)
{
    const auto mono = MonoPicture();
    const auto grey = GreyPicture();
    ImgProducerBW bw(mono.get());
    ImgProducer2xx greys(grey.get());
    IPoint size(8, 2);
    for (ImgProducer* producer : {static_cast<ImgProducer*>(&bw), static_cast<ImgProducer*>(&greys)}) {
        ImgPool* pool = producer->CreatePool(&size, 8, 0, nullptr);
        ASSERT_NE(pool, nullptr);
        std::fill(pool->Block(), pool->Block() + 16, uint8_t{0xAA});
        // Columns 20 to 27 lie wholly to the right of a picture whose last column is 9. Both
        // producers call that a success, though they treat the pool differently.
        IRect far(20, 0, 27, 1);
        EXPECT_EQ(producer->Produce(pool, &far), 1);
        // The black-and-white producer clears the pool; the grey one leaves it.
        const uint8_t expected = producer == &bw ? 0x00 : 0xAA;
        EXPECT_THAT(std::vector<uint8_t>(pool->Block(), pool->Block() + 16), ::testing::Each(expected));
    }
}

TEST_F(ImgProducerTest, TypesAndFailures)
{
    const auto grey = GreyPicture();
    ImgProducerBW bw(grey.get());
    ImgProducer2xx greys(grey.get());
    int type = IMG_GREY;
    // The black-and-white producer refuses the grey type and keeps its own. The refusal is silent:
    // it has no entry in the assert list at the end.
    EXPECT_EQ(bw.SetType(&type), 0);
    EXPECT_EQ(bw.Type(), IMG_BW);
    for (int t : {IMG_BW, IMG_GREY}) {
        EXPECT_EQ(greys.SetType(&t), 1);
        EXPECT_EQ(greys.Type(), t);
    }
    IPoint size;
    EXPECT_TRUE(*greys.GetSize(&size) == IPoint(10, 2));

    // A zone set before producing is put back.
    ASSERT_EQ(grey->SetZone(IRect(1, 0, 2, 1)), 1);
    IPoint poolSize(10, 2);
    ImgPool* pool = greys.CreatePool(&poolSize, 8, 0, nullptr);
    IRect whole(0, 0, 9, 1);
    EXPECT_EQ(greys.Produce(pool, &whole), 1);
    IRect zone;
    ASSERT_EQ(grey->GetZone(zone), 1);
    EXPECT_TRUE(zone == IRect(1, 0, 2, 1));

    // A pool too small for the rectangle, or none.
    IRect taller(0, 0, 9, 5);
    EXPECT_EQ(greys.Produce(pool, &taller), 0);
    ImgPool empty;
    EXPECT_EQ(greys.Produce(&empty, &whole), 0);
    ImgProducer2xx none(nullptr);
    EXPECT_EQ(!none, 1);
    EXPECT_EQ(none.Produce(pool, &whole), 0);
    // In order: the rectangle of 6 rows for a pool of 2, the pool that was never created, and the
    // producer without an image, which is the one that names its condition.
    EXPECT_THAT(Reports::asserts, ElementsAre("0", "0", "pImage"));
}

} // namespace
