// Packs that lost records or hold what is not theirs: a pack made through
// the calls, with something in every file, then each record file cut to its
// header and at every record boundary, the main header's chains and counts
// changed, each file swapped for the file of a twin pack of the same shape,
// and the journal of a killed commit put back after later commits. Each is
// refused with a line naming the file, every file left as it was; where the
// pack's own files cannot tell, the case says so and the pack opens as its
// files stand, sound to the fixture script's reader.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <zandor/zandor.h>

#include "fork_server.h"
#include "journal.h"
#include "messages.h"
#include "pack_checker.h"
#include "write_seam.h"
#include "zandor_testing.h"

namespace {

using namespace zandor_testing;
namespace messages = zandor::messages;
using Files = std::map<std::string, Bytes>;

constexpr uint32_t kPages = 6;

// What differs between a pack and its twin: the same calls, as many of
// each, on other records and with other bytes.
struct Plan {
    char mark;                          // in every description, name and text
    bool secondTypeFieldsFirst;
    uint32_t thirdDocType;
    std::array<uint32_t, kPages> pageType;
    std::array<uint32_t, kPages> docOf; // 0: in no document
    std::array<uint32_t, 4> imagePage;  // the page of images 1, 2, 4, and one more linked to image 1
    uint32_t removedOn;                 // the page one of whose values is removed
    uint32_t replacedOn;                // the page one of whose values gets a longer text
    bool valuesBackward;
};

constexpr Plan kPack{'a', false, 1, {1, 1, 2, 1, 2, 2}, {1, 1, 2, 3, 0, 0}, {1, 3, 6, 2}, 5, 4, false};
constexpr Plan kTwin{'b', true, 2, {2, 1, 1, 2, 1, 2}, {2, 3, 0, 1, 1, 0}, {2, 4, 6, 3}, 1, 5, true};

template <std::size_t N>
std::array<unsigned char, N> Marked(const Plan& plan, const char* what, uint32_t n = 0)
{
    char name[32];
    std::snprintf(name, sizeof name, "%c-%s-%u", plan.mark, what, n);
    return Block<N>(name);
}

// Texts of fixed lengths, so that the twin's heap has the same shape.
std::string Text(const Plan& plan, uint32_t page, uint32_t field, bool longer = false)
{
    char text[32];
    std::snprintf(text, sizeof text, longer ? "%c%02u-%02u-longer" : "%c%02u-%02u", plan.mark, page, field);
    return text;
}

std::array<unsigned char, 16> Rectangle(uint32_t page, uint32_t field)
{
    std::array<unsigned char, 16> rect{};
    const int16_t corners[4] = {static_cast<int16_t>(10 * page), static_cast<int16_t>(20 * field),
                                static_cast<int16_t>(10 * page + 5), static_cast<int16_t>(20 * field + 9)};
    std::memcpy(rect.data(), corners, sizeof corners);
    return rect;
}

// Two document types, two page types with three and two fields, a form type
// under a page type linked to a document type, three documents, six pages
// (two in no document), a value for each field of each page, with a
// rectangle (and so a frame) where the page has a linked image, one value
// removed, one given a longer text (its old text released), four images
// (one linked to no page) with a second link to one of them and a link
// made and removed, and a suppressed-rules list. The last records of the
// image, text, value, link and frame files are made last: an image set on
// page 6 and a value set again there.
void MakePack(const std::string& path, const Plan& plan)
{
    ZandorPack* pack = ZandorPackCreate(path.c_str(), 1);
    ASSERT_NE(pack, nullptr);
    ASSERT_EQ(ZandorAddDocType(pack, Marked<1024>(plan, "doctype", 1).data()), 1u);
    ASSERT_EQ(ZandorAddDocType(pack, Marked<1024>(plan, "doctype", 2).data()), 2u);
    ASSERT_EQ(ZandorAddPageType(pack, Marked<1024>(plan, "pagetype", 1).data()), 1u);
    ASSERT_EQ(ZandorAddPageType(pack, Marked<1024>(plan, "pagetype", 2).data()), 2u);
    ASSERT_EQ(ZandorAddFormType(pack, Marked<512>(plan, "form").data()), 1u);
    ASSERT_EQ(ZandorLinkFormType2PageType(pack, 1, 2, Marked<512>(plan, "formlink").data()), 1);
    ASSERT_EQ(ZandorLinkPageType2DocType(pack, 1, 2, Marked<512>(plan, "doclink").data()), 1);
    std::vector<uint32_t> fieldsOf[3];
    for (uint32_t type : plan.secondTypeFieldsFirst ? std::array<uint32_t, 2>{2, 1} : std::array<uint32_t, 2>{1, 2}) {
        for (uint32_t f = 0; f < 4 - type; ++f)
            fieldsOf[type].push_back(ZandorAddField(pack, type, Marked<256>(plan, "field", type * 10 + f).data(), 0));
    }
    for (uint32_t type : {1u, 2u, plan.thirdDocType})
        ASSERT_NE(ZandorCreateDoc(pack, type, 0), 0u);
    for (uint32_t g = 1; g <= kPages; ++g) {
        ASSERT_EQ(ZandorCreatePage(pack, plan.pageType[g - 1], 0), g);
        auto descr = Marked<64>(plan, "page", g);
        std::memset(descr.data(), 0, 4); // the page's flag word: not marked deleted
        ASSERT_EQ(ZandorSetPageDescr(pack, g, descr.data()), 1);
        if (plan.docOf[g - 1] != 0) {
            ASSERT_EQ(ZandorInsertPage2Doc(pack, plan.docOf[g - 1], g, 0), 1);
        }
    }
    for (uint32_t i = 1; i <= 3; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%c-scan%u.tif", plan.mark, i);
        ASSERT_EQ(ZandorRegisterImage(pack, name), i);
    }
    ASSERT_EQ(ZandorSetPageImage(pack, plan.imagePage[0], 1), 1);
    ASSERT_EQ(ZandorSetPageImage(pack, plan.imagePage[1], 2), 1);
    ASSERT_EQ(ZandorLinkPage2Image(pack, plan.imagePage[3], 1), 1);
    ASSERT_EQ(ZandorLinkPage2Image(pack, plan.removedOn, 2), 1);
    ASSERT_EQ(ZandorUnlinkPage2Image(pack, plan.removedOn, 2), 1);
    auto linked = [&](uint32_t g) { return g == plan.imagePage[0] || g == plan.imagePage[1] || g == plan.imagePage[3]; };
    for (uint32_t n = 0; n < kPages; ++n) {
        const uint32_t g = plan.valuesBackward ? kPages - n : n + 1;
        for (uint32_t f : fieldsOf[plan.pageType[g - 1]]) {
            const auto rect = Rectangle(g, f);
            ASSERT_EQ(ZandorSetFieldValue(pack, g, f, Text(plan, g, f).c_str(), linked(g) ? rect.data() : nullptr), 1);
        }
    }
    const uint32_t removed = fieldsOf[plan.pageType[plan.removedOn - 1]].front();
    ASSERT_EQ(ZandorSetFieldValue(pack, plan.removedOn, removed, nullptr, nullptr), 1);
    const uint32_t replaced = fieldsOf[plan.pageType[plan.replacedOn - 1]].back();
    ASSERT_EQ(ZandorSetFieldValue(pack, plan.replacedOn, replaced, Text(plan, 0, replaced, true).c_str(), nullptr), 1);
    const auto list = Marked<20>(plan, "rules");
    ASSERT_EQ(ZandorSetGpdSuppressedList(pack, 2, list.data(), static_cast<int32_t>(list.size())), 1);

    ASSERT_EQ(ZandorRegisterImage(pack, plan.mark == 'a' ? "a-scan4.tif" : "b-scan4.tif"), 4u);
    ASSERT_EQ(ZandorSetPageImage(pack, plan.imagePage[2], 4), 1);
    const uint32_t last = fieldsOf[plan.pageType[plan.imagePage[2] - 1]].back();
    const auto rect = Rectangle(0, last);
    ASSERT_EQ(ZandorSetFieldValue(pack, plan.imagePage[2], last, nullptr, nullptr), 1);
    ASSERT_EQ(ZandorSetFieldValue(pack, plan.imagePage[2], last, Text(plan, 9, last).c_str(), rect.data()), 1);
    ASSERT_EQ(ZandorPackClose(pack), 1);
}

// The pack and its twin, made once for the whole program.
struct Packs {
    Files pack;
    Files twin;
};

const Packs& MadePacks()
{
    static const Packs packs = [] {
        ScratchDir dir;
        std::filesystem::create_directories(dir.path() / "pack");
        std::filesystem::create_directories(dir.path() / "twin");
        MakePack(PackPath(dir.path() / "pack"), kPack);
        MakePack(PackPath(dir.path() / "twin"), kTwin);
        return Packs{FolderFiles(dir.path() / "pack"), FolderFiles(dir.path() / "twin")};
    }();
    return packs;
}

std::string Suffix(int nn)
{
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "$%02d", nn);
    return suffix;
}

constexpr int kRecordSizes[] = {2048, 2048, 2048, 1024, 512, 128, 128, 48, 128, 8, 0, 32, 64};

// Nothing in a pack names a form type, a link of a page type to a document
// type, or a frame: their files cannot be told short.
bool NamedByNothing(int nn)
{
    return nn == 2 || nn == 3 || nn == 12;
}

enum class Outcome {
    kRefused,    // with a line naming the damaged file
    kOpensSound, // the pack's files cannot tell: it opens, and what it holds hangs together
    kOpens,      // the same, but for a record that the damaged file left in a state its readers pass over
};

struct Case {
    std::string name;
    Files files;
    std::string file; // the damaged file
    Outcome outcome;
};

void WriteFolder(const std::filesystem::path& folder, const Files& files)
{
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : files)
        engine_testing::writeBytes((folder / name).string(), bytes);
}

// Opens each case's files in a folder of their own. Every case leaves the
// files as they were.
void ExpectOpens(const std::vector<Case>& cases)
{
    ScratchDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = dir.path() / ("case" + std::to_string(n++));
        WriteFolder(folder, c.files);
        Reports reports;
        ZandorPack* pack = ZandorPackOpen(PackPath(folder).c_str(), nullptr);
        if (c.outcome == Outcome::kRefused) {
            EXPECT_EQ(pack, nullptr);
            EXPECT_TRUE(reports.HasLine({c.file})) << (reports.lines.empty() ? "no line" : reports.lines.front());
        } else {
            EXPECT_NE(pack, nullptr) << (reports.lines.empty() ? "no line" : reports.lines.front());
            EXPECT_TRUE(reports.Empty());
            ZandorPackClose(pack);
            const CheckedPack found = CheckPack(PackPath(folder));
            if (c.outcome == Outcome::kOpensSound) {
                EXPECT_TRUE(found.violations.empty()) << found.violations.front();
            }
        }
        EXPECT_EQ(FolderFiles(folder), c.files);
    }
}

TEST(DamagedPack, PackAndTwinAreSoundAndOfOneShape)
{
    const Packs& packs = MadePacks();
    ASSERT_EQ(packs.pack.size(), 14u);
    for (const auto& [name, bytes] : packs.pack) {
        EXPECT_EQ(bytes.size(), packs.twin.at(name).size()) << name;
        EXPECT_NE(bytes, packs.twin.at(name)) << name;
    }
    ScratchDir dir;
    for (const Files* files : {&packs.pack, &packs.twin}) {
        WriteFolder(dir.path(), *files);
        const ReadBack read = ReadWithScript(PackPath(dir.path()));
        EXPECT_TRUE(read.ok) << read.failure;
    }
}

// Every record file cut to its header and after each record but its last,
// and the text data cut before each text.
TEST(DamagedPack, FileCutAtARecordBoundaryIsRefused)
{
    const Files& pack = MadePacks().pack;
    std::vector<Case> cases;
    for (int nn = 0; nn <= 12; ++nn) {
        const std::string file = "pack." + Suffix(nn);
        const Bytes& whole = pack.at(file);
        std::vector<size_t> cuts;
        if (nn == 10) {
            const Bytes& index = pack.at("pack.$09");
            for (size_t at = 16; at < index.size(); at += 8)
                cuts.push_back(Le32(index, at + 4));
        } else {
            for (size_t at = 16; at < whole.size(); at += static_cast<size_t>(kRecordSizes[nn]))
                cuts.push_back(at);
        }
        ASSERT_FALSE(cuts.empty()) << file;
        for (size_t length : cuts) {
            Files cut = pack;
            cut[file].resize(length);
            cases.push_back({file + " cut to " + std::to_string(length), cut, file,
                             NamedByNothing(nn) ? Outcome::kOpensSound : Outcome::kRefused});
        }
    }
    ExpectOpens(cases);
}

// The main header's chains and counts changed one at a time, and the main
// file of the twin.
TEST(DamagedPack, MainHeaderThatDisagreesWithTheFilesIsRefused)
{
    const Packs& packs = MadePacks();
    const Bytes& main = packs.pack.at("pack.zandor");
    struct Change {
        const char* name;
        size_t offset;
        std::function<uint32_t(uint32_t)> to;
    };
    auto plus = [](uint32_t d) { return [d](uint32_t v) { return v + d; }; };
    auto highByte = [](uint32_t v) { return v ^ 0x01000000u; };
    auto zero = [](uint32_t) { return 0u; };
    // The count of pages marked deleted is not among them: a description
    // set over a page's flag word leaves it behind the marks, so nothing
    // can be told from it.
    const Change changes[] = {
        {"documents + 1", 1296, plus(1)},
        {"documents - 1", 1296, plus(~0u)},
        {"documents' high byte", 1296, highByte},
        {"pages + 1", 1300, plus(1)},
        {"pages - 1", 1300, plus(~0u)},
        {"pages' high byte", 1300, highByte},
        {"pages in no document + 1", 1304, plus(1)},
        {"pages in no document - 1", 1304, plus(~0u)},
        {"first document", 1280, plus(1)},
        {"last document", 1284, plus(~0u)},
        {"first page", 1288, plus(1)},
        {"last page", 1292, plus(~0u)},
        {"first free value", 1308, zero},
        {"last free value", 1312, plus(1)},
        {"first document past the file", 1280, highByte},
    };
    std::vector<Case> cases;
    for (const Change& change : changes) {
        Files files = packs.pack;
        const uint32_t value = change.to(Le32(main, change.offset));
        std::memcpy(files["pack.zandor"].data() + change.offset, &value, sizeof value);
        cases.push_back({change.name, files, "pack.zandor", Outcome::kRefused});
    }
    Files swapped = packs.pack;
    swapped["pack.zandor"] = packs.twin.at("pack.zandor");
    cases.push_back({"main file of the twin", swapped, "pack.zandor", Outcome::kRefused});
    ExpectOpens(cases);
}

// Each file of the twin in place of the pack's own, both ways.
TEST(DamagedPack, FileOfATwinPackIsRefused)
{
    const Packs& packs = MadePacks();
    std::vector<Case> cases;
    for (const auto& [into, from] : {std::pair{&packs.pack, &packs.twin}, std::pair{&packs.twin, &packs.pack}}) {
        for (const auto& [file, bytes] : *from) {
            Files swapped = *into;
            swapped[file] = bytes;
            // Records that nothing names (form types, links of page types
            // to document types, frames) and bytes that only callers give a
            // meaning (the texts) cannot be told from their twin's. Nor can
            // the entries of the texts, of the same lengths at the same
            // places, but for which of them are released: a value may now
            // name one, which readers pass with a report, as they do a text
            // that a caller released.
            Outcome outcome = Outcome::kRefused;
            if (file == "pack.$02" || file == "pack.$03" || file == "pack.$10" || file == "pack.$12")
                outcome = Outcome::kOpensSound;
            else if (file == "pack.$09")
                outcome = Outcome::kOpens;
            cases.push_back({file + " of the other pack", swapped, file, outcome});
        }
    }
    ExpectOpens(cases);
}

// Where the records of a pack's files lie, and what they hold.
size_t RecordAt(int nn, uint32_t n)
{
    return 16 + (n - 1) * static_cast<size_t>(kRecordSizes[nn]);
}

void Put32(Bytes& bytes, size_t at, uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

void Put16(Bytes& bytes, size_t at, int16_t value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// The records of $nn whose byte at `offset` has none of the bits of `mask`
// (every record for mask 0).
std::vector<uint32_t> RecordsWithout(const Files& pack, int nn, size_t offset, uint8_t mask)
{
    const Bytes& file = pack.at("pack." + Suffix(nn));
    std::vector<uint32_t> found;
    for (uint32_t n = 1; RecordAt(nn, n + 1) <= file.size(); ++n) {
        if ((file[RecordAt(nn, n) + offset] & mask) == 0)
            found.push_back(n);
    }
    return found;
}

// Records that contradict what the pack's other records say, as no write
// of the store leaves them: live records with a free record's marks, text
// entries of no length, values of a field their page's type does not hold
// or held twice, texts held by two records, links and frames whose ends are
// not live records of the kinds they join. Each is refused naming the file
// it lies in, and the folder stays as it was.
TEST(DamagedPack, RecordsThatContradictEachOtherAreRefused)
{
    const Files& pack = MadePacks().pack;
    const Bytes& pages = pack.at("pack.$06");
    const Bytes& values = pack.at("pack.$07");
    const Bytes& index = pack.at("pack.$09");
    // Page 1's first and last values, and a value of another page.
    const uint32_t first = Le32(pages, RecordAt(6, 1) + 28);
    const uint32_t last = Le32(pages, RecordAt(6, 1) + 32);
    const uint32_t other = Le32(pages, RecordAt(6, 3) + 28);
    ASSERT_NE(first, last);
    ASSERT_NE(other, 0u);
    const int16_t field = Le16(values, RecordAt(7, first) + 24);
    const int16_t lastField = Le16(values, RecordAt(7, last) + 24);
    const uint32_t text = Le32(values, RecordAt(7, first) + 20);
    const uint32_t neighbourText = Le32(values, RecordAt(7, Le32(values, RecordAt(7, first) + 26)) + 20);
    std::vector<uint32_t> released;
    for (uint32_t n = 1; RecordAt(9, n + 1) <= index.size(); ++n) {
        if ((Le32(index, RecordAt(9, n)) & 0xFFFFF) == 0)
            released.push_back(n);
    }
    ASSERT_FALSE(released.empty()) << "the pack holds a released text";
    // A live link beside the one-to-one page images, whose loss the links'
    // check of those images would show anyway.
    const Bytes& links = pack.at("pack.$11");
    uint32_t extra = 0;
    for (const uint32_t n : RecordsWithout(pack, 11, 0, 1)) {
        const uint32_t page = Le32(links, RecordAt(11, n) + 5);
        if (Le32(pages, RecordAt(6, page) + 36) != Le32(links, RecordAt(11, n) + 1))
            extra = n;
    }
    const std::vector<uint32_t> frames = RecordsWithout(pack, 12, 0, 1);
    ASSERT_NE(extra, 0u);
    ASSERT_FALSE(frames.empty());

    struct Change {
        std::string name;
        std::string file; // the file the refusal names
        std::function<void(Files&)> change;
    };
    auto at = [](Files& files, int nn) -> Bytes& { return files["pack." + Suffix(nn)]; };
    auto valueField = [&](uint32_t v, int16_t to) {
        return [&, v, to](Files& f) { Put16(at(f, 7), RecordAt(7, v) + 24, to); };
    };
    const std::vector<Change> changes = {
        {"a value's text entry zeroed", "pack.$09",
         [&](Files& f) { std::memset(at(f, 9).data() + RecordAt(9, text), 0, 8); }},
        {"a released text's entry zeroed", "pack.$09",
         [&](Files& f) { std::memset(at(f, 9).data() + RecordAt(9, released.front()), 0, 8); }},
        {"a text entry's length 0, its lock and offset kept", "pack.$09",
         [&](Files& f) { Put32(at(f, 9), RecordAt(9, text), Le32(index, RecordAt(9, text)) & 0xFFFFF); }},
        {"every text entry zeroed (a zeroed sector)", "pack.$09",
         [&](Files& f) { std::fill(at(f, 9).begin() + 16, at(f, 9).end(), 0); }},
        {"a value's field 0", "pack.$07", valueField(first, 0)},
        {"a value's field -1", "pack.$07", valueField(first, -1)},
        {"a value's field + 1", "pack.$07", valueField(first, static_cast<int16_t>(field + 1))},
        {"the last value's field + 1", "pack.$07", valueField(last, static_cast<int16_t>(lastField + 1))},
        {"the last value's field - 1", "pack.$07", valueField(last, static_cast<int16_t>(lastField - 1))},
        {"a value's field that of the page's other value", "pack.$07", valueField(first, lastField)},
        {"a value's text handle 0", "pack.$07", [&](Files& f) { Put32(at(f, 7), RecordAt(7, first) + 20, 0); }},
        {"a value's text that of another page's value", "pack.$07",
         [&](Files& f) { Put32(at(f, 7), RecordAt(7, other) + 20, text); }},
        {"a value's text that of the next value of its page", "pack.$07",
         [&](Files& f) { Put32(at(f, 7), RecordAt(7, first) + 20, neighbourText); }},
        {"a page's suppressed-rules list a value's text", "pack.$06",
         [&](Files& f) { Put32(at(f, 6), RecordAt(6, 2) + 104, text); }},
        {"a link's page 0", "pack.$11", [&](Files& f) { Put32(at(f, 11), RecordAt(11, extra) + 5, 0); }},
        {"a link's image 0", "pack.$11", [&](Files& f) { Put32(at(f, 11), RecordAt(11, extra) + 1, 0); }},
        {"a link's page one no chain holds", "pack.$11",
         [&](Files& f) {
             Bytes& file = at(f, 6);
             file.resize(file.size() + 128, 0);
             Put16(file, file.size() - 128 + 8, 1);
             Put32(at(f, 11), RecordAt(11, extra) + 5, static_cast<uint32_t>((file.size() - 16) / 128));
         }},
        {"a frame's flags 0", "pack.$12", [&](Files& f) { at(f, 12)[RecordAt(12, frames[0])] = 0; }},
        {"a frame's image 0", "pack.$12", [&](Files& f) { Put32(at(f, 12), RecordAt(12, frames[0]) + 1, 0); }},
        {"a frame's field 0", "pack.$12", [&](Files& f) { Put32(at(f, 12), RecordAt(12, frames[0]) + 17, 0); }},
    };
    std::vector<Case> cases;
    ScratchDir dir;
    std::vector<std::string> paths;
    for (const Change& c : changes) {
        Files files = pack;
        c.change(files);
        ASSERT_NE(files, pack) << c.name;
        paths.push_back(PackPath(dir.path() / std::to_string(cases.size())));
        WriteFolder(std::filesystem::path(paths.back()).parent_path(), files);
        cases.push_back({c.name, files, c.file, Outcome::kRefused});
    }
    // The fixture script's reader finds the same contradictions.
    const std::vector<std::string> verdicts = VerdictsOfScript(paths);
    ASSERT_EQ(verdicts.size(), cases.size());
    for (size_t k = 0; k < cases.size(); ++k)
        EXPECT_EQ(verdicts[k].rfind("violation: ", 0), 0u) << cases[k].name << ": " << verdicts[k];
    ExpectOpens(cases);
}

// Text places as no write of the heap leaves them, which appends each text
// after the last and never moves one or lets it grow: a text over the
// bytes of another, or before the text before it. Each is refused naming
// the texts' index, the folder as it was. Places and lengths the heap can
// leave (a text shortened in place, data bytes that no text names) open,
// sound.
TEST(DamagedPack, TextPlacesOverOrBeforeTheTextBeforeAreRefused)
{
    const Files& pack = MadePacks().pack;
    const Bytes& index = pack.at("pack.$09");
    const uint32_t texts = static_cast<uint32_t>((index.size() - 16) / 8);
    auto place = [&](uint32_t n) { return Le32(index, RecordAt(9, n) + 4); };
    auto length = [&](uint32_t n) { return Le32(index, RecordAt(9, n)) >> 20; };
    // A value's text with texts before and after it, back to back; a
    // released one; two side by side of one length.
    uint32_t text = 0;
    for (const uint32_t v : RecordsWithout(pack, 7, 0, 0)) {
        const uint32_t t = Le32(pack.at("pack.$07"), RecordAt(7, v) + 20);
        if (text == 0 && t > 1 && t < texts && place(t + 1) == place(t) + length(t))
            text = t;
    }
    ASSERT_NE(text, 0u);
    uint32_t released = 0;
    uint32_t twin = 0;
    for (uint32_t n = 1; n <= texts; ++n) {
        released = released == 0 && (Le32(index, RecordAt(9, n)) & 0xFFFFF) == 0 ? n : released;
        twin = twin == 0 && n < texts && length(n) == length(n + 1) ? n : twin;
    }
    ASSERT_GT(released, 1u);
    ASSERT_NE(twin, 0u);

    auto at = [](Files& files, int nn) -> Bytes& { return files["pack." + Suffix(nn)]; };
    auto placed = [&](uint32_t n, uint32_t to) {
        return [&, n, to](Files& f) { Put32(at(f, 9), RecordAt(9, n) + 4, to); };
    };
    auto lengthened = [&](uint32_t n, int by) {
        return [&, n, by](Files& f) {
            Put32(at(f, 9), RecordAt(9, n), Le32(index, RecordAt(9, n)) + (static_cast<uint32_t>(by) << 20));
        };
    };
    struct Change {
        std::string name;
        std::function<void(Files&)> change;
        Outcome outcome;
    };
    const std::vector<Change> changes = {
        {"a value's text moved onto the text before it", placed(text, place(text - 1)), Outcome::kRefused},
        {"a value's text moved one byte into the text before it", placed(text, place(text - 1) + length(text - 1) - 1),
         Outcome::kRefused},
        {"a value's text grown one byte into the text after it", lengthened(text, 1), Outcome::kRefused},
        {"two texts of one length swapped",
         [&](Files& f) {
             Put32(at(f, 9), RecordAt(9, twin) + 4, place(twin + 1));
             Put32(at(f, 9), RecordAt(9, twin + 1) + 4, place(twin));
         },
         Outcome::kRefused},
        {"the last text moved to the start of the data", placed(texts, 0), Outcome::kRefused},
        {"the first text moved behind the second", placed(1, place(2) + length(2)), Outcome::kRefused},
        {"a released text moved onto the text before it", placed(released, place(released - 1)), Outcome::kRefused},
        {"a value's text shortened by a byte, as in place", lengthened(text, -1), Outcome::kOpensSound},
        {"a byte no text names before the last text",
         [&](Files& f) {
             Bytes& data = at(f, 10);
             data.insert(data.begin() + place(texts), 'x');
             Put32(at(f, 9), RecordAt(9, texts) + 4, place(texts) + 1);
         },
         Outcome::kOpensSound},
    };
    std::vector<Case> cases;
    ScratchDir dir;
    std::vector<std::string> paths;
    for (const Change& c : changes) {
        Files files = pack;
        c.change(files);
        ASSERT_NE(files, pack) << c.name;
        paths.push_back(PackPath(dir.path() / std::to_string(cases.size())));
        WriteFolder(std::filesystem::path(paths.back()).parent_path(), files);
        cases.push_back({c.name, files, "pack.$09", c.outcome});
    }
    // The fixture script's reader tells them apart alike.
    const std::vector<std::string> verdicts = VerdictsOfScript(paths);
    ASSERT_EQ(verdicts.size(), cases.size());
    for (size_t k = 0; k < cases.size(); ++k) {
        const bool refused = cases[k].outcome == Outcome::kRefused;
        EXPECT_EQ(verdicts[k].rfind(refused ? "violation: " : "sound", 0), 0u) << cases[k].name << ": " << verdicts[k];
    }
    ExpectOpens(cases);
}

using Call = std::function<void(ZandorPack*)>;

// Calls of each kind of commit: a new value and a value's text replaced in
// place, a new page, a document's description (one write), a link that also
// sets a one-to-one page image. `other` gives the same call with other bytes.
Call KilledCall(int kind, bool other)
{
    const char* text = other ? "t2" : "t1";
    auto descr = Block<64>(other ? "other" : "descr");
    switch (kind) {
    case 0:
        return [text](ZandorPack* p) { ZandorSetFieldValue(p, 5, 5, text, nullptr); };
    case 1:
        return [text](ZandorPack* p) { ZandorSetFieldValue(p, 1, 1, text, nullptr); };
    case 2:
        return [other](ZandorPack* p) { ZandorCreatePage(p, other ? 2 : 1, 0); };
    case 3:
        return [descr](ZandorPack* p) { ZandorSetDocDescr(p, 1, descr.data()); };
    default:
        return [other](ZandorPack* p) { ZandorLinkPage2Image(p, other ? 6 : 4, 3); };
    }
}
constexpr int kKilledKinds = 5;

// Fifty calls of several kinds.
void ManyCalls(ZandorPack* p)
{
    for (uint32_t n = 0; n < 10; ++n) {
        const uint32_t g = ZandorCreatePage(p, 1 + n % 2, 0);
        ZandorInsertPage2Doc(p, 1 + n % 3, g, 0);
        ZandorSetFieldValue(p, g, n % 2 == 0 ? 1 : 4, "later", nullptr);
        ZandorSetFieldValue(p, 1 + n % 6, 2, n % 2 ? "again" : "and again", nullptr);
        ZandorSetDocDescr(p, 1 + n % 3, Block<64>("later").data());
    }
}

// A commit killed at each of its steps; what it leaves opens as the pack was
// before the call. Its journal, kept, then put back beside the pack after
// later calls and a clean close, is refused, naming it, and every file
// stays as it was; only a journal that notes no write (the commit was
// killed before its first one) may open the pack, changing nothing.
TEST(DamagedPack, JournalOfAKilledCommitPutBackIsRefused)
{
    ScratchDir dir;
    const std::filesystem::path folder = dir.path() / "pack";
    ForkServer server([&folder](const std::string& request, int) {
        basloSetConsoleHandler([](const char*, void*) {}, nullptr, BASLO_CONSOLE_HANDLER_ONLY);
        int kind = 0;
        unsigned long long n = 0;
        std::sscanf(request.c_str(), "%d %llu", &kind, &n);
        ZandorPack* pack = ZandorPackOpen(PackPath(folder).c_str(), nullptr);
        if (!pack)
            ::_exit(2);
        StepKiller killer(StepKiller::Way::kBefore, n);
        zandor::SetWriteSeam(&killer);
        KilledCall(kind, false)(pack);
        ::_exit(0);
    });
    const Files& before = MadePacks().pack;
    const std::pair<const char*, std::function<void(ZandorPack*, int)>> laters[] = {
        {"the same call with other bytes", [](ZandorPack* p, int kind) { KilledCall(kind, true)(p); }},
        {"many calls", [](ZandorPack* p, int) { ManyCalls(p); }},
    };
    int refused = 0;
    int opened = 0;
    for (int kind = 0; kind < kKilledKinds; ++kind) {
        for (uint64_t n = 2;; ++n) {
            SCOPED_TRACE("call " + std::to_string(kind) + ", killed before step " + std::to_string(n));
            std::filesystem::remove_all(folder);
            WriteFolder(folder, before);
            const auto result = server.Run(std::to_string(kind) + " " + std::to_string(n));
            if (WIFEXITED(result.status)) {
                ASSERT_EQ(WEXITSTATUS(result.status), 0);
                break; // past the call's last step
            }
            ASSERT_TRUE(WIFSIGNALED(result.status) && WTERMSIG(result.status) == SIGKILL);
            const Files killed = FolderFiles(folder);
            ASSERT_EQ(killed.count("pack.$jn"), 1u);
            const Bytes journal = killed.at("pack.$jn");
            for (const auto& [name, later] : laters) {
                SCOPED_TRACE(name);
                std::filesystem::remove_all(folder);
                WriteFolder(folder, killed);
                Reports reports;
                ZandorPack* pack = ZandorPackOpen(PackPath(folder).c_str(), nullptr);
                ASSERT_NE(pack, nullptr) << (reports.lines.empty() ? "no line" : reports.lines.front());
                later(pack, kind);
                ASSERT_EQ(ZandorPackClose(pack), 1);
                const Files acknowledged = FolderFiles(folder);
                ASSERT_NE(acknowledged, before);
                engine_testing::writeBytes(PackFile(folder, "$jn"), journal);
                reports.Clear();
                pack = ZandorPackOpen(PackPath(folder).c_str(), nullptr);
                ZandorPackClose(pack);
                if (pack) {
                    ++opened;
                    EXPECT_EQ(journal.size(), sizeof(zandor::tagJournalHeader)) << "a journal that notes writes";
                    EXPECT_EQ(FolderFiles(folder), acknowledged);
                } else {
                    ++refused;
                    EXPECT_TRUE(reports.HasLine({"pack.$jn"})) << (reports.lines.empty() ? "no line" : reports.lines.front());
                    Files back = acknowledged;
                    back["pack.$jn"] = journal;
                    EXPECT_EQ(FolderFiles(folder), back);
                }
            }
            // Left as the kill left it, the journal undoes the call.
            std::filesystem::remove_all(folder);
            WriteFolder(folder, killed);
            ZandorPack* pack = ZandorPackOpen(PackPath(folder).c_str(), nullptr);
            ASSERT_NE(pack, nullptr);
            ZandorPackClose(pack);
            EXPECT_EQ(FolderFiles(folder), before);
            if (HasFailure())
                return;
        }
    }
    EXPECT_GT(refused, 0);
    std::printf("journals put back: %d refused, %d noting no write opened the pack unchanged\n", refused, opened);
}

} // namespace
