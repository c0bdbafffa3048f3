// The merge of one pack into another: page types matched by name without
// regard to case, fields added or replaced, pages made again with the
// values of the fields both types share, a one-page source's image file
// copied; conflicts, refusals and failed writes change nothing.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <common/cp1251_literal.h>
#include <engine_testing/child_run.h>
#include <engine_testing/link_in_the_way.h>
#include <engine_testing/scoped_env.h>
#include <zandor/zandor.h>

#include "messages.h"
#include "scan_copy.h"
#include "zandor_testing.h"

namespace {

using namespace zandor_testing;
namespace fs = std::filesystem;
namespace messages = zandor::messages;
using Names = std::vector<std::string>;

struct TypeSpec {
    std::string name;
    Names fields;
};

// Page types with their fields; one page of type `pageType` per entry of
// `values`, each with every field's value "<field>=<n>" and a rectangle.
void Build(ZandorPack* pack, const std::vector<TypeSpec>& types, std::vector<uint32_t> pageTypes = {})
{
    for (const TypeSpec& type : types) {
        auto descr = Block<1024>(type.name);
        std::fill_n(descr.begin() + 288, 4, 0); // no text of the type's
        const uint32_t t = ZandorAddPageType(pack, descr.data());
        ASSERT_GT(t, 0u);
        for (const std::string& field : type.fields)
            ASSERT_GT(ZandorAddField(pack, t, Block<256>(field).data(), 0), 0u);
    }
    int n = 0;
    for (uint32_t t : pageTypes) {
        const uint32_t g = ZandorCreatePage(pack, t, 0);
        ASSERT_GT(g, 0u);
        for (uint32_t f = ZandorGetNextField(pack, 0, 1, t); f != 0; f = ZandorGetNextField(pack, f, 1, t)) {
            unsigned char descr[256];
            ZandorGetFieldDescr(pack, f, descr);
            const std::string value = std::string(reinterpret_cast<char*>(descr)) + "=" + std::to_string(++n);
            ASSERT_EQ(ZandorSetFieldValue(pack, g, f, value.c_str(), nullptr), 1);
        }
    }
}

std::string TypeName(ZandorPack* pack, uint32_t t)
{
    unsigned char descr[1024];
    return ZandorGetPageTypeDescr(pack, t, descr) ? std::string(reinterpret_cast<char*>(descr)) : "?";
}

// "TYPE: FIELD FIELD ..." for each page type.
Names TypesOf(ZandorPack* pack)
{
    Names lines;
    for (int32_t t = 1; t <= ZandorGetPageTypesCount(pack); ++t) {
        std::string line = TypeName(pack, static_cast<uint32_t>(t)) + ":";
        for (uint32_t f = ZandorGetNextField(pack, 0, 1, t); f != 0; f = ZandorGetNextField(pack, f, 1, t)) {
            unsigned char descr[256];
            ZandorGetFieldDescr(pack, f, descr);
            line += std::string(" ") + reinterpret_cast<char*>(descr);
        }
        lines.push_back(line);
    }
    return lines;
}

// "TYPE: value value ..." for each page in chain order.
Names PagesOf(ZandorPack* pack)
{
    Names lines;
    for (uint32_t g = ZandorGetNextPage(pack, 0, 0, 0); g != 0; g = ZandorGetNextPage(pack, g, 0, 0)) {
        const uint32_t t = ZandorGetPageType(pack, g);
        std::string line = TypeName(pack, t) + ":";
        for (uint32_t f = ZandorGetNextField(pack, 0, 1, t); f != 0; f = ZandorGetNextField(pack, f, 1, t)) {
            if (const char* text = ZandorGetFieldValue(pack, g, f, nullptr))
                line += std::string(" ") + text;
        }
        lines.push_back(line);
    }
    return lines;
}

TEST(PackMerge, TypesFieldsPagesAndValues)
{
    struct Case {
        const char* name;
        std::vector<TypeSpec> destination;
        std::vector<TypeSpec> source;
        std::vector<uint32_t> sourcePages;
        Names types;
        Names pages;
    };
    const Case cases[] = {
        {"a destination without page types takes every type",
         {},
         {{"front", {"SURNAME", "NAME"}}, {"back", {"CITY"}}},
         {1, 2, 1},
         {"front: SURNAME NAME", "back: CITY"},
         {"front: SURNAME=1 NAME=2", "back: CITY=3", "front: SURNAME=4 NAME=5"}},
        {"a type of the same name in other letters gets the fields and the pages",
         {{"FRONT", {"SURNAME"}}},
         {{"front", {"SURNAME", "NAME"}}},
         {1},
         {"FRONT: SURNAME NAME"},
         {"FRONT: SURNAME=1 NAME=2"}},
        {"values of fields the destination type lacks are dropped; fields matched by case are not",
         {{"front", {"SURNAME", "name"}}},
         {{"front", {"SURNAME"}}, {"Back", {"CITY"}}},
         {1, 2},
         {"front: SURNAME name", "Back: CITY"},
         {"front: SURNAME=1", "Back: CITY=2"}},
        {"names of 16 characters and more are compared whole",
         {{"PAGE_TYPE_OF_PASSPORT_A", {"SURNAME_OF_THE_HOLDER"}}},
         {{"PAGE_TYPE_OF_PASSPORT_B", {"SURNAME_OF_THE_HOLDER_2"}}},
         {1},
         {"PAGE_TYPE_OF_PASSPORT_A: SURNAME_OF_THE_HOLDER", "PAGE_TYPE_OF_PASSPORT_B: SURNAME_OF_THE_HOLDER_2"},
         {"PAGE_TYPE_OF_PASSPORT_B: SURNAME_OF_THE_HOLDER_2=1"}},
        {"a source without page types adds nothing", {{"front", {"A"}}}, {}, {}, {"front: A"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchPack destination;
        ScratchPack source;
        Build(destination.pack, c.destination);
        Build(source.pack, c.source, c.sourcePages);
        if (HasFatalFailure())
            return;
        {
            Reports reports;
            EXPECT_EQ(ZandorAppend(destination.pack, source.pack, 0), 1);
            EXPECT_TRUE(reports.Empty())
                << "a merge that succeeds reports no failure: "
                << (reports.lines.empty() ? reports.assertions.front() : reports.lines.front());
        }
        EXPECT_EQ(TypesOf(destination.pack), c.types);
        EXPECT_EQ(PagesOf(destination.pack), c.pages);
        destination.Reopen();
        EXPECT_EQ(PagesOf(destination.pack), c.pages) << "after an open";
        EXPECT_EQ(ZandorGetDocsCount(destination.pack, 0, 0), 0);
    }
}

// Pages without image have nothing to frame a value's rectangle on: the
// merged value keeps it all the same, and nothing is reported.
TEST(PackMerge, ValuesOfPagesWithoutImageKeepTheirRectangles)
{
    ScratchPack destination;
    ScratchPack source;
    Build(destination.pack, {{"front", {"SURNAME"}}});
    Build(source.pack, {{"front", {"SURNAME", "NAME"}}}, {1, 1});
    const unsigned char rectangle[16] = {1, 0, 2, 0, 3, 0, 4, 0, 9, 9, 9, 9, 9, 9, 9, 9};
    {
        Reports reports; // stored, but the frame cannot be made
        ASSERT_EQ(ZandorSetFieldValue(source.pack, 2, 1, "Ivanov", rectangle), 0);
    }
    Reports reports;
    ASSERT_EQ(ZandorAppend(destination.pack, source.pack, 0), 1);
    EXPECT_TRUE(reports.Empty()) << (reports.lines.empty() ? "" : reports.lines.front());
    destination.Reopen();
    unsigned char geometry[16];
    EXPECT_STREQ(ZandorGetFieldValue(destination.pack, 2, 1, geometry), "Ivanov");
    EXPECT_EQ(std::memcmp(geometry, rectangle, sizeof geometry), 0);
    tagZandorFrameQuery byField{2, 4, 0, 1, 0};
    EXPECT_EQ(ZandorGetFramesCount(destination.pack, &byField), 0);
}

TEST(PackMerge, ChangedFieldDescriptionsAreReplacedAndTheTypeTextCopied)
{
    ScratchPack destination;
    ScratchPack source;
    Build(destination.pack, {{"front", {"SURNAME"}}});
    Build(source.pack, {{"front", {"SURNAME"}}});
    auto changed = Block<256>("SURNAME");
    changed[30] ^= 0xFF; // the text at 24
    ASSERT_EQ(ZandorSetFieldDescr(source.pack, 1, changed.data()), 1);
    auto type = Block<1024>("back");
    const uint32_t text = ZandorTextNew(source.pack, "the back of the form");
    std::memcpy(&type[288], &text, sizeof text);
    ASSERT_EQ(ZandorAddPageType(source.pack, type.data()), 2u);
    ZandorTextNew(destination.pack, "a text that moves the new one elsewhere");
    ASSERT_EQ(ZandorAppend(destination.pack, source.pack, 0), 1);
    unsigned char descr[1024];
    ASSERT_EQ(ZandorGetFieldDescr(destination.pack, 1, descr), 1);
    EXPECT_EQ(std::memcmp(descr, changed.data(), 256), 0);
    ASSERT_EQ(ZandorGetPageTypeDescr(destination.pack, 2, descr), 1);
    uint32_t copied;
    std::memcpy(&copied, descr + 288, sizeof copied);
    ASSERT_NE(copied, text);
    EXPECT_STREQ(ZandorTextGet(destination.pack, copied, nullptr), "the back of the form");
}

// A new page type's bytes 288 on: a handle of the source's heap, whose text
// the destination gets anew; none (0) or the empty text; or a form's
// caption as the converter of printed pages wrote it there before, taken as
// the text, so that every merged type names its text by a handle. Bytes that
// are none of these stop the merge before it changes anything, with a line
// naming the source and the type.
TEST(PackMerge, ANewTypesTextIsCarriedByItsHandleOrTheMergeRefused)
{
    using namespace common::literals;
    const std::string caption("Заявление о выдаче паспорта (ZP12), лицевая сторона"_cp1251.view());
    struct Case {
        const char* name;
        std::function<void(ZandorPack*, std::array<unsigned char, 1024>&)> describe; // bytes 288 on
        std::optional<std::string> text; // what the merged type names; nothing: the merge is refused
        bool captionBytes = false;       // bytes 288 on gave way to the handle
    };
    auto handle = [](uint32_t h) {
        return [h](ZandorPack*, std::array<unsigned char, 1024>& d) { std::memcpy(&d[288], &h, sizeof h); };
    };
    auto captionBytes = [](std::string text) {
        return [text](ZandorPack*, std::array<unsigned char, 1024>& d) {
            std::fill(d.begin() + 288, d.end(), 0);
            std::memcpy(&d[288], text.data(), text.size());
        };
    };
    const std::string longest(1023 - 288, 'x');
    const Case cases[] = {
        {"no text", handle(0), ""},
        {"the empty text", handle(0xFFFFFFFF), ""},
        {"a text of the heap",
         [](ZandorPack* p, std::array<unsigned char, 1024>& d) {
             const uint32_t h = ZandorTextNew(p, "the back of the form");
             std::memcpy(&d[288], &h, sizeof h);
         },
         "the back of the form"},
        {"a caption the converter wrote", captionBytes(caption), caption, true},
        {"a caption of one character", captionBytes("B"), "B", true},
        {"a caption up to the description's last byte", captionBytes(longest), longest, true},
        {"a handle past the heap", handle(1000), std::nullopt},
        {"bytes that are no caption either", [](ZandorPack*, std::array<unsigned char, 1024>&) {}, std::nullopt},
        {"a caption with a control character", captionBytes("a\tb"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchPack destination;
        ScratchPack source;
        Build(destination.pack, {{"front", {"SURNAME"}}}, {1});
        Build(source.pack, {{"front", {"SURNAME"}}}, {1});
        auto type = Block<1024>("back");
        c.describe(source.pack, type);
        ASSERT_EQ(ZandorAddPageType(source.pack, type.data()), 2u);
        ASSERT_EQ(ZandorAddField(source.pack, 2, Block<256>("CITY").data(), 0), 2u);
        ASSERT_EQ(ZandorCreatePage(source.pack, 2, 0), 2u);
        ASSERT_EQ(ZandorSetFieldValue(source.pack, 2, 2, "Kursk", nullptr), 1);
        const auto before = FolderFiles(destination.dir.path());
        Reports reports;
        const int32_t merged = ZandorAppend(destination.pack, source.pack, 0);
        if (!c.text) {
            EXPECT_EQ(merged, 0);
            EXPECT_TRUE(reports.HasLine({source.path, "типа страницы 2"_cp1251.view()}))
                << (reports.lines.empty() ? "no line" : reports.lines.front());
            EXPECT_EQ(FolderFiles(destination.dir.path()), before);
            continue;
        }
        EXPECT_EQ(merged, 1);
        EXPECT_TRUE(reports.Empty()) << (reports.lines.empty() ? reports.assertions.front() : reports.lines.front());
        destination.Reopen();
        EXPECT_EQ(PagesOf(destination.pack), (Names{"front: SURNAME=1", "front: SURNAME=1", "back: Kursk"}));
        std::array<unsigned char, 1024> descr{};
        ASSERT_EQ(ZandorGetPageTypeDescr(destination.pack, 2, descr.data()), 1);
        uint32_t h;
        std::memcpy(&h, &descr[288], sizeof h);
        uint32_t length = 0;
        const char* text = h == 0 ? "" : ZandorTextGet(destination.pack, h, &length);
        EXPECT_EQ(text ? std::string(text, length) : "<no text>", *c.text);
        // The rest of the description is the source's, but caption bytes,
        // which gave way to the handle.
        auto expected = type;
        if (c.captionBytes)
            std::fill(expected.begin() + 292, expected.end(), 0);
        EXPECT_TRUE(std::equal(descr.begin() + 292, descr.end(), expected.begin() + 292));
        EXPECT_EQ(std::memcmp(descr.data(), type.data(), 288), 0);
    }
}

TEST(PackMerge, ConflictsAndRefusalsChangeNothing)
{
    struct Case {
        const char* name;
        int byte; // of the source field's description; -1 none
        bool sameHandle;
        bool nullSource;
    };
    const Case cases[] = {
        {"byte 18 differs", 18, false, false},
        {"byte 19 differs", 19, false, false},
        {"the same pack twice", -1, true, false},
        {"no source", -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchPack destination;
        ScratchPack source;
        Build(destination.pack, {{"front", {"SURNAME", "NAME"}}}, {1});
        Build(source.pack, {{"FRONT", {"SURNAME", "NAME", "BIRTH"}}, {"back", {"CITY"}}}, {1, 2});
        if (c.byte >= 0) {
            auto descr = Block<256>("NAME");
            descr[static_cast<size_t>(c.byte)] ^= 1;
            ASSERT_EQ(ZandorSetFieldDescr(source.pack, 2, descr.data()), 1);
        }
        const Names types = TypesOf(destination.pack);
        const Names pages = PagesOf(destination.pack);
        EXPECT_EQ(ZandorAppend(destination.pack, c.sameHandle ? destination.pack : c.nullSource ? nullptr : source.pack,
                               0),
                  0);
        EXPECT_EQ(TypesOf(destination.pack), types);
        EXPECT_EQ(PagesOf(destination.pack), pages);
        destination.Close();
        source.Close();
        const auto files = FolderFiles(destination.dir.path());
        destination.Reopen();
        destination.Close();
        EXPECT_EQ(FolderFiles(destination.dir.path()), files);
    }
    EXPECT_EQ(ZandorAppend(nullptr, nullptr, 0), 0);
}

// Packs of more page types and more fields of one type than 256.
TEST(PackMerge, TablesGrowPast256)
{
    ScratchPack destination;
    ScratchPack source;
    std::vector<TypeSpec> types;
    for (int t = 0; t < 300; ++t)
        types.push_back({"T" + std::to_string(t), {}});
    Names many;
    for (int f = 0; f < 300; ++f)
        many.push_back("F" + std::to_string(f));
    types[299].fields = many;
    Build(source.pack, types, {300});
    Build(destination.pack, {{"T299", {"F0"}}});
    ASSERT_EQ(ZandorAppend(destination.pack, source.pack, 0), 1);
    EXPECT_EQ(ZandorGetPageTypesCount(destination.pack), 300);
    EXPECT_EQ(ZandorGetFieldsCount(destination.pack, 1, 1), 300);
    const Names pages = PagesOf(destination.pack);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].substr(0, 18), "T299: F0=1 F1=2 F2");
    EXPECT_NE(pages[0].find("F299=300"), std::string::npos);
}

class ImageFolders {
public:
    ImageFolders(ScratchPack& destination, ScratchPack& source)
        : from(source.dir.path() / "scans" / "pack"), to(destination.dir.path() / "scans" / "pack")
    {
        fs::create_directories(from);
        fs::create_directories(to);
        ZandorSetImageRoot(source.pack, (source.dir.path() / "scans").c_str());
        ZandorSetImageRoot(destination.pack, (destination.dir.path() / "scans").c_str());
    }
    static void Write(const fs::path& file, const std::string& content) { std::ofstream(file) << content; }
    static std::string Read(const fs::path& file)
    {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path from;
    fs::path to;
};

// Bytes of a scan: more than one buffer of a comparison, and not text.
std::string ScanBytes()
{
    std::string bytes = std::string("II*\0", 4);
    for (int i = 0; bytes.size() < 40000; ++i)
        bytes += static_cast<char>(i * 7 % 256);
    return bytes;
}

TEST(PackMerge, OnePageSourcesBringTheirImageFile)
{
    struct Case {
        const char* name;
        int sourcePages;
        const char* image;           // registered on the first source page; nullptr none
        bool sourceFile;             // the image file lies in the source's folder
        std::optional<std::string> existing; // a file of that name in the destination's folder
        std::string registered;              // the destination image's name, "" none
        std::string scan = "scan";           // the source's image file
    };
    const std::string name39 = std::string(35, 'n') + ".tif";
    const std::string big = ScanBytes();
    const std::string bigButTheLastByte = big.substr(0, big.size() - 1) + '!';
    const Case cases[] = {
        {"one page", 1, "sub\\a.tif", true, std::nullopt, "a.tif"},
        {"two pages", 2, "a.tif", true, std::nullopt, ""},
        {"one page without image", 1, nullptr, true, std::nullopt, ""},
        {"an identical file is used as it stands", 1, "a.tif", true, "scan", "a.tif"},
        {"a different file keeps its name", 1, "a.tif", true, "another scan", "a_1.tif"},
        {"a free name within 39 characters", 1, name39.c_str(), true, "another scan", std::string(33, 'n') + "_1.tif"},
        {"a file that is not there", 1, "a.tif", false, std::nullopt, ""},
        {"an identical file of several buffers is used as it stands", 1, "a.tif", true, big, "a.tif", big},
        {"a file of that length but for its last byte keeps its name", 1, "a.tif", true, bigButTheLastByte, "a_1.tif",
         big},
        {"a file of the same length and other bytes keeps its name", 1, "a.tif", true, "scaN", "a_1.tif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchPack destination;
        ScratchPack source;
        ImageFolders folders(destination, source);
        Build(source.pack, {{"front", {"SURNAME"}}}, std::vector<uint32_t>(static_cast<size_t>(c.sourcePages), 1));
        const std::string file = c.image ? std::string(c.image).substr(std::string(c.image).rfind('\\') + 1) : "";
        if (c.image) {
            const uint32_t image = ZandorRegisterImage(source.pack, c.image);
            ASSERT_EQ(ZandorSetPageImage(source.pack, 1, image), 1);
            if (c.sourceFile)
                ImageFolders::Write(folders.from / file, c.scan);
            if (c.existing)
                ImageFolders::Write(folders.to / file, *c.existing);
        }
        Reports reports;
        EXPECT_EQ(ZandorAppend(destination.pack, source.pack, 0), 1);
        EXPECT_EQ(reports.HasLine({file.empty() ? "?" : file}), c.image && !c.sourceFile);
        EXPECT_EQ(ZandorGetPagesCount(destination.pack, 0, 0), c.sourcePages);
        EXPECT_EQ(ZandorGetImagesCount(destination.pack, 0, 0), c.registered.empty() ? 0 : 1);
        if (c.registered.empty())
            continue;
        EXPECT_STREQ(ZandorGetImageName(destination.pack, 1, 1), c.registered.c_str());
        EXPECT_EQ(ZandorGetPageImage(destination.pack, 1), 1u);
        EXPECT_EQ(ImageFolders::Read(folders.to / c.registered), c.scan);
        if (c.existing) {
            EXPECT_EQ(ImageFolders::Read(folders.to / file), *c.existing) << "never overwritten";
        }
    }
}

// A one-page source whose page shows the image "a.tif", merged into an
// empty destination; the image folders are the test's to fill.
class OnePageMerge {
public:
    OnePageMerge() : folders(destination, source), elsewhere(source.dir.path() / "elsewhere")
    {
        fs::create_directory(elsewhere);
        Build(source.pack, {{"front", {"SURNAME"}}}, {1});
        if (ZandorSetPageImage(source.pack, 1, ZandorRegisterImage(source.pack, "a.tif")) != 1)
            throw std::runtime_error("the source page gets no image");
    }

    fs::path Scan() const { return folders.from / "a.tif"; }
    fs::path Placed(const std::string& name) const { return folders.to / name; }
    // Somewhere else than the image folders.
    fs::path Elsewhere(const std::string& name) const { return elsewhere / name; }

    // The merge: the name the merged page's image has, "" none.
    std::string Run()
    {
        EXPECT_EQ(ZandorAppend(destination.pack, source.pack, 0), 1);
        EXPECT_EQ(ZandorGetPagesCount(destination.pack, 0, 0), 1);
        if (ZandorGetImagesCount(destination.pack, 0, 0) != 1 || ZandorGetPageImage(destination.pack, 1) != 1)
            return "";
        return ZandorGetImageName(destination.pack, 1, 1);
    }

    ScratchPack destination;
    ScratchPack source;
    ImageFolders folders;
    fs::path elsewhere;
};

// A scan kept elsewhere and linked into the source's image folder is read
// where its links lead, as reading it writes nothing: the merged page gets
// a plain file of the scan's bytes, and the links and the scan stay.
TEST(PackMerge, AScanIsReadWhereItsLinksLead)
{
    struct Case {
        const char* name;
        // Puts links at `at` that lead to `scan`, in `merge`'s folders.
        std::function<void(const OnePageMerge& merge, const fs::path& at, const fs::path& scan)> link;
    };
    const Case cases[] = {
        {"an absolute link",
         [](const OnePageMerge&, const fs::path& at, const fs::path& scan) { fs::create_symlink(scan, at); }},
        {"a relative link",
         [](const OnePageMerge&, const fs::path& at, const fs::path& scan) {
             fs::create_symlink(fs::relative(scan, at.parent_path()), at);
         }},
        {"a chain of a relative and an absolute link",
         [](const OnePageMerge& merge, const fs::path& at, const fs::path& scan) {
             const fs::path middle = merge.Elsewhere("links") / "middle.tif";
             fs::create_directory(middle.parent_path());
             fs::create_symlink(scan, middle);
             fs::create_symlink(fs::relative(middle, at.parent_path()), at);
         }},
        {"a link through a linked folder",
         [](const OnePageMerge& merge, const fs::path& at, const fs::path& scan) {
             const fs::path folder = merge.Elsewhere("linked folder");
             fs::create_directory_symlink(scan.parent_path(), folder);
             fs::create_symlink(folder / scan.filename(), at);
         }},
    };
    const std::string bytes = ScanBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnePageMerge merge;
        // Kept in a folder of a name of its own, which the user may read
        // files of but neither list nor write.
        const fs::path kept = merge.Elsewhere("сканы d'Artagnan & Co") / "scan 0001.tif";
        fs::create_directory(kept.parent_path());
        ImageFolders::Write(kept, bytes);
        c.link(merge, merge.Scan(), kept);
        ASSERT_EQ(::chmod(kept.parent_path().c_str(), 0511), 0);
        Reports reports;
        EXPECT_EQ(merge.Run(), "a.tif");
        EXPECT_TRUE(reports.lines.empty()) << reports.lines.front();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(merge.Placed("a.tif"))));
        EXPECT_EQ(ImageFolders::Read(merge.Placed("a.tif")), bytes);
        EXPECT_TRUE(fs::is_symlink(merge.Scan()));
        EXPECT_EQ(ImageFolders::Read(kept), bytes);
        ASSERT_EQ(::chmod(kept.parent_path().c_str(), 0755), 0);
    }
}

// What is no plain file is not read, wherever its links lead, and the open
// never waits (a FIFO without a writer): the merge goes on without the
// image and names the scan and why.
TEST(PackMerge, AScanThatIsNoPlainFileIsNamedAndNotCopied)
{
    auto notAPlainFile = [](const char* kind) {
        char why[256];
        std::snprintf(why, sizeof why, messages::kNotAPlainFile.c_str(), kind);
        return std::string(why);
    };
    struct Case {
        const char* name;
        std::function<bool(const OnePageMerge& merge, const fs::path& at)> plant;
        std::string why;
    };
    std::vector<Case> cases = {
        {"no file", [](const OnePageMerge&, const fs::path&) { return true; }, messages::kMissing.c_str()},
        {"a link that leads nowhere",
         [](const OnePageMerge& merge, const fs::path& at) {
             fs::create_symlink(merge.Elsewhere("nowhere.tif"), at);
             return true;
         },
         messages::kLinkToNothing.c_str()},
        {"links in a loop",
         [](const OnePageMerge& merge, const fs::path& at) {
             fs::create_symlink(at, merge.Elsewhere("loop.tif"));
             fs::create_symlink(merge.Elsewhere("loop.tif"), at);
             return true;
         },
         messages::kLinkLoop.c_str()},
        {"a FIFO", [](const OnePageMerge&, const fs::path& at) { return engine_testing::makeFifo(at); },
         notAPlainFile(messages::kFifo.c_str())},
        {"a link to a FIFO",
         [](const OnePageMerge& merge, const fs::path& at) {
             fs::create_symlink(merge.Elsewhere("fifo"), at);
             return engine_testing::makeFifo(merge.Elsewhere("fifo"));
         },
         notAPlainFile(messages::kFifo.c_str())},
        {"a link to a folder",
         [](const OnePageMerge& merge, const fs::path& at) {
             fs::create_directory_symlink(merge.folders.from, at);
             return true;
         },
         notAPlainFile(messages::kFolder.c_str())},
        {"a link to a device that never ends",
         [](const OnePageMerge&, const fs::path& at) {
             fs::create_symlink("/dev/zero", at);
             return true;
         },
         notAPlainFile(messages::kSpecialFile.c_str())},
    };
    // Root reads every file.
    if (::geteuid() != 0) {
        cases.push_back({"a link to a scan the user may not read",
                         [](const OnePageMerge& merge, const fs::path& at) {
                             ImageFolders::Write(merge.Elsewhere("closed.tif"), "scan");
                             fs::create_symlink(merge.Elsewhere("closed.tif"), at);
                             return ::chmod(merge.Elsewhere("closed.tif").c_str(), 0) == 0;
                         },
                         messages::kNoReadAccess.c_str()});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnePageMerge merge;
        ASSERT_TRUE(c.plant(merge, merge.Scan()));
        Reports reports;
        EXPECT_EQ(merge.Run(), "");
        EXPECT_TRUE(reports.HasLine({"a.tif", c.why})) << (reports.lines.empty() ? "" : reports.lines.front());
        EXPECT_TRUE(FolderNames(merge.folders.to).empty());
    }
}

// In the destination's image folder nothing is followed, written through or
// deleted through: whatever stands under the image's name, a link to a
// file of the same bytes too, is a file of its own, and the copy takes a
// free name.
TEST(PackMerge, WhatStandsUnderTheImagesNameInTheDestinationIsAnotherFile)
{
    struct Case {
        const char* name;
        std::function<bool(const OnePageMerge& merge, const fs::path& at)> plant;
    };
    const Case cases[] = {
        {"a link to a file of the same bytes",
         [](const OnePageMerge& merge, const fs::path& at) {
             ImageFolders::Write(merge.Elsewhere("same.tif"), "scan");
             fs::create_symlink(merge.Elsewhere("same.tif"), at);
             return true;
         }},
        {"a link to the scan itself",
         [](const OnePageMerge& merge, const fs::path& at) {
             fs::create_symlink(merge.Scan(), at);
             return true;
         }},
        {"a link to another file",
         [](const OnePageMerge& merge, const fs::path& at) {
             ImageFolders::Write(merge.Elsewhere("other.tif"), "other");
             fs::create_symlink(merge.Elsewhere("other.tif"), at);
             return true;
         }},
        {"a link that leads nowhere",
         [](const OnePageMerge& merge, const fs::path& at) {
             fs::create_symlink(merge.Elsewhere("nowhere.tif"), at);
             return true;
         }},
        {"a link to a folder",
         [](const OnePageMerge& merge, const fs::path& at) {
             fs::create_directory(merge.Elsewhere("folder"));
             fs::create_directory_symlink(merge.Elsewhere("folder"), at);
             return true;
         }},
        {"a FIFO", [](const OnePageMerge&, const fs::path& at) { return engine_testing::makeFifo(at); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnePageMerge merge;
        ImageFolders::Write(merge.Scan(), "scan");
        ASSERT_TRUE(c.plant(merge, merge.Placed("a.tif")));
        const fs::file_status planted = fs::symlink_status(merge.Placed("a.tif"));
        const std::map<std::string, Bytes> elsewhere = FolderFiles(merge.elsewhere);
        Reports reports;
        EXPECT_EQ(merge.Run(), "a_1.tif");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(merge.Placed("a_1.tif"))));
        EXPECT_EQ(ImageFolders::Read(merge.Placed("a_1.tif")), "scan");
        EXPECT_EQ(fs::symlink_status(merge.Placed("a.tif")).type(), planted.type());
        EXPECT_EQ(FolderFiles(merge.elsewhere), elsewhere);
        EXPECT_EQ(ImageFolders::Read(merge.Scan()), "scan");
        EXPECT_FALSE(fs::exists(fs::symlink_status(merge.Elsewhere("nowhere.tif"))));
        if (fs::exists(merge.Elsewhere("folder"))) {
            EXPECT_TRUE(fs::is_empty(merge.Elsewhere("folder")));
        }
    }
}

// A write that fails anywhere in the merge undoes it whole: 0, the
// destination's files as before, no image file left, the pack usable.
TEST(PackMerge, AFailedWriteUndoesTheWholeMerge)
{
    int fired = 0;
    for (uint64_t n = 1;; n += 1 + n / 4) {
        SCOPED_TRACE("write " + std::to_string(n));
        ScratchPack destination;
        ScratchPack source;
        ImageFolders folders(destination, source);
        Build(destination.pack, {{"FRONT", {"SURNAME"}}}, {1});
        Build(source.pack, {{"front", {"SURNAME", "NAME"}}, {"back", {"CITY"}}}, {1});
        const uint32_t image = ZandorRegisterImage(source.pack, "a.tif");
        ASSERT_EQ(ZandorSetPageImage(source.pack, 1, image), 1);
        ImageFolders::Write(folders.from / "a.tif", "scan");
        destination.Reopen(); // its files as they stand, on disk
        const Names types = TypesOf(destination.pack);
        const Names pages = PagesOf(destination.pack);
        TornWrite seam(n);
        int32_t merged;
        {
            Reports reports;
            zandor::SetWriteSeam(&seam);
            merged = ZandorAppend(destination.pack, source.pack, 0);
            zandor::SetWriteSeam(nullptr);
        }
        if (!seam.Tore()) {
            EXPECT_EQ(merged, 1);
            if (!seam.Reached())
                break;
            continue;
        }
        ++fired;
        EXPECT_EQ(merged, 0);
        EXPECT_EQ(TypesOf(destination.pack), types);
        EXPECT_EQ(PagesOf(destination.pack), pages);
        EXPECT_FALSE(fs::exists(folders.to / "a.tif"));
        EXPECT_EQ(ZandorCreatePage(destination.pack, 1, 0), 2u) << "the pack takes calls";
        if (fired % 4 == 1) { // the script's reader is slow
            destination.Close();
            const ReadBack read = ReadWithScript(destination.path);
            EXPECT_TRUE(read.ok) << read.failure;
        }
    }
    EXPECT_GT(fired, 5);
}

// Merges at once into packs of one name share their image folder: a name
// the copy found free may be taken by another applicant's merge before
// the copy takes it, and whatever stands there then stays. Each way of
// taking a name a file system may leave is tried: a rename that refuses
// to replace, a second link, a name made exclusively.
struct Road {
    const char* name;
    std::vector<zandor::PlacingWay> lacking;
};

const Road kRoads[] = {
    {"renamed where the name is free", {}},
    {"linked where a rename cannot refuse to replace", {zandor::PlacingWay::kRenameNoReplace}},
    {"made exclusively where links are refused too", {zandor::PlacingWay::kRenameNoReplace, zandor::PlacingWay::kLink}},
};

// While it lives, stands where a copy is about to take a name it found
// free, to do `act` there once, and has the file system lack the ways of
// `road`.
// `looked`, when given, acts once on the copy's temporary name after its
// last look.
class PlacingAt final : public zandor::PlacingSeam {
public:
    PlacingAt(const Road& road, std::function<void(const fs::path& name)> act,
              std::function<void(const std::string& temporary)> looked = {})
        : road(road), act(std::move(act)), looked(std::move(looked))
    {
        zandor::SetPlacingSeam(this);
    }
    ~PlacingAt() override { zandor::SetPlacingSeam(nullptr); }
    void BeforePlacing(const std::string& nativePath) override
    {
        if (act)
            std::exchange(act, nullptr)(nativePath);
    }
    void Looked(const std::string& temporary) override
    {
        if (looked)
            std::exchange(looked, nullptr)(temporary);
    }
    bool Lacks(zandor::PlacingWay way) override
    {
        return std::find(road.lacking.begin(), road.lacking.end(), way) != road.lacking.end();
    }

private:
    const Road& road;
    std::function<void(const fs::path& name)> act;
    std::function<void(const std::string& temporary)> looked;
};

std::set<std::string> NamesIn(const fs::path& folder)
{
    const std::vector<std::string> names = FolderNames(folder);
    return {names.begin(), names.end()};
}

struct stat StatOf(const fs::path& name)
{
    struct stat info {};
    EXPECT_EQ(::lstat(name.c_str(), &info), 0) << name;
    return info;
}

// The bytes of the plain file under the name, never followed; none else.
std::string BytesOfPlainFile(const fs::path& name)
{
    return fs::is_regular_file(fs::symlink_status(name)) ? ImageFolders::Read(name) : "";
}

// A scan of permission bits the umask would narrow and a last-write time
// of its own, so that a copy shows whether it took both.
constexpr mode_t kScanMode = 0646;
constexpr struct timespec kScanTime = {1000000000, 123456789};

void WriteScan(const fs::path& at, const std::string& bytes)
{
    ImageFolders::Write(at, bytes);
    const struct timespec times[2] = {kScanTime, kScanTime};
    ASSERT_EQ(::chmod(at.c_str(), kScanMode), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, at.c_str(), times, 0), 0);
}

void ExpectCopyOfScan(const fs::path& copy, const std::string& bytes)
{
    const struct stat info = StatOf(copy);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << copy;
    EXPECT_EQ(info.st_mode & 07777, kScanMode) << copy;
    EXPECT_EQ(info.st_mtim.tv_sec, kScanTime.tv_sec) << copy;
    EXPECT_EQ(info.st_mtim.tv_nsec, kScanTime.tv_nsec) << copy;
    EXPECT_EQ(ImageFolders::Read(copy), bytes) << copy;
}

// What appears under the name between its check and the copy's placing
// stays as it is, and the copy takes the next free name; a file of the
// scan's own bytes is used as it stands. Whichever way it took its name,
// the copy has the scan's bytes, permission bits and last-write time, and
// no temporary file is left.
TEST(PackMerge, ANameTakenBeforeTheCopyTakesItStaysAsItIs)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path& at)> plant; // nothing when empty
        std::string registered;
    };
    const std::string scan = ScanBytes();
    const Case cases[] = {
        {"nothing", {}, "a.tif"},
        {"another applicant's scan", [](const fs::path& at) { ImageFolders::Write(at, "another scan"); }, "a_1.tif"},
        {"a link that leads nowhere",
         [](const fs::path& at) { fs::create_symlink(at.parent_path() / "nowhere.tif", at); }, "a_1.tif"},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, "a_1.tif"},
        // Used as it stands, as a file found there before the copy was made.
        {"a file of the scan's bytes",
         [&](const fs::path& at) {
             ImageFolders::Write(at, scan);
             ::chmod(at.c_str(), 0600);
         },
         "a.tif"},
    };
    for (const Road& road : kRoads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ", " + c.name + " under the name");
            OnePageMerge merge;
            WriteScan(merge.Scan(), scan);
            struct stat planted {};
            std::string plantedBytes;
            PlacingAt seam(road, [&](const fs::path& at) {
                if (!c.plant)
                    return;
                c.plant(at);
                planted = StatOf(at);
                plantedBytes = BytesOfPlainFile(at);
            });
            Reports reports;
            EXPECT_EQ(merge.Run(), c.registered);
            EXPECT_TRUE(reports.lines.empty()) << reports.lines.front();
            EXPECT_EQ(NamesIn(merge.folders.to), (std::set<std::string>{"a.tif", c.registered}))
                << "no temporary file left";
            if (c.plant) {
                const struct stat now = StatOf(merge.Placed("a.tif"));
                EXPECT_EQ(now.st_ino, planted.st_ino);
                EXPECT_EQ(now.st_mode, planted.st_mode);
                EXPECT_EQ(BytesOfPlainFile(merge.Placed("a.tif")), plantedBytes);
            }
            if (!c.plant || c.registered != "a.tif")
                ExpectCopyOfScan(merge.Placed(c.registered), scan);
        }
    }
}

// Whoever may write the image folder may swap the copy's temporary file
// after its last look, and the rename or the link then gives the name to
// what they put there: the copy is not placed, and the page gets no image
// rather than their file. A link, or a second name of their file, is taken
// away again; a file of theirs of no other name stays, unregistered. A
// copy made exclusively is written from the scan, and never takes the
// temporary file.
TEST(PackMerge, WhatIsSwappedInForTheCopyAfterItsLastLookIsNoPagesImage)
{
    using engine_testing::LinkInTheWay;
    enum Left { kNothing, kTheirs, kTheCopy };
    const struct {
        const Road& road;
        LinkInTheWay::Kind kind;
        Left left;
    } cases[] = {
        {kRoads[0], LinkInTheWay::kSymbolicLink, kNothing}, {kRoads[0], LinkInTheWay::kHardLink, kNothing},
        {kRoads[0], LinkInTheWay::kCopy, kTheirs},          {kRoads[1], LinkInTheWay::kSymbolicLink, kNothing},
        {kRoads[1], LinkInTheWay::kHardLink, kNothing},     {kRoads[1], LinkInTheWay::kCopy, kNothing},
        {kRoads[2], LinkInTheWay::kHardLink, kTheCopy},
    };
    const std::string scan = ScanBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.road.name << ", kind " << c.kind);
        OnePageMerge merge;
        WriteScan(merge.Scan(), scan);
        const fs::path victim = merge.Elsewhere("their.tif");
        ImageFolders::Write(victim, "their scan");
        bool swapped = false;
        PlacingAt seam(c.road, {},
                       [&](const std::string& temporary) { swapped = LinkInTheWay::Swap(temporary, victim, c.kind); });
        Reports reports;
        EXPECT_EQ(merge.Run(), c.left == kTheCopy ? "a.tif" : "");
        EXPECT_TRUE(swapped);
        EXPECT_EQ(reports.HasLine({"a.tif", messages::kCopyNotWritten.view()}), c.left != kTheCopy);
        const fs::path placed = merge.Placed("a.tif");
        EXPECT_EQ(fs::exists(fs::symlink_status(placed)), c.left != kNothing);
        if (c.left == kTheirs) {
            EXPECT_EQ(BytesOfPlainFile(placed), "their scan");
        }
        if (c.left == kTheCopy) {
            ExpectCopyOfScan(placed, scan);
        }
        EXPECT_EQ(ImageFolders::Read(victim), "their scan");
    }
}

// An image root on a drive gets the pack's image folder made, as a file
// copied there gets its folders.
TEST(PackMerge, ACopyToADriveMakesItsFolder)
{
    ScratchDir drives;
    const engine_testing::ScopedEnv root("BASLO_DRIVE_ROOT", drives.path().string());
    OnePageMerge merge;
    ImageFolders::Write(merge.Scan(), "scan");
    ASSERT_EQ(ZandorSetImageRoot(merge.destination.pack, "C:\\scans"), 1);
    EXPECT_EQ(merge.Run(), "a.tif");
    EXPECT_EQ(ImageFolders::Read(drives.path() / "c" / "scans" / "pack" / "a.tif"), "scan");
}

// The other applicant's merge, in a process of its own that first becomes
// `user` when one is given: held where its copy is about to take the name
// it found free, until told to go on. Sends the name its page's image got,
// and ends with 0 when the merge returned 1.
[[noreturn]] void HeldMerge(const OnePageMerge& merge, const Road& road, std::optional<uid_t> user, int out, int in)
{
    basloSetConsoleHandler([](const char*, void*) {}, nullptr, BASLO_CONSOLE_HANDLER_ONLY);
    if (user && (::setgroups(0, nullptr) != 0 || ::setgid(*user) != 0 || ::setuid(*user) != 0))
        ::_exit(5);
    ZandorPack* destination = ZandorPackOpen(merge.destination.path.c_str(), nullptr);
    ZandorPack* source = ZandorPackOpen(merge.source.path.c_str(), nullptr);
    PlacingAt held(road, [&](const fs::path&) {
        SendByte(out, 'H');
        if (ReceiveByte(in) != 'S')
            ::_exit(8);
    });
    const int32_t merged = destination && source ? ZandorAppend(destination, source, 0) : 0;
    const std::string name = ZandorGetImagesCount(destination, 0, 0) == 1 ? ZandorGetImageName(destination, 1, 1) : "";
    const bool sent = ::write(out, name.data(), name.size()) == static_cast<ssize_t>(name.size());
    ZandorPackClose(destination);
    ZandorPackClose(source);
    ::_exit(merged == 1 && sent ? 0 : 1);
}

std::string ReadToEnd(int fd)
{
    std::string text;
    char chunk[256];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<size_t>(n));
    return text;
}

// Two applicants merge at once into two packs of one name whose image
// root is one folder, the second held just before its copy takes the name
// it found free while the first merges whole: each page gets its own
// applicant's scan, and both merges succeed; the second may be another
// user, the folder open to all.
TEST(PackMerge, TwoMergesIntoPacksOfOneNameKeepEachItsOwnScan)
{
    constexpr uid_t kOtherApplicant = 65534;
    std::vector<std::optional<uid_t>> users = {std::nullopt};
    if (::geteuid() == 0)
        users.push_back(kOtherApplicant);
    for (const Road& road : kRoads) {
        for (const std::optional<uid_t> user : users) {
            SCOPED_TRACE(std::string(road.name) + (user ? ", the other merge another user's" : ""));
            ScratchDir shared;
            const fs::path root = shared.path() / "scans";
            fs::create_directories(root / "pack");
            ASSERT_EQ(::chmod(shared.path().c_str(), 0711), 0);
            ASSERT_EQ(::chmod((root / "pack").c_str(), 0777), 0);
            OnePageMerge mine;
            OnePageMerge theirs;
            ImageFolders::Write(mine.Scan(), "my scan");
            ImageFolders::Write(theirs.Scan(), "their scan");
            for (OnePageMerge* merge : {&mine, &theirs})
                ASSERT_EQ(ZandorSetImageRoot(merge->destination.pack, root.c_str()), 1);
            theirs.destination.Close();
            theirs.source.Close();
            if (user) {
                for (const fs::path& folder : {theirs.destination.dir.path(), theirs.source.dir.path()}) {
                    ASSERT_EQ(::lchown(folder.c_str(), *user, *user), 0);
                    for (const auto& entry : fs::recursive_directory_iterator(folder))
                        ASSERT_EQ(::lchown(entry.path().c_str(), *user, *user), 0);
                }
            }
            int toHeld[2], fromHeld[2];
            const pid_t held =
                StartChild(toHeld, fromHeld, [&](int out, int in) { HeldMerge(theirs, road, user, out, in); });
            ASSERT_GE(held, 0);
            ::close(fromHeld[1]);
            ::close(toHeld[0]);
            const bool reached = ReceiveByte(fromHeld[0]) == 'H';
            EXPECT_TRUE(reached) << "the other merge never came to take its name";
            if (reached) {
                EXPECT_EQ(mine.Run(), "a.tif");
                SendByte(toHeld[1], 'S');
            }
            ::close(toHeld[1]);
            const std::string theirName = ReadToEnd(fromHeld[0]);
            ::close(fromHeld[0]);
            int status = 0;
            ::waitpid(held, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

            EXPECT_EQ(theirName, "a_1.tif");
            EXPECT_EQ(ImageFolders::Read(root / "pack" / "a.tif"), "my scan");
            EXPECT_EQ(ImageFolders::Read(root / "pack" / "a_1.tif"), "their scan");
            EXPECT_EQ(NamesIn(root / "pack"), (std::set<std::string>{"a.tif", "a_1.tif"}));
            theirs.destination.Reopen();
            EXPECT_STREQ(ZandorGetImageName(theirs.destination.pack, 1, 1), "a_1.tif");
            EXPECT_EQ(ZandorGetPageImage(theirs.destination.pack, 1), 1u);
        }
    }
}

// A copy that cannot take a name whole leaves nothing in the image folder:
// not its temporary file, not a name it made; the merge goes on without the
// image and names the scan and why. Run in a process of its own, whose
// files cannot grow past half the scan once `limit` has run.
TEST(PackMerge, ACopyNotPlacedLeavesNothingBehind)
{
    auto limit = [] {
        const rlimit half{512 * 1024, 512 * 1024};
        ::signal(SIGXFSZ, SIG_IGN);
        return ::setrlimit(RLIMIT_FSIZE, &half) == 0;
    };
    struct Case {
        const char* name;
        const Road& road;
        bool limitFirst; // before the merge, else where the copy takes its name
        std::function<void(const OnePageMerge&, const fs::path&)> act; // there
        bool linkLeft;                                                 // under the temporary file's name
    };
    const Case cases[] = {
        {"the temporary file cannot be written whole", kRoads[0], true, {}, false},
        {"the name made exclusively cannot be written whole", kRoads[2], false,
         [&](const OnePageMerge&, const fs::path&) { limit(); }, false},
        {"the temporary file is swapped for a link", kRoads[0], false,
         [](const OnePageMerge& merge, const fs::path& at) {
             for (const std::string& name : FolderNames(at.parent_path())) {
                 const fs::path temporary = at.parent_path() / name;
                 fs::rename(temporary, merge.Elsewhere("moved away"));
                 fs::create_symlink(merge.Elsewhere("victim"), temporary);
             }
         },
         true},
    };
    std::string scan = ScanBytes();
    while (scan.size() < 1024 * 1024)
        scan += scan;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnePageMerge merge;
        ImageFolders::Write(merge.Scan(), scan);
        ImageFolders::Write(merge.Elsewhere("victim"), "victim");
        merge.destination.Close();
        merge.source.Close();
        const std::optional<int> ended = engine_testing::resultWithin(std::chrono::minutes(2), [&] {
            if (c.limitFirst && !limit())
                return 2;
            ZandorPack* destination = ZandorPackOpen(merge.destination.path.c_str(), nullptr);
            ZandorPack* source = ZandorPackOpen(merge.source.path.c_str(), nullptr);
            PlacingAt seam(c.road, [&](const fs::path& at) {
                if (c.act)
                    c.act(merge, at);
            });
            Reports reports;
            const int32_t merged = destination && source ? ZandorAppend(destination, source, 0) : 0;
            const bool named = reports.HasLine({"a.tif", messages::kCopyNotWritten.view()});
            ZandorPackClose(destination);
            ZandorPackClose(source);
            return merged != 1 ? 3 : named ? 0 : 4;
        });
        EXPECT_EQ(ended, 0) << "2: no limit, 3: not merged, 4: the scan not named as not copied";
        merge.destination.Reopen();
        EXPECT_EQ(ZandorGetPagesCount(merge.destination.pack, 0, 0), 1);
        EXPECT_EQ(ZandorGetImagesCount(merge.destination.pack, 0, 0), 0);
        const std::set<std::string> names = NamesIn(merge.folders.to);
        ASSERT_EQ(names.size(), c.linkLeft ? 1u : 0u);
        if (c.linkLeft) {
            EXPECT_TRUE(fs::is_symlink(merge.folders.to / *names.begin())) << "the link stays as it was put";
        }
        EXPECT_EQ(ImageFolders::Read(merge.Elsewhere("victim")), "victim");
    }
}

} // namespace
