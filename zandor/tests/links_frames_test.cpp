// Page-image links and field frames of the extended pack: linking and
// unlinking, the unlinked images, the live links under option bit 0,
// frame queries and the frames that values with rectangles make, and the
// link and frame files made again when missing.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include <engine_testing/long_names.h>
#include <engine_testing/scoped_cwd.h>
#include <zandor/zandor.h>

#include "zandor_testing.h"

namespace {

using namespace zandor_testing;
using List = std::vector<uint32_t>;
using FrameData = std::array<unsigned char, 16>;

// Record sizes in bytes, given to RecordCount together with file number 11 for links and 12 for
// frames. They have to agree with the record layout of those two files, or the counts below mean
// nothing.
constexpr int kLinkSize = 32;
constexpr int kFrameSize = 64;

// Builds the 16 bytes of a frame: the image number in the first four, in the machine's byte order,
// then twelve copies of fill. DataOn(2, 3) is image 2 followed by twelve bytes of 3, so a test can
// tell by the fill which frame it got back.
FrameData DataOn(uint32_t image, unsigned char fill)
{
    FrameData data;
    std::memcpy(data.data(), &image, sizeof image);
    std::memset(data.data() + 4, fill, 12);
    return data;
}

// Page type 1 with fields 1 to 3; pages 1 to 3; images 1 to 4.
void Populate(ZandorPack* pack)
{
    // A failed ASSERT in a helper returns from the helper alone, and the calling test goes on. The
    // type has to come out as 1 because the field and page calls below, and those in the tests,
    // pass 1 as a literal.
    ASSERT_EQ(ZandorAddPageType(pack, Block<1024>("front").data()), 1u);
    for (const char* name : {"SURNAME", "NAME", "BIRTH"})
        ASSERT_GT(ZandorAddField(pack, 1, Block<256>(name).data(), 0), 0u);
    for (int g = 0; g < 3; ++g)
        ASSERT_GT(ZandorCreatePage(pack, 1, 0), 0u);
    // Only a nonzero number is checked here, but the tests write image numbers 1 to 4 as literals
    // and so depend on this order of registration.
    for (const char* name : {"a.tif", "b.tif", "c.tif", "d.tif"})
        ASSERT_GT(ZandorRegisterImage(pack, name), 0u);
}

// Walks forward from 0, feeding each page found back in as the next starting point, until the
// answer is 0. With 10 as the selector the last argument is the image whose pages are wanted. The
// limit of 16 ends the walk if a chain ever runs in a circle; a longer list would be cut there.
List PagesOfImage(ZandorPack* pack, uint32_t image)
{
    List pages;
    for (uint32_t g = ZandorGetNextPage(pack, 0, 10, image); g != 0 && pages.size() < 16;
         g = ZandorGetNextPage(pack, g, 10, image))
        pages.push_back(g);
    return pages;
}

// The counterpart of PagesOfImage: with selector 10 the last argument is now a page. Images come
// in the order of the page's links, not sorted by number, and the same limit of 16 applies.
List ImagesOfPage(ZandorPack* pack, uint32_t page)
{
    List images;
    for (uint32_t i = ZandorGetNextImage(pack, 0, 10, page); i != 0 && images.size() < 16;
         i = ZandorGetNextImage(pack, i, 10, page))
        images.push_back(i);
    return images;
}

// Selector 1 picks the images that no page is linked to. The order is kept as the pack gives it,
// because the tests check where a newly unlinked image is put.
List Unlinked(ZandorPack* pack)
{
    List images;
    for (uint32_t i = ZandorGetNextImage(pack, 0, 1, 0); i != 0 && images.size() < 16;
         i = ZandorGetNextImage(pack, i, 1, 0))
        images.push_back(i);
    return images;
}

// The query is taken by value because every frame found has its image and field written into it;
// the caller's copy stays as it was and can be asked again. The walk goes on with the changed
// copy, which does no harm to members whose flag bit is clear.
List Frames(ZandorPack* pack, tagZandorFrameQuery query)
{
    List frames;
    for (uint32_t n = ZandorGetNextFrame(pack, 0, &query, nullptr); n != 0 && frames.size() < 16;
         n = ZandorGetNextFrame(pack, n, &query, nullptr))
        frames.push_back(n);
    return frames;
}

TEST(PackLinks, LinkOnceAndTheOneToOneImageOfFreePartners)
{
    ScratchPack p;
    Populate(p.pack);
    EXPECT_EQ(Unlinked(p.pack), (List{1, 2, 3, 4})) << "registered images are unlinked";
    ASSERT_EQ(ZandorLinkPage2Image(p.pack, 1, 1), 1);
    ASSERT_EQ(ZandorLinkPage2Image(p.pack, 1, 1), 1);
    EXPECT_EQ(p.RecordCount(11, kLinkSize), 1) << "linked twice, one link";
    EXPECT_EQ(ZandorGetPageImage(p.pack, 1), 1u) << "both were free";
    EXPECT_EQ(ZandorGetImagePage(p.pack, 1), 1u);
    // A link sets the one-to-one image only if neither side has a partner. Page 1 already has
    // image 1, so image 2 stays free and the next line can pair it with page 2. Page 3 is free,
    // but image 1 is not, so page 3 gets a link and no one-to-one image.
    ASSERT_EQ(ZandorLinkPage2Image(p.pack, 1, 2), 1); // page 1 is taken
    ASSERT_EQ(ZandorLinkPage2Image(p.pack, 2, 2), 1); // image 2 is linked, but has no one-to-one page
    ASSERT_EQ(ZandorLinkPage2Image(p.pack, 3, 1), 1); // image 1 is taken
    EXPECT_EQ(ZandorGetPageImage(p.pack, 2), 2u);
    EXPECT_EQ(ZandorGetPageImage(p.pack, 3), 0u);
    EXPECT_EQ(ImagesOfPage(p.pack, 1), (List{1, 2}));
    EXPECT_EQ(PagesOfImage(p.pack, 1), (List{1, 3}));
    EXPECT_EQ(PagesOfImage(p.pack, 2), (List{1, 2}));
    // Starting from 0, the backward walk begins at the end of the list: 3, then 1, the reverse of
    // PagesOfImage.
    EXPECT_EQ(ZandorGetPrevPage(p.pack, 0, 10, 1), 3u);
    EXPECT_EQ(ZandorGetPrevPage(p.pack, 3, 10, 1), 1u);
    EXPECT_EQ(ZandorGetPagesCount(p.pack, 10, 1), 2);
    EXPECT_EQ(ZandorGetImagesCount(p.pack, 10, 1), 2);
    EXPECT_EQ(Unlinked(p.pack), (List{3, 4}));
    EXPECT_EQ(ZandorGetNextPage(p.pack, 2, 10, 1), 0u) << "page 2 is not linked to image 1";

    // Unlinking the last link of an image lists it again, after the others.
    ASSERT_EQ(ZandorUnlinkPage2Image(p.pack, 2, 2), 1);
    // Image 2 was linked to pages 2 and 1, so the unlink above left it one page and this one
    // leaves it none. Only now does it join the unlinked list, behind 3 and 4.
    ASSERT_EQ(ZandorUnlinkPage2Image(p.pack, 1, 2), 1);
    EXPECT_EQ(Unlinked(p.pack), (List{3, 4, 2}));
    EXPECT_EQ(ZandorGetPageImage(p.pack, 2), 2u) << "the one-to-one image stays";
    {
        Reports reports;
        // Unlinking a pair that is not linked answers 0 quietly, unlike the loop below, where a
        // page or image number that does not exist is reported as well.
        EXPECT_EQ(ZandorUnlinkPage2Image(p.pack, 1, 2), 0) << "no such link";
        EXPECT_TRUE(reports.Empty());
    }
    for (const auto& [page, image] : {std::pair{1u, 9u}, {0u, 1u}, {7u, 1u}}) {
        Reports reports;
        EXPECT_EQ(ZandorLinkPage2Image(p.pack, page, image), 0) << page << "/" << image;
        EXPECT_FALSE(reports.Empty());
    }
    // Four links were made, two were unlinked and three were refused. The count is still 4, so an
    // unlink does not shorten the file either.
    EXPECT_EQ(p.RecordCount(11, kLinkSize), 4) << "refused links write nothing";
    p.Reopen();
    EXPECT_EQ(ImagesOfPage(p.pack, 1), (List{1}));
    EXPECT_EQ(PagesOfImage(p.pack, 1), (List{1, 3}));
    // Before the reopen the list was 3, 4, 2. The order in which images became unlinked is not
    // kept across an open.
    EXPECT_EQ(Unlinked(p.pack), (List{2, 3, 4})) << "an open lists them in ascending order";
}

TEST(PackLinks, PageImageZeroRemovesEveryLink)
{
    ScratchPack p;
    Populate(p.pack);
    ASSERT_EQ(ZandorSetPageImage(p.pack, 1, 1), 1);
    ASSERT_EQ(ZandorLinkPage2Image(p.pack, 1, 2), 1);
    ASSERT_EQ(ZandorLinkPage2Image(p.pack, 2, 2), 1);
    // Image 0 takes away both links of page 1, not just the one-to-one one. Image 2 still has page
    // 2, while image 1 loses its only page and goes to the end of the unlinked list.
    ASSERT_EQ(ZandorSetPageImage(p.pack, 1, 0), 1);
    EXPECT_EQ(ImagesOfPage(p.pack, 1), List{});
    EXPECT_EQ(ZandorGetPageImage(p.pack, 1), 0u);
    EXPECT_EQ(PagesOfImage(p.pack, 2), (List{2}));
    EXPECT_EQ(Unlinked(p.pack), (List{3, 4, 1}));
}

// With option bit 0 the pages of an image are its pages not marked deleted;
// marking takes a page out, clearing the mark puts it back once.
TEST(PackLinks, LiveLinksFollowTheMarksWhileOptionBitZeroIsSet)
{
    ScratchPack p;
    Populate(p.pack);
    for (uint32_t g : {1u, 2u, 3u})
        ASSERT_EQ(ZandorLinkPage2Image(p.pack, g, 4), 1);
    ASSERT_EQ(ZandorDeletePage(p.pack, 2, 0), 1);
    EXPECT_EQ(PagesOfImage(p.pack, 4), (List{1, 2, 3})) << "bit clear: marks change nothing";
    // Setting the bit also takes account of marks made earlier: page 2 was marked while the bit
    // was clear and drops out now.
    ZandorSetOptions(p.pack, 1);
    EXPECT_EQ(PagesOfImage(p.pack, 4), (List{1, 3}));
    EXPECT_EQ(ZandorGetPagesCount(p.pack, 10, 4), 2);
    ASSERT_EQ(ZandorDeletePage(p.pack, 3, 0), 1);
    EXPECT_EQ(PagesOfImage(p.pack, 4), (List{1}));
    // A last argument of 0 marks the page and 1 clears the mark. Page 1 has no mark, so clearing
    // it twice must not add it to the image's list a second time; the count stays 1.
    ASSERT_EQ(ZandorDeletePage(p.pack, 1, 1), 1); // not marked: nothing to put back
    ASSERT_EQ(ZandorDeletePage(p.pack, 1, 1), 1);
    EXPECT_EQ(ZandorGetPagesCount(p.pack, 10, 4), 1);
    ASSERT_EQ(ZandorDeletePage(p.pack, 2, 1), 1);
    EXPECT_EQ(PagesOfImage(p.pack, 4), (List{1, 2}));
    EXPECT_EQ(ImagesOfPage(p.pack, 3), (List{4})) << "a page's own links stay";
    ZandorSetOptions(p.pack, 0);
    // Page 3 is still marked deleted here, yet it counts again once the bit is clear.
    EXPECT_EQ(ZandorGetPagesCount(p.pack, 10, 4), 3);
}

// Page 1 shows images 1 and 2, page 2 image 2; frames 1-2 of field 1 on
// images 1 and 2, frame 3 of field 2 on image 2, frame 4 of field 1 on 3.
void FrameSomeFields(ZandorPack* pack)
{
    Populate(pack);
    ASSERT_EQ(ZandorLinkPage2Image(pack, 1, 1), 1);
    ASSERT_EQ(ZandorLinkPage2Image(pack, 1, 2), 1);
    ASSERT_EQ(ZandorLinkPage2Image(pack, 2, 2), 1);
    // Pairs of field and image. Image 3 is linked to no page, so frame 4 can be found by field or
    // by image but not through a page.
    const std::pair<uint32_t, uint32_t> frames[] = {{1, 1}, {1, 2}, {2, 2}, {1, 3}};
    uint32_t expected = 1;
    for (const auto& [field, image] : frames) {
        // The fill byte equals the frame's number, which lets a test recognise frame 3 as
        // DataOn(2, 3).
        const FrameData data = DataOn(image, static_cast<unsigned char>(expected));
        ASSERT_EQ(ZandorAddFieldFrame(pack, field, data.data()), expected);
        ++expected;
    }
}

TEST(PackFrames, QueriesSelectByPageImageAndField)
{
    ScratchPack p;
    FrameSomeFields(p.pack);
    // A count of -1 stands for a query that is refused; 0 is a valid query that finds nothing. In
    // both cases the list of frames is empty.
    struct Case {
        const char* name;
        tagZandorFrameQuery query;
        int32_t count;
        List frames;
    };
    // The members of a query are kind, flags, page, field and image. Flag 1 selects by page, 2 by
    // image and 4 by field, and they add up: 7 with page 1, field 1 and image 2 leaves only frame
    // 2. A page selects the frames on the images linked to it, so page 1 gives frames 1 to 3.
    const Case cases[] = {
        {"image alone", {2, 2, 0, 0, 2}, 2, {2, 3}},
        {"field alone", {2, 4, 0, 1, 0}, 3, {1, 2, 4}},
        {"page alone", {2, 1, 1, 0, 0}, 3, {1, 2, 3}},
        {"page and field", {2, 5, 1, 1, 0}, 2, {1, 2}},
        {"page and image", {2, 3, 2, 0, 2}, 2, {2, 3}},
        {"page and an image not linked to it", {2, 3, 2, 0, 1}, 0, {}},
        {"image and field", {2, 6, 0, 2, 2}, 1, {3}},
        {"page, image and field", {2, 7, 1, 1, 2}, 1, {2}},
        {"a page without links", {2, 1, 3, 0, 0}, 0, {}},
        {"flags 0", {2, 0, 0, 0, 0}, -1, {}},
        {"kind 3", {3, 2, 0, 0, 2}, -1, {}},
        {"an image that is not", {2, 2, 0, 0, 9}, -1, {}},
        {"field 0", {2, 4, 0, 0, 0}, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reports reports;
        EXPECT_EQ(ZandorGetFramesCount(p.pack, &c.query), c.count);
        EXPECT_EQ(Frames(p.pack, c.query), c.frames);
        // A report is expected exactly when the query is refused; an empty answer is silent.
        EXPECT_EQ(reports.Empty(), c.count >= 0);
    }
    // Not const, since the calls below write the found frame's image and field into it. Its flags
    // stay at 1, so it goes on selecting by page alone.
    tagZandorFrameQuery byPage{2, 1, 1, 0, 0};
    EXPECT_EQ(ZandorGetPrevFrame(p.pack, 0, &byPage, nullptr), 3u);
    EXPECT_EQ(ZandorGetPrevFrame(p.pack, 3, &byPage, nullptr), 2u);
    EXPECT_EQ(ZandorGetPrevFrame(p.pack, 1, &byPage, nullptr), 0u);
    FrameData data{};
    EXPECT_EQ(ZandorGetNextFrame(p.pack, 2, &byPage, data.data()), 3u);
    EXPECT_EQ(data, DataOn(2, 3));
    EXPECT_EQ(byPage.image, 2u) << "the found frame's image and field go into the query";
    EXPECT_EQ(byPage.field, 2u);
    Reports reports;
    // Frame 4 exists, but lies on image 3, which page 1 does not show. A starting frame outside
    // the query's answer gives 0 and a report, not the nearest frame.
    EXPECT_EQ(ZandorGetNextFrame(p.pack, 4, &byPage, nullptr), 0u) << "frame 4 is not among them";
    EXPECT_FALSE(reports.Empty());
}

// The answer to a query follows every change of frames or links, also when
// the same query is asked again.
TEST(PackFrames, AnEqualQueryAfterAChangeSeesTheChange)
{
    ScratchPack p;
    FrameSomeFields(p.pack);
    const tagZandorFrameQuery byPage{2, 1, 1, 0, 0};
    const tagZandorFrameQuery byImage{2, 2, 0, 0, 3};
    // The two lists are what the page query and the image query must give once the change is made.
    struct Step {
        const char* name;
        std::function<bool()> change;
        List onPage;
        List onImage;
    };
    // The steps build on each other, so their order matters. A page's frames come image by image
    // in link order, ascending within an image: new frame 5 on image 1 stands before 2 and 3 on
    // image 2. Frame 1, moved to image 3, is listed there before 4. Linking image 3 to page 1
    // appends 1 and 4, and unlinking image 1 drops 5.
    const Step steps[] = {
        {"a new frame", [&] { return ZandorAddFieldFrame(p.pack, 3, DataOn(1, 9).data()) == 5; }, {1, 5, 2, 3}, {4}},
        {"a frame deleted", [&] { return ZandorDeleteFrame(p.pack, 2) == 1; }, {1, 5, 3}, {4}},
        {"a frame moved", [&] { return ZandorSetFrame(p.pack, 1, DataOn(3, 7).data()) == 1; }, {5, 3}, {1, 4}},
        {"a link", [&] { return ZandorLinkPage2Image(p.pack, 1, 3) == 1; }, {5, 3, 1, 4}, {1, 4}},
        {"an unlink", [&] { return ZandorUnlinkPage2Image(p.pack, 1, 1) == 1; }, {3, 1, 4}, {1, 4}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Both queries are asked just before the change, so that the ones after it repeat a
        // question already answered. An answer kept from here would show up as a wrong list.
        ASSERT_EQ(Frames(p.pack, byPage).size() + Frames(p.pack, byImage).size() > 0, true);
        ASSERT_TRUE(s.change());
        EXPECT_EQ(Frames(p.pack, byPage), s.onPage);
        EXPECT_EQ(Frames(p.pack, byImage), s.onImage);
    }
    // Frame 2 went in the second step; deleting it once more still answers 1.
    EXPECT_EQ(ZandorDeleteFrame(p.pack, 2), 1) << "deleted again";
    p.Reopen();
    EXPECT_EQ(Frames(p.pack, byPage), (List{3, 1, 4}));
    EXPECT_EQ(Frames(p.pack, byImage), (List{1, 4}));
}

TEST(PackFrames, ValuesWithRectanglesFrameThemselvesOnTheFirstLinkedImage)
{
    ScratchPack p;
    Populate(p.pack);
    // Image 3 is linked before image 2 on purpose: the frame has to go to the first link, not to
    // the lowest image number.
    ASSERT_EQ(ZandorLinkPage2Image(p.pack, 1, 3), 1);
    ASSERT_EQ(ZandorLinkPage2Image(p.pack, 1, 2), 1);
    const auto first = Block<16>("\x01\x00\x02\x00\x03\x00\x04");
    const auto second = Block<16>("\x05\x00\x06");
    // Kept const and copied before each search, because a search overwrites the image and field of
    // the query it is given.
    const tagZandorFrameQuery ofField{2, 5, 1, 1, 0};
    ASSERT_EQ(ZandorSetFieldValue(p.pack, 1, 1, "Ivanov", first.data()), 1);
    ASSERT_EQ(ZandorSetFieldValue(p.pack, 1, 2, "Ivan", nullptr), 1);
    ASSERT_EQ(ZandorSetFieldValue(p.pack, 1, 1, "Petrov", first.data()), 1);
    // Three values have been stored by now. The one without a rectangle made no frame, and the
    // second value of field 1 reused the frame of the first.
    EXPECT_EQ(p.RecordCount(12, kFrameSize), 1) << "the same rectangle keeps its frame";
    tagZandorFrameQuery query = ofField;
    FrameData data{};
    ASSERT_EQ(ZandorGetNextFrame(p.pack, 0, &query, data.data()), 1u);
    FrameData expected{};
    expected[0] = 3; // the page's first link is to image 3
    std::memcpy(expected.data() + 4, first.data(), 8);
    EXPECT_EQ(data, expected) << "image, the rectangle's 8 bytes, four zeros";
    ASSERT_EQ(ZandorSetFieldValue(p.pack, 1, 1, "Sidorov", second.data()), 1);
    EXPECT_EQ(p.RecordCount(12, kFrameSize), 1) << "a new rectangle moves the frame";
    query = ofField;
    ASSERT_EQ(ZandorGetNextFrame(p.pack, 0, &query, data.data()), 1u);
    EXPECT_EQ(std::memcmp(data.data() + 4, second.data(), 8), 0);

    // Page 2 has no linked image: the value is stored, its frame is not.
    Reports reports;
    // The call answers 0 although the text is stored, so a 0 here does not mean that nothing
    // changed.
    EXPECT_EQ(ZandorSetFieldValue(p.pack, 2, 1, "Orlov", first.data()), 0);
    EXPECT_FALSE(reports.Empty());
    EXPECT_STREQ(ZandorGetFieldValue(p.pack, 2, 1, nullptr), "Orlov");
    EXPECT_EQ(p.RecordCount(12, kFrameSize), 1);
}

// A pack without its link or frame file opens with them made again from
// the pages' one-to-one images and their values; what a rebuild killed
// before its rename left is removed.
TEST(PackFrames, MissingLinkAndFrameFilesAreMadeAgain)
{
    ScratchPack p;
    Populate(p.pack);
    ASSERT_EQ(ZandorSetPageImage(p.pack, 2, 1), 1);
    ASSERT_EQ(ZandorSetPageImage(p.pack, 1, 3), 1);
    // Image 3 already belongs to page 1, so this is a plain link. The rebuild works from the
    // one-to-one images and cannot know of it, which is why page 3 has no images below.
    ASSERT_EQ(ZandorLinkPage2Image(p.pack, 3, 3), 1); // not one-to-one: lost in the rebuild
    const auto rect = Block<16>("\x01\x00\x02");
    // Field 3 is set before field 1, so the order of writing differs from the ascending field
    // order in which the rebuild goes through the values.
    ASSERT_EQ(ZandorSetFieldValue(p.pack, 1, 3, "x", rect.data()), 1);
    ASSERT_EQ(ZandorSetFieldValue(p.pack, 1, 1, "y", rect.data()), 1);
    ASSERT_EQ(ZandorSetFieldValue(p.pack, 2, 2, "z", rect.data()), 1);
    ASSERT_EQ(ZandorSetFieldValue(p.pack, 3, 2, "w", nullptr), 1);
    p.Close();
    const std::string links = PackFile(p.dir.path(), "$11");
    const std::string frames = PackFile(p.dir.path(), "$12");
    std::filesystem::remove(links);
    std::filesystem::remove(frames);
    // The name is that of the link file with a suffix, and the open is expected to remove it as a
    // leftover.
    std::ofstream(links + ".tmp1234") << "a rebuild killed before its rename";
    p.Reopen();
    EXPECT_FALSE(std::filesystem::exists(links + ".tmp1234"));
    EXPECT_EQ(p.RecordCount(11, kLinkSize), 2);
    EXPECT_EQ(ImagesOfPage(p.pack, 1), (List{3}));
    EXPECT_EQ(ImagesOfPage(p.pack, 2), (List{1}));
    EXPECT_EQ(ImagesOfPage(p.pack, 3), List{});
    // Images 1 and 3 are the two with a rebuilt link; the other two count as unlinked.
    EXPECT_EQ(Unlinked(p.pack), (List{2, 4}));
    // Pages in chain order, fields ascending.
    EXPECT_EQ(Frames(p.pack, {2, 1, 1, 0, 0}), (List{1, 2}));
    // Page 2 comes after page 1, whose two values took frames 1 and 2, so its value in field 2
    // gets frame 3, on image 1.
    tagZandorFrameQuery query{2, 2, 0, 0, 1};
    FrameData data{};
    EXPECT_EQ(ZandorGetNextFrame(p.pack, 0, &query, data.data()), 3u);
    EXPECT_EQ(query.field, 2u);
    EXPECT_EQ(std::memcmp(data.data() + 4, rect.data(), 8), 0);
    // Four values were stored, but the one on page 3 had no rectangle and gets no frame.
    EXPECT_EQ(p.RecordCount(12, kFrameSize), 3);
    p.Close();
    const ReadBack read = ReadWithScript(p.path);
    EXPECT_TRUE(read.ok) << read.failure;
}

// A pack whose files' names are as long as a name may be, named from the
// current folder, has its link file made again too.
TEST(PackFrames, APackOfTheLongestNamesHasItsLinkFileMadeAgain)
{
    ScratchDir dir;
    // Declared after dir and so destroyed before it.
    const engine_testing::ScopedCwd cwd(dir.path());
    // 251 bytes and a four-byte ending such as .zan or .$11 make 255, the usual limit for one file
    // name. A temporary name made by adding a suffix to the link file's name would not fit.
    for (const std::string& name : {engine_testing::nameOfBytes(251, "a"), engine_testing::nameOfBytes(251, "ж")}) {
        SCOPED_TRACE(name.size());
        const std::string path = name + ".zan";
        ZandorPack* pack = ZandorPackCreate(path.c_str(), 1);
        ASSERT_NE(pack, nullptr);
        Populate(pack);
        // The one-to-one image is what the link is made again from; a plain link would not come
        // back.
        ASSERT_EQ(ZandorSetPageImage(pack, 2, 1), 1);
        ZandorPackClose(pack);
        ASSERT_TRUE(std::filesystem::remove(name + ".$11"));
        pack = ZandorPackOpen(path.c_str(), 0);
        ASSERT_NE(pack, nullptr);
        EXPECT_EQ(ImagesOfPage(pack, 2), (List{1}));
        ZandorPackClose(pack);
        EXPECT_TRUE(std::filesystem::exists(name + ".$11"));
    }
}

// What the calls answer about links, frames, values and pages.
std::string State(ZandorPack* pack)
{
    // Puts the answers into one string, so that two states of a pack can be compared with a single
    // check. The counts reveal a page or image that was added even where the loops below do not
    // reach it.
    std::string state = "pages " + std::to_string(ZandorGetPagesCount(pack, 0, 0)) + " images "
        + std::to_string(ZandorGetImagesCount(pack, 0, 0)) + " unlinked " + std::to_string(ZandorGetImagesCount(pack, 1, 0));
    // Populate makes three pages; the fourth is asked for as well, so that a page made by the call
    // under test would show.
    for (uint32_t g = 1; g <= 4; ++g) {
        state += " | page " + std::to_string(g) + " image " + std::to_string(ZandorGetPageImage(pack, g)) + " links";
        for (uint32_t i : ImagesOfPage(pack, g))
            state += " " + std::to_string(i);
        for (uint32_t f = 1; f <= 3; ++f) {
            const char* text = ZandorGetFieldValue(pack, g, f, nullptr);
            state += text ? std::string(" ") + text : " -";
        }
    }
    for (uint32_t i = 1; i <= 4; ++i) {
        state += " | frames of " + std::to_string(i);
        for (uint32_t n : Frames(pack, {2, 2, 0, 0, i}))
            state += " " + std::to_string(n);
    }
    return state;
}

// A call whose write fails at any point returns its failure value and
// leaves the pack, in memory and on disk, as it was; the next call works.
TEST(PackWriteFailures, ACallWhoseWriteFailsIsUndoneWhole)
{
    const auto rect = Block<16>("\x01\x00\x02");
    const FrameData data = DataOn(2, 7);
    // One call to try, and the value it returns when it fails.
    struct Case {
        const char* name;
        std::function<int64_t(ZandorPack*)> call;
        int64_t failure;
    };
    const Case cases[] = {
        {"link", [](ZandorPack* p) { return ZandorLinkPage2Image(p, 3, 4); }, 0},
        {"page image", [](ZandorPack* p) { return ZandorSetPageImage(p, 2, 4); }, 0},
        {"no page image", [](ZandorPack* p) { return ZandorSetPageImage(p, 1, 0); }, 0},
        {"value with a rectangle",
         [&](ZandorPack* p) { return ZandorSetFieldValue(p, 1, 3, "a value of some length", rect.data()); }, 0},
        {"frame", [&](ZandorPack* p) { return int64_t{ZandorAddFieldFrame(p, 2, data.data())}; }, 0},
        {"new page", [](ZandorPack* p) { return int64_t{ZandorCreatePage(p, 1, 1)}; }, 0},
        {"new image", [](ZandorPack* p) { return int64_t{ZandorRegisterImage(p, "e.tif")}; }, 0},
    };
    for (const Case& c : cases) {
        int fired = 0;
        // Fails the first write, then the second, and so on until the call has fewer than n
        // writes. Each round starts from a new pack, because the round before ends with the call
        // carried out.
        for (uint64_t n = 1;; ++n) {
            SCOPED_TRACE(std::string(c.name) + ", write " + std::to_string(n));
            ScratchPack p;
            Populate(p.pack);
            ASSERT_EQ(ZandorSetPageImage(p.pack, 1, 1), 1);
            ASSERT_EQ(ZandorLinkPage2Image(p.pack, 1, 2), 1);
            ASSERT_EQ(ZandorSetFieldValue(p.pack, 1, 1, "Ivanov", rect.data()), 1);
            const std::string before = State(p.pack);
            TornWrite seam(n);
            int64_t result;
            {
                Reports reports;
                // The seam is in place only during the call, so the writes that set up the pack
                // are not counted, and it is taken out again before the pack is used further.
                zandor::SetWriteSeam(&seam);
                result = c.call(p.pack);
                zandor::SetWriteSeam(nullptr);
            }
            // Nothing was torn, so the call must have succeeded. If step n was not even reached,
            // the call has no more steps and the loop ends; if it was reached but could not be
            // torn, the next n is tried.
            if (!seam.Tore()) {
                EXPECT_NE(result, c.failure);
                if (!seam.Reached())
                    break;
                continue;
            }
            ++fired;
            EXPECT_EQ(result, c.failure);
            EXPECT_EQ(State(p.pack), before);
            // Made on the same open pack, without a reopen: the failed call must not leave
            // anything in memory that stops the next one.
            EXPECT_NE(c.call(p.pack), c.failure) << "the call again, without a failure";
            p.Reopen();
            // After the reopen the state is read from the files, so a difference shows that the
            // second call reached the disk.
            EXPECT_NE(State(p.pack), before) << "the second call was kept";
        }
        // Without a single torn write the checks above would never have run, and the case would
        // pass for nothing.
        EXPECT_GT(fired, 0) << c.name;
    }
}

// A rebuild of a missing file that fails leaves the file missing, to be
// made again by the next open, never a short file taken as whole.
TEST(PackFrames, AFailedRebuildLeavesTheFileMissing)
{
    ScratchPack p;
    Populate(p.pack);
    ASSERT_EQ(ZandorSetPageImage(p.pack, 1, 3), 1);
    ASSERT_EQ(ZandorSetFieldValue(p.pack, 1, 2, "x", Block<16>("r").data()), 1);
    p.Close();
    const std::string frames = PackFile(p.dir.path(), "$12");
    std::filesystem::remove(frames);
    // The pack is closed and the seam is set just before the open, so the first write it sees is
    // one the open makes.
    TornWrite seam(1);
    {
        Reports reports;
        zandor::SetWriteSeam(&seam);
        EXPECT_EQ(ZandorPackOpen(p.path.c_str(), nullptr), nullptr);
        zandor::SetWriteSeam(nullptr);
    }
    EXPECT_TRUE(seam.Tore());
    EXPECT_FALSE(std::filesystem::exists(frames));
    // A cleanly closed pack has 14 files; without the frame file 13 are left, and a leftover
    // temporary file would make it 14 again.
    EXPECT_EQ(FolderNames(p.dir.path()).size(), 13u) << "no temporary file left";
    p.Reopen();
    // With the seam gone, the open makes the file again from the stored value and its rectangle,
    // on image 3, the one-to-one image of page 1.
    EXPECT_EQ(Frames(p.pack, {2, 2, 0, 0, 3}), (List{1}));
}

} // namespace
