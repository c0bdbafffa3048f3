// What a pack holds besides its structure: field values with their texts
// and geometries, images and the image root, suppressed-rules lists, the
// pack description, the options and the texts of the heap.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <engine_testing/scoped_cwd.h>
#include <zandor/zandor.h>

#include "name_texts.h"
#include "zandor_pack2.h"
#include "zandor_testing.h"

namespace {

using namespace zandor_testing;
using Geometry = std::array<unsigned char, 16>;

// Passed with file number 7 to RecordCount. The count includes freed records: after a removal it
// stays at 1 until a new value takes the record again.
constexpr int kValueSize = 48;
// Passed with file number 9 to RecordCount. The heap count grows when a text needs a new place and
// does not fall when a value is removed.
constexpr int kEntrySize = 8;

// The four corners fill bytes 0 to 7 as 16-bit numbers and the extra byte fills 8 to 15, so a
// comparison covers all 16 bytes a value keeps and not the corners alone.
Geometry GeometryOf(int16_t left, int16_t top, int16_t right, int16_t bottom, unsigned char extra)
{
    Geometry g;
    const int16_t corners[] = {left, top, right, bottom};
    std::memcpy(g.data(), corners, sizeof corners);
    std::memset(g.data() + 8, extra, 8);
    return g;
}

// Keeps two answers apart: nullopt means the field has no value, while an empty string is a value
// whose text is empty. The geometry is filled in only when the caller passes a place for it.
std::optional<std::string> ValueOf(ZandorPack* pack, int32_t page, int32_t field, Geometry* geometry = nullptr)
{
    const char* text = ZandorGetFieldValue(pack, page, field, geometry ? geometry->data() : nullptr);
    return text ? std::optional<std::string>(text) : std::nullopt;
}

// Page type 1 with fields 1 to 3, pages 1 and 2.
void AddPagesAndFields(ZandorPack* pack)
{
    ZandorAddPageType(pack, Block<1024>("front").data());
    // The handles follow the order of adding, so SURNAME is field 1, NAME field 2 and BIRTH field
    // 3; the tests use these numbers directly.
    for (const char* name : {"SURNAME", "NAME", "BIRTH"})
        ZandorAddField(pack, 1, Block<256>(name).data(), 0);
    // The second page has the same type, which lets a test show that a value set on page 1 does
    // not appear on page 2.
    ZandorCreatePage(pack, 1, 0);
    ZandorCreatePage(pack, 1, 0);
}

// Walks one field through its whole life in a single pack. Each step starts from what the step
// before left, so the order of the table matters and a step cannot be moved alone.
TEST(PackValues, SetReplaceRemoveAndSetAgain)
{
    ScratchPack p;
    AddPagesAndFields(p.pack);
    struct Step {
        const char* text; // nullptr removes
        // 1 means a value was made where there was none, 2 that an existing one was replaced or
        // removed, 3 that there was nothing to remove.
        int result;
        int valueRecords;
        // Traced through the table: "Ivanov" takes entry 1, the longer "Ivanovsky" entry 2, "Ivan"
        // reuses that place, "Petrov" after the removal takes entry 3, and the empty text adds
        // none.
        int heapEntries;
    };
    const Step steps[] = {
        {nullptr, 3, 0, 0},     // nothing to remove
        {"Ivanov", 1, 1, 1},
        {"Ivanov", 2, 1, 1},    // the same text keeps its handle
        {"Ivanovsky", 2, 1, 2}, // a longer one moves
        {"Ivan", 2, 1, 2},      // a shorter one is written in place
        {nullptr, 2, 1, 2},
        {nullptr, 3, 1, 2},
        {"Petrov", 1, 1, 3},    // the freed record serves again
        {"", 2, 1, 3},          // the empty text is a value too
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text ? s.text : "(none)");
        // Taken before the call, so that a result of 3 can be held against the exact bytes of the
        // pack's files.
        const auto before = FolderFiles(p.dir.path());
        EXPECT_EQ(p.pack->SetFieldValueEx(1, 2, s.text, nullptr, nullptr), s.result);
        if (s.result == 3) {
            EXPECT_EQ(FolderFiles(p.dir.path()), before) << "nothing written";
        }
        EXPECT_EQ(ValueOf(p.pack, 1, 2), s.text ? std::optional<std::string>(s.text) : std::nullopt);
        EXPECT_EQ(ValueOf(p.pack, 2, 2), std::nullopt) << "the other page has none";
        EXPECT_EQ(p.RecordCount(7, kValueSize), s.valueRecords);
        EXPECT_EQ(p.RecordCount(9, kEntrySize), s.heapEntries);
    }
}

TEST(PackValues, GeometryIsKeptReplacedAndNeverLeftOver)
{
    ScratchPack p;
    AddPagesAndFields(p.pack);
    const Geometry first = GeometryOf(10, 20, 300, 40, 0xA5);
    // Holds a negative corner and both ends of the 16-bit range, and its filler differs from the
    // first geometry's, so bytes left over from the first would show.
    const Geometry second = GeometryOf(-5, 0, 32767, -32768, 0x5A);
    Geometry got{};
    Geometry old{};
    // The last argument receives the geometry the value had before the call, the one before it
    // gives the new geometry.
    ASSERT_EQ(p.pack->SetFieldValueEx(1, 1, "a", first.data(), old.data()), 1);
    EXPECT_EQ(old, Geometry{}) << "no value before";
    EXPECT_EQ(ValueOf(p.pack, 1, 1, &got), "a");
    EXPECT_EQ(got, first);

    ASSERT_EQ(p.pack->SetFieldValueEx(1, 1, "b", nullptr, old.data()), 2);
    EXPECT_EQ(old, first);
    EXPECT_EQ(ValueOf(p.pack, 1, 1, &got), "b");
    EXPECT_EQ(got, first) << "a replaced value without geometry keeps its own";

    // The old geometry is still the first one, because the step to "b" gave none and left it in
    // place.
    ASSERT_EQ(p.pack->SetFieldValueEx(1, 1, "c", second.data(), old.data()), 2);
    EXPECT_EQ(old, first);
    EXPECT_EQ(ValueOf(p.pack, 1, 1, &got), "c");
    EXPECT_EQ(got, second);

    // The removed record keeps its geometry on disk, but a new value that
    // takes it without a geometry of its own starts from zeros.
    ASSERT_EQ(p.pack->SetFieldValueEx(1, 1, nullptr, nullptr, old.data()), 2);
    // Uses field 3 rather than field 1, so the freed record passes to a different value; the
    // record count of 1 proves that it was reused and not a new one added.
    ASSERT_EQ(ZandorSetFieldValue(p.pack, 1, 3, "d", nullptr), 1);
    ASSERT_EQ(p.RecordCount(7, kValueSize), 1) << "the freed record was taken";
    // Filled with a pattern first, so the zeros expected below can come only from the lookup
    // writing all 16 bytes.
    got.fill(0xEE);
    EXPECT_EQ(ValueOf(p.pack, 1, 3, &got), "d");
    EXPECT_EQ(got, Geometry{});
}

// Freed records are handed out again, so a record number remembered for one field may later hold
// another's value. A lookup must compare the page and field found there before it answers.
TEST(PackValues, LookupChecksWhatItRemembers)
{
    ScratchPack p;
    AddPagesAndFields(p.pack);
    for (int32_t field = 1; field <= 3; ++field)
        ASSERT_EQ(ZandorSetFieldValue(p.pack, 1, field, ("one-" + std::to_string(field)).c_str(), nullptr), 1);
    // Four values now fill records 1 to 4; records 3 and 4 stay untouched below and show that
    // reuse disturbs no neighbour.
    ASSERT_EQ(ZandorSetFieldValue(p.pack, 2, 1, "two-1", nullptr), 1); // record 4
    // Both removed values wait in the free chain, record 1 first.
    ASSERT_EQ(ZandorSetFieldValue(p.pack, 1, 1, nullptr, nullptr), 1);
    ASSERT_EQ(ZandorSetFieldValue(p.pack, 1, 2, nullptr, nullptr), 1);
    // Field 2 takes record 1, where field 1 was; the lookup of field 1 last
    // saw its value there.
    ASSERT_EQ(ZandorSetFieldValue(p.pack, 1, 2, "again-2", nullptr), 1);
    EXPECT_EQ(ValueOf(p.pack, 1, 2), "again-2");
    EXPECT_EQ(ValueOf(p.pack, 1, 1), std::nullopt);
    EXPECT_EQ(ValueOf(p.pack, 2, 1), "two-1");
    EXPECT_EQ(ValueOf(p.pack, 1, 3), "one-3");
    // Field 1 gets the remaining freed record, number 2, so the two fields have changed places and
    // the file still holds four records.
    ASSERT_EQ(ZandorSetFieldValue(p.pack, 1, 1, "again-1", nullptr), 1);
    EXPECT_EQ(p.RecordCount(7, kValueSize), 4) << "both freed records taken";
    EXPECT_EQ(ValueOf(p.pack, 1, 1), "again-1");
    EXPECT_EQ(ValueOf(p.pack, 2, 1), "two-1");
    // After the reopening the answers have to come from the files, not from anything the lookup
    // remembered.
    p.Reopen();
    EXPECT_EQ(ValueOf(p.pack, 1, 2), "again-2");
    EXPECT_EQ(ValueOf(p.pack, 1, 1), "again-1");

    // Pages 1 and 2 and fields 1 to 3 exist, so each pair breaks one bound only: page 0, 3 or -1
    // with a good field, or field 0 or 4 with a good page.
    const struct {
        int32_t page;
        int32_t field;
    } refused[] = {{0, 1}, {3, 1}, {1, 0}, {1, 4}, {-1, 1}};
    for (const auto& r : refused) {
        Reports reports;
        EXPECT_EQ(ZandorSetFieldValue(p.pack, r.page, r.field, "x", nullptr), 0) << r.page << "/" << r.field;
        EXPECT_EQ(ValueOf(p.pack, r.page, r.field), std::nullopt);
        EXPECT_FALSE(reports.lines.empty());
    }
}

// A page holds values of its own type's fields alone, since an open refuses
// a pack whose page holds another's; with nothing to store, there is nothing
// to refuse.
TEST(PackValues, ValueOfAFieldOfAnotherPageTypeIsRefused)
{
    ScratchPack p;
    AddPagesAndFields(p.pack);
    ZandorAddPageType(p.pack, Block<1024>("back").data());
    // Field handles run on through the whole pack and do not restart for each page type, hence 4
    // for the first field of type 2.
    ASSERT_EQ(ZandorAddField(p.pack, 2, Block<256>("ADDRESS").data(), 0), 4u);
    ASSERT_EQ(ZandorCreatePage(p.pack, 2, 0), 3u);
    const auto before = FolderFiles(p.dir.path());
    // Both directions of the mismatch: page 1 is of type 1 and field 4 of type 2, page 3 is of
    // type 2 and field 1 of type 1.
    for (const auto& [page, field] : {std::pair{1, 4}, {3, 1}}) {
        Reports reports;
        EXPECT_EQ(p.pack->SetFieldValueEx(page, field, "x", nullptr, nullptr), 0) << page << "/" << field;
        // Checked before the removal below, so the report must come from the refused text.
        EXPECT_FALSE(reports.lines.empty());
        EXPECT_EQ(p.pack->SetFieldValueEx(page, field, nullptr, nullptr, nullptr), 3);
    }
    EXPECT_EQ(FolderFiles(p.dir.path()), before) << "nothing written";
    // The same page and field as in the refused pairs, now matched: both belong to type 2.
    EXPECT_EQ(ZandorSetFieldValue(p.pack, 3, 4, "Tverskaya 1", nullptr), 1);
    EXPECT_EQ(ValueOf(p.pack, 3, 4), "Tverskaya 1");
    p.Reopen();
    EXPECT_EQ(ValueOf(p.pack, 3, 4), "Tverskaya 1");
}

TEST(PackImages, NamesAndRoots)
{
    ScratchPack p;
    // The longest name accepted; one more character is refused.
    const std::string name39(39, 'n');
    {
        Reports reports;
        EXPECT_EQ(ZandorRegisterImage(p.pack, (name39 + "n").c_str()), 0u) << "40 characters";
        EXPECT_EQ(ZandorRegisterImage(p.pack, nullptr), 0u);
        EXPECT_EQ(reports.lines.size(), 2u);
    }
    // Handle 1 shows that the two refused names above used up no handles.
    ASSERT_EQ(ZandorRegisterImage(p.pack, "scans\\a.tif"), 1u);
    ASSERT_EQ(ZandorRegisterImage(p.pack, name39.c_str()), 2u);
    // An empty name is accepted and takes a handle; asking for it gives an empty text without a
    // report.
    ASSERT_EQ(ZandorRegisterImage(p.pack, ""), 3u);
    struct Case {
        uint32_t image;
        int32_t mode;
        std::string name;
        bool reported;
    };
    // Mode 1 gives the name as registered and mode 2 only what follows the last backslash; mode 7
    // answers like mode 1. Image 0 counts as no image and is silent, while image 4, past the three
    // registered, is reported.
    const Case cases[] = {
        {1, 1, "scans\\a.tif", false}, {1, 2, "a.tif", false}, {1, 7, "scans\\a.tif", false},
        {2, 2, name39, false},         {3, 1, "", false}, // no name
        {0, 1, "", false},             {4, 1, "", true},
    };
    for (const Case& c : cases) {
        Reports reports;
        EXPECT_EQ(ZandorGetImageName(p.pack, c.image, c.mode), c.name) << c.image << ", " << c.mode;
        EXPECT_EQ(!reports.lines.empty(), c.reported);
    }
    // 3 characters and 251 more make 254, the longest root accepted without a closing backslash;
    // stored with one it has 255.
    const std::string folder254 = "C:\\" + std::string(251, 'f');
    // Each pair is the root given and the root read back. A backslash is added where it is
    // lacking, not doubled where it is there, and not added to an empty root.
    for (const auto& [root, stored] : {std::pair<std::string, std::string>{"C:\\img", "C:\\img\\"},
                                       {"C:\\img\\", "C:\\img\\"},
                                       {"", ""},
                                       {folder254, folder254 + "\\"}}) {
        ASSERT_EQ(ZandorSetImageRoot(p.pack, root.c_str()), 1);
        EXPECT_EQ(std::string(ZandorGetImageRoot(p.pack)), stored);
    }
    Reports reports;
    EXPECT_EQ(ZandorSetImageRoot(p.pack, (folder254 + "g").c_str()), 0) << "255 characters";
    EXPECT_FALSE(reports.lines.empty());
    p.Reopen();
    // The refused root changed nothing: the last accepted one is still there after the reopening.
    EXPECT_EQ(std::string(ZandorGetImageRoot(p.pack)), folder254 + "\\");

    const auto descr = Block<32>("scan");
    ASSERT_EQ(ZandorSetImageDescr(p.pack, 2, descr.data()), 1);
    std::array<unsigned char, 32> back{};
    ASSERT_EQ(ZandorGetImageDescr(p.pack, 2, back.data()), 1);
    EXPECT_EQ(back, descr);
    EXPECT_EQ(ZandorGetImageName(p.pack, 2, 1), name39) << "the description lies beside the name";
}

// Mode 0 finds the file under the image root, else beside the pack, and
// gives its absolute path; roots of any length are joined whole.
TEST(PackImages, NameResolvesToAFileUnderTheRootOrBesideThePack)
{
    ScratchPack p;
    const std::filesystem::path dir = p.dir.path();
    // A root of 254 characters and a name of 39: more than a path of 259.
    const std::string deep = dir.string() + "/" + std::string(253 - dir.string().size(), 'd');
    // 35 characters and the 4 of the ending give 39, so root, separator and name come to 254 + 1 +
    // 39 = 294 characters.
    const std::string long39 = std::string(35, 'c') + ".tif";
    std::filesystem::create_directories(dir / "scans");
    std::filesystem::create_directories(deep);
    for (const auto& file : {dir / "scans" / "a.tif", dir / "b.tif", std::filesystem::path(deep) / long39})
        std::ofstream(file) << "image";
    ASSERT_EQ(ZandorRegisterImage(p.pack, "a.tif"), 1u);
    // There is no folder "sub" here. The file is found beside the pack as b.tif, so that search
    // uses only the last part of the name.
    ASSERT_EQ(ZandorRegisterImage(p.pack, "sub\\b.tif"), 2u);
    ASSERT_EQ(ZandorRegisterImage(p.pack, long39.c_str()), 3u);
    ASSERT_EQ(ZandorRegisterImage(p.pack, "none.tif"), 4u);
    // The relative roots in the table are resolved against the current folder, so this must live
    // until the last case has run.
    const engine_testing::ScopedCwd inPackFolder(dir);
    struct Case {
        std::string root;
        uint32_t image;
        std::string found;
    };
    // The third case expects a cleaned path: backslashes in the root act as separators, and the
    // ".." and "." parts are gone from the answer.
    const Case cases[] = {
        {(dir / "scans").string(), 1, (dir / "scans" / "a.tif").string()},
        {"scans", 1, (dir / "scans" / "a.tif").string()}, // relative to the current folder
        {"scans\\..\\scans\\.", 1, (dir / "scans" / "a.tif").string()},
        {(dir / "scans").string(), 2, (dir / "b.tif").string()}, // not under the root: beside the pack
        {deep, 3, deep + "/" + long39},
        {(dir / "scans").string(), 4, ""},                        // nowhere
        {"", 4, ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ZandorSetImageRoot(p.pack, c.root.c_str()), 1);
        EXPECT_EQ(ZandorGetImageName(p.pack, c.image, 0), c.found) << c.root << ", image " << c.image;
    }
}

// Pages 1 to 4, images 1 to 4; page 1 shows image 1, page 2 image 2.
void LinkSomeImages(ZandorPack* pack)
{
    ZandorAddPageType(pack, Block<1024>("p").data());
    for (int i = 1; i <= 4; ++i) {
        ZandorCreatePage(pack, 1, 0);
        ZandorRegisterImage(pack, ("img" + std::to_string(i)).c_str());
    }
    // A failed ASSERT leaves only this function, not the test that called it, and it requires the
    // function to return void.
    ASSERT_EQ(ZandorSetPageImage(pack, 1, 1), 1);
    ASSERT_EQ(ZandorSetPageImage(pack, 2, 2), 1);
}

TEST(PackImages, OneImagePerPageAndOnePagePerImage)
{
    struct Case {
        const char* name;
        int32_t page;
        int32_t image;
        int32_t result;
        // Index 0 stands for page 1, and 0 means the page shows no image.
        std::array<int32_t, 3> imageOfPage;
        // The same links seen from the images: index 0 stands for image 1, and 0 means no page
        // shows it. Both directions are checked, since a link changed on one side only would leave
        // them in disagreement.
        std::array<int32_t, 4> pageOfImage;
    };
    // In "another image" page 1 goes from image 1 to image 3: the pages then show {3, 2, 0}, and
    // the images answer {0, 2, 1, 0}, image 1 having been let go.
    const Case cases[] = {
        {"an image of its own", 3, 3, 1, {1, 2, 3}, {1, 2, 3, 0}},
        {"another image", 1, 3, 1, {3, 2, 0}, {0, 2, 1, 0}},
        {"no image", 1, 0, 1, {0, 2, 0}, {0, 2, 0, 0}},
        {"the image it has", 1, 1, 1, {1, 2, 0}, {1, 2, 0, 0}},
        // Refused before the page lets go of its image.
        {"an image of another page", 1, 2, 0, {1, 2, 0}, {1, 2, 0, 0}},
        {"an image that is not", 1, 5, 0, {1, 2, 0}, {1, 2, 0, 0}},
        {"page 0", 0, 3, 0, {1, 2, 0}, {1, 2, 0, 0}},
        {"a page that is not", 5, 3, 0, {1, 2, 0}, {1, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a pack of its own, so no case depends on the links another one made.
        ScratchPack p;
        LinkSomeImages(p.pack);
        Reports reports;
        EXPECT_EQ(ZandorSetPageImage(p.pack, c.page, c.image), c.result);
        // A report appears exactly when the call refuses.
        EXPECT_EQ(reports.lines.empty(), c.result == 1);
        p.Reopen();
        for (int32_t g = 1; g <= 3; ++g)
            EXPECT_EQ(ZandorGetPageImage(p.pack, g), c.imageOfPage[g - 1]) << "page " << g;
        for (int32_t i = 1; i <= 4; ++i)
            EXPECT_EQ(ZandorGetImagePage(p.pack, i), c.pageOfImage[i - 1]) << "image " << i;
    }
}

// Mode 1 steps through the images without a link in the order in which
// they lost their last link; an open lists them in ascending order.
TEST(PackImages, StepsThroughAllAndUnlinkedImages)
{
    ScratchPack p;
    LinkSomeImages(p.pack);
    ASSERT_EQ(ZandorSetPageImage(p.pack, 3, 4), 1); // images 1, 2 and 4 linked
    // Image 3 was without a link from the start and image 1 joins behind it, so mode 1 gives 3,
    // then 1.
    ASSERT_EQ(ZandorSetPageImage(p.pack, 1, 0), 1); // image 1 no more, after 3
    EXPECT_EQ(ZandorGetImagesCount(p.pack, 0, 0), 4);
    EXPECT_EQ(ZandorGetImagesCount(p.pack, 1, 0), 2);
    // From 0 a step forward gives the first image and a step backward the last; a result of 0
    // means there is no further one.
    struct Case {
        bool forward;
        int32_t mode;
        uint32_t from;
        uint32_t result;
    };
    const Case all[] = {
        {true, 0, 0, 1}, {true, 0, 3, 4}, {true, 0, 4, 0}, {false, 0, 0, 4}, {false, 0, 2, 1}, {false, 0, 1, 0},
        {false, 0, 9, 0},
    };
    const Case unlinked[] = {
        {true, 1, 0, 3}, {true, 1, 3, 1}, {true, 1, 1, 0}, {false, 1, 0, 1}, {false, 1, 1, 3}, {false, 1, 3, 0},
    };
    // After the open the same two images stand as 1, then 3, the reverse of the order before it.
    const Case reopened[] = {
        {true, 1, 0, 1}, {true, 1, 1, 3}, {true, 1, 3, 0}, {false, 1, 0, 3}, {false, 1, 3, 1},
    };
    auto check = [&](const auto& cases) {
        for (const Case& c : cases) {
            const uint32_t got = c.forward ? ZandorGetNextImage(p.pack, c.from, c.mode, 0)
                                           : ZandorGetPrevImage(p.pack, c.from, c.mode, 0);
            EXPECT_EQ(got, c.result) << (c.forward ? "next" : "previous") << " in mode " << c.mode << " from "
                                     << c.from;
        }
    };
    check(all);
    // Must run before the reopening, which puts the list in ascending order and loses the order of
    // unlinking.
    check(unlinked);
    p.Reopen();
    check(reopened);
    Reports reports;
    EXPECT_EQ(ZandorGetNextImage(p.pack, 0, 2, 0), 0u);
    EXPECT_EQ(ZandorGetPrevImage(p.pack, 0xFFFFFFFF, 0, 0), 0u);
    // Mode 1 refuses to start from an image that is not in the unlinked list, with a report rather
    // than a silent end.
    EXPECT_EQ(ZandorGetNextImage(p.pack, 2, 1, 0), 0u) << "image 2 is linked";
    EXPECT_GE(reports.lines.size(), 3u);
}

// The string is built from the length and not up to a zero byte, because a list may hold zeros in
// its middle.
std::optional<std::string> ListOf(ZandorPack* pack, int32_t page)
{
    int32_t length = -1;
    const char* list = ZandorGetGpdSuppressedList(pack, page, &length);
    return list ? std::optional<std::string>(std::string(list, static_cast<size_t>(length))) : std::nullopt;
}

// A list lives in two places: its first 16 bytes in the page description, at offset 12, and the
// rest as a text in the heap. Setting either the list or the description therefore changes what
// the list reads as.
TEST(PackSuppressedLists, InlineHeadAndHeapText)
{
    ScratchPack p;
    ZandorAddPageType(p.pack, Block<1024>("p").data());
    ZandorCreatePage(p.pack, 1, 0);
    std::array<unsigned char, 64> descr{};
    const std::string head = "rule-1;rule-2;r3";
    std::memcpy(descr.data() + 12, head.data(), 16);
    ASSERT_EQ(ZandorSetPageDescr(p.pack, 1, descr.data()), 1);
    EXPECT_EQ(ListOf(p.pack, 1), head) << "a page that never had a list";

    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    ASSERT_EQ(ZandorSetGpdSuppressedList(p.pack, 1, twenty.data(), 20), 1);
    // 16 of the 20 letters go to the description and "QRST" to the heap.
    EXPECT_EQ(ListOf(p.pack, 1), twenty);
    // The description holds the list's first 16 bytes.
    std::memcpy(descr.data() + 12, "abcdefghijklmnop", 16);
    ASSERT_EQ(ZandorSetPageDescr(p.pack, 1, descr.data()), 1);
    // The new description replaced only the head, and the four letters from the heap still follow
    // it.
    EXPECT_EQ(ListOf(p.pack, 1), "abcdefghijklmnopQRST");

    // A list that differs from the stored one only after a zero byte is
    // written all the same.
    std::string zeroed(24, 'z');
    // Position 17 lies past the 16 inline bytes, so the zero falls in the heap part.
    zeroed[17] = '\0';
    ASSERT_EQ(ZandorSetGpdSuppressedList(p.pack, 1, zeroed.data(), 24), 1);
    std::string other = zeroed;
    // Changes bytes 18 to 23, all behind the zero; a comparison that stopped at the zero would
    // take both lists for equal and skip the write.
    other.replace(18, 6, "CHANGE");
    ASSERT_EQ(ZandorSetGpdSuppressedList(p.pack, 1, other.data(), 24), 1);
    EXPECT_EQ(ListOf(p.pack, 1), other);
    p.Reopen();
    EXPECT_EQ(ListOf(p.pack, 1), other);

    {
        Reports reports;
        // Setting five bytes succeeds, but reading them back gives null and a report. A length of
        // 0 or a null list is refused at once.
        ASSERT_EQ(ZandorSetGpdSuppressedList(p.pack, 1, "short", 5), 1);
        EXPECT_EQ(ListOf(p.pack, 1), std::nullopt) << "shorter than 16 bytes";
        EXPECT_FALSE(reports.lines.empty());
        EXPECT_EQ(ZandorSetGpdSuppressedList(p.pack, 1, "x", 0), 0);
        EXPECT_EQ(ZandorSetGpdSuppressedList(p.pack, 1, nullptr, 3), 0);
        EXPECT_EQ(ZandorGetGpdSuppressedList(p.pack, 2, nullptr), nullptr) << "page 2 is not";
    }
    // Exactly 16 bytes fit the description, and the earlier longer list must leave no tail behind.
    ASSERT_EQ(ZandorSetGpdSuppressedList(p.pack, 1, twenty.data(), 16), 1);
    EXPECT_EQ(ListOf(p.pack, 1), twenty.substr(0, 16));
}

TEST(PackDescription, NameTextAndVersion)
{
    ScratchPack p;
    // A second pack open at the same time supplies a slot that is valid but belongs to someone
    // else.
    ScratchPack other;
    std::array<unsigned char, 1024> descr{};
    ASSERT_EQ(ZandorGetPackDescr(p.pack, descr.data()), 1);
    EXPECT_EQ(Le32(Bytes(descr.begin(), descr.end()), 16), 1u);
    // The word at offset 28 is not text but a number that zandor::NameText turns into the pack's
    // name text.
    const uint32_t slot = Le32(Bytes(descr.begin(), descr.end()), 28);
    ASSERT_NE(zandor::NameText(slot), nullptr);
    EXPECT_EQ(std::string(zandor::NameText(slot)), p.path);

    // A description whose slot designates another pack's name text.
    auto mine = Block<1024>("pack of the day");
    std::memset(mine.data() + 16, 0, 4);
    mine[16] = 1;
    std::array<unsigned char, 1024> theirs{};
    ASSERT_EQ(ZandorGetPackDescr(other.pack, theirs.data()), 1);
    std::memcpy(mine.data() + 28, theirs.data() + 28, 4);
    ASSERT_EQ(ZandorSetPackDescr(p.pack, mine.data()), 1);
    ASSERT_EQ(ZandorGetPackDescr(p.pack, descr.data()), 1);
    // Compares the 28 bytes before the slot and the 992 after it; the four between are the pack's
    // own and differ from the caller's.
    EXPECT_EQ(std::memcmp(descr.data(), mine.data(), 28), 0);
    EXPECT_EQ(std::memcmp(descr.data() + 32, mine.data() + 32, 1024 - 32), 0);
    EXPECT_EQ(Le32(Bytes(descr.begin(), descr.end()), 28), slot) << "still this pack's name text";
    // The text behind the foreign slot was taken over while the slot number stayed, so this pack's
    // slot now reads as the other pack's path.
    EXPECT_EQ(std::string(zandor::NameText(slot)), other.path);
    EXPECT_EQ(ZandorSetPackDescr(p.pack, nullptr), 1);

    // The version word lies in the caller's bytes.
    mine[16] = 2;
    // Setting accepts version 2 without complaint; it is the next open that refuses the pack.
    ASSERT_EQ(ZandorSetPackDescr(p.pack, mine.data()), 1);
    p.Close();
    Reports reports;
    EXPECT_EQ(ZandorPackOpen(p.path.c_str(), 0), nullptr);
}

TEST(PackOptionsAndTexts, AsCallersSeeThem)
{
    ScratchPack p;
    EXPECT_EQ(ZandorGetOptions(p.pack), 0);
    // Setting returns the options that were in force before, so the first call gives 0 and the
    // second 0x101.
    EXPECT_EQ(ZandorSetOptions(p.pack, 0x101), 0);
    EXPECT_EQ(ZandorSetOptions(p.pack, 1), 0x101);
    EXPECT_EQ(ZandorGetOptions(p.pack), 1);

    const int32_t text = ZandorTextNew(p.pack, "Moscow");
    ASSERT_GT(text, 0);
    uint32_t length = 0;
    EXPECT_STREQ(ZandorTextGet(p.pack, text, &length), "Moscow");
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(ZandorTextUpdate(p.pack, text, "Omsk", nullptr), text) << "shorter: in place";
    // 11 characters do not fit the place made for 6, so the text moves and gets a new handle; a
    // caller must keep the handle an update returns.
    const int32_t moved = ZandorTextUpdate(p.pack, text, "Vladivostok", "Omsk");
    EXPECT_NE(moved, text);
    EXPECT_STREQ(ZandorTextGet(p.pack, moved, nullptr), "Vladivostok");
    // The empty text has the fixed handle -1, which reads back as "" with length 0, whereas handle
    // 0 is no text and gives null.
    EXPECT_EQ(ZandorTextNew(p.pack, ""), -1);
    EXPECT_STREQ(ZandorTextGet(p.pack, -1, &length), "");
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(ZandorTextGet(p.pack, 0, &length), nullptr);
    EXPECT_EQ(ZandorTextDelete(p.pack, moved), 1);
}

TEST(PackObject, NotOpenRefusesWithAReport)
{
    ZandorPack2 pack; // never opened: every file closed
    unsigned char buffer[1024] = {};
    const tagZandorFrameQuery query{2, 2, 0, 0, 1};
    // Each entry is shaped to give 0 on refusal: calls that answer -1 have 1 added, and pointers
    // are turned into whether they are not null. That lets one loop check them all.
    const std::pair<const char*, std::function<int64_t()>> calls[] = {
        {"add document type", [&] { return pack.AddDocType(buffer); }},
        {"count of page types", [&] { return pack.GetPageTypesCount() + 1; }},
        {"add field", [&] { return pack.AddField(1, buffer, 0); }},
        {"fields of the pack", [&] { return pack.GetFieldsCount(0, 0) + 1; }},
        {"create page", [&] { return pack.CreatePage(1, 0); }},
        {"pages of the pack", [&] { return pack.GetPagesCount(0, 0) + 1; }},
        {"next page", [&] { return pack.GetNextPage(0, 0, 0); }},
        {"move a page", [&] { return pack.InsertPage2Doc(0, 1, 0); }},
        {"set a value", [&] { return pack.SetFieldValueEx(1, 1, "x", nullptr, nullptr); }},
        {"get a value", [&] { return static_cast<int64_t>(pack.GetFieldValue(1, 1, nullptr) != nullptr); }},
        {"register an image", [&] { return pack.RegisterImage("a.tif"); }},
        {"image root", [&] { return static_cast<int64_t>(pack.SetImageRoot("C:\\")); }},
        {"page image", [&] { return pack.SetPageImage(1, 0); }},
        {"suppressed list", [&] { return static_cast<int64_t>(pack.GetSuppressedList(1, nullptr) != nullptr); }},
        {"pack description", [&] { return pack.SetPackDescr(nullptr); }},
        {"next unlinked image", [&] { return pack.GetNextImage(0, 1, 0) + 1; }},
        {"links of an image", [&] { return pack.GetPagesCount(10, 1) + 1; }},
        {"link", [&] { return pack.LinkPage2Image(1, 1); }},
        {"frames of an image", [&] { return pack.GetFramesCount(&query) + 1; }},
        {"add a frame", [&] { return pack.AddFieldFrame(1, buffer); }},
    };
    for (const auto& [name, call] : calls) {
        // Made anew for each call, so a report from one cannot stand in for a missing one from the
        // next.
        Reports reports;
        EXPECT_EQ(call(), 0) << name;
        EXPECT_FALSE(reports.lines.empty()) << name;
    }
}

} // namespace
