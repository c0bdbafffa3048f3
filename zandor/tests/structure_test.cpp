// The structure of a pack through the exported calls: types and their
// links, fields, documents, pages, their moves, marks and walks.

#include <gtest/gtest.h>

#include <functional>

#include <zandor/zandor.h>

#include "zandor_testing.h"

namespace {

using namespace zandor_testing;
using List = std::vector<int32_t>;

// Steps from 0 until 0 with `step`, both ways: the backward walk must be
// the forward one reversed.
List Walk(const std::function<int32_t(int32_t)>& next, const std::function<int32_t(int32_t)>& prev)
{
    // The limit of 100 steps ends the walk if a broken chain runs in a circle. The chains built
    // here are far shorter, so a list of 100 handles in a failure points to a loop.
    List forward;
    for (int32_t h = next(0); h != 0 && forward.size() < 100; h = next(h))
        forward.push_back(h);
    List backward;
    // Handles met on the way back go in at the front. For a chain 3, 1, 2 the backward steps give
    // 2, 1, 3, and the list ends as 3, 1, 2, equal to the forward one.
    for (int32_t h = prev(0); h != 0 && backward.size() < 100; h = prev(h))
        backward.insert(backward.begin(), h);
    EXPECT_EQ(forward, backward) << "walked backward";
    return forward;
}

// Handle 0 stands for both ends: a step from 0 enters the chain, and a step that returns 0 has
// left it. `mode` chooses the set of pages and `value` the document or page type that the mode
// asks about.
List PagesOf(ZandorPack* pack, int32_t mode, int32_t value)
{
    return Walk([&](int32_t g) { return ZandorGetNextPage(pack, g, mode, value); },
                [&](int32_t g) { return ZandorGetPrevPage(pack, g, mode, value); });
}

// Mode 1 follows the chain of one page type, which is the order the fields were placed in and not
// the order of their handles.
List FieldsOf(ZandorPack* pack, int32_t pageType)
{
    return Walk([&](int32_t f) { return ZandorGetNextField(pack, f, 1, pageType); },
                [&](int32_t f) { return ZandorGetPrevField(pack, f, 1, pageType); });
}

TEST(PackTypes, DescriptionsCountsAndLinks)
{
    // Three types of the same description still get handles 1, 2 and 3: the handle tells them
    // apart, not the contents.
    ScratchPack p;
    const auto docType = Block<1024>("passport");
    const auto pageType = Block<1024>("front");
    const auto formType = Block<512>("ZP12");
    const auto link = Block<512>("link");
    ASSERT_EQ(ZandorAddDocType(p.pack, docType.data()), 1);
    ASSERT_EQ(ZandorAddDocType(p.pack, Block<1024>("visa").data()), 2);
    for (int t = 1; t <= 3; ++t)
        ASSERT_EQ(ZandorAddPageType(p.pack, pageType.data()), t);
    for (int t = 1; t <= 3; ++t)
        ASSERT_EQ(ZandorAddFormType(p.pack, formType.data()), t);
    EXPECT_EQ(ZandorGetDocTypesCount(p.pack), 2);
    EXPECT_EQ(ZandorGetPageTypesCount(p.pack), 3);
    EXPECT_EQ(ZandorGetFormTypesCount(p.pack), 3);

    // The form links leave page type 2 as the parent of forms 1 and 3, with form 2 unlinked. One
    // link carries data and the other is given null, so both ways of linking are read back below.
    ASSERT_EQ(ZandorLinkFormType2PageType(p.pack, 1, 2, link.data()), 1);
    ASSERT_EQ(ZandorLinkFormType2PageType(p.pack, 3, 2, nullptr), 1);
    ASSERT_EQ(ZandorLinkPageType2DocType(p.pack, 3, 1, link.data()), 1);
    ASSERT_EQ(ZandorLinkPageType2DocType(p.pack, 1, 1, nullptr), 1);
    ASSERT_EQ(ZandorLinkPageType2DocType(p.pack, 3, 1, nullptr), 1); // a duplicate stays
    ASSERT_EQ(ZandorLinkPageType2DocType(p.pack, 3, 2, nullptr), 1);
    // From here on the answers come from a pack opened anew, so they must have been stored and not
    // just held in memory.
    p.Reopen();

    std::array<unsigned char, 1024> big{};
    ASSERT_EQ(ZandorGetDocTypeDescr(p.pack, 1, big.data()), 1);
    EXPECT_EQ(big, docType) << "copied as it stands, past the name's zero";
    ASSERT_EQ(ZandorGetPageTypeDescr(p.pack, 3, big.data()), 1);
    EXPECT_EQ(big, pageType);
    std::array<unsigned char, 512> small{};
    ASSERT_EQ(ZandorGetFormTypeDescr(p.pack, 2, small.data()), 1);
    EXPECT_EQ(small, formType);
    {
        // Both bad calls, a type past the last and a null destination, must return 0 and leave at
        // least one line each.
        Reports reports;
        EXPECT_EQ(ZandorGetDocTypeDescr(p.pack, 3, big.data()), 0);
        EXPECT_EQ(ZandorGetDocTypeDescr(p.pack, 1, nullptr), 0);
        EXPECT_GE(reports.lines.size(), 2u);
    }

    EXPECT_EQ(ZandorGetParentPageType(p.pack, 1, small.data()), 2);
    EXPECT_EQ(small, link);
    EXPECT_EQ(ZandorGetParentPageType(p.pack, 3, small.data()), 2);
    // `small` still held the link data of form 1 before this call. Reading zeros now shows that
    // the call overwrites the buffer even when a link was made without data.
    EXPECT_EQ(small, (std::array<unsigned char, 512>{})) << "link data never given";
    EXPECT_EQ(ZandorGetParentPageType(p.pack, 2, nullptr), 0);
    uint32_t out[8] = {};
    ASSERT_EQ(ZandorGetChildFormTypes(p.pack, 2, out), 2);
    // Children come back in the order they were linked.
    EXPECT_EQ(List(out, out + 2), (List{1, 3}));
    EXPECT_EQ(ZandorGetChildFormTypes(p.pack, 1, nullptr), 0);

    // Page type 3 was linked to document type 1 twice, first with data and then with null. The
    // data of the first link is returned, so the later duplicate does not hide it.
    EXPECT_EQ(ZandorGetPage2DocData(p.pack, 3, 1, small.data()), 1);
    EXPECT_EQ(small, link) << "the first link of the pair";
    EXPECT_EQ(ZandorGetPage2DocData(p.pack, 2, 1, nullptr), 0);
    ASSERT_EQ(ZandorGetChildPageTypes(p.pack, 1, out), 3);
    // The duplicate link is listed again: the links to document type 1 were made for pages 3, 1
    // and 3. The parents of page type 3 repeat document type 1 for the same reason.
    EXPECT_EQ(List(out, out + 3), (List{3, 1, 3}));
    ASSERT_EQ(ZandorGetParentDocTypes(p.pack, 3, out), 3);
    EXPECT_EQ(List(out, out + 3), (List{1, 1, 2}));
}

TEST(PackTypes, DocumentsAndPagesNeedAnExistingType)
{
    // Two document types, three page types, one document and one page exist before the refusals,
    // so the first handle out of range is 3 for document types, 4 for page types and 2 for pages.
    ScratchPack p;
    ZandorAddDocType(p.pack, Block<1024>("a").data());
    ZandorAddDocType(p.pack, Block<1024>("b").data());
    for (int t = 0; t < 3; ++t)
        ZandorAddPageType(p.pack, Block<1024>("p").data());
    ASSERT_EQ(ZandorCreateDoc(p.pack, 1, 0), 1);
    ASSERT_EQ(ZandorCreatePage(p.pack, 1, 0), 1);
    const struct {
        const char* name;
        std::function<int32_t()> call;
    } cases[] = {
        {"document type 0", [&] { return ZandorCreateDoc(p.pack, 0, 0); }},
        {"document type 3 of 2", [&] { return ZandorCreateDoc(p.pack, 3, 0); }},
        {"document before one that is not", [&] { return ZandorCreateDoc(p.pack, 1, 9); }},
        {"page type 0", [&] { return ZandorCreatePage(p.pack, 0, 0); }},
        {"page type 4 of 3", [&] { return ZandorCreatePage(p.pack, 4, 0); }},
        {"page before one that is not", [&] { return ZandorCreatePage(p.pack, 1, 2); }},
        {"field of page type 4", [&] { return ZandorAddField(p.pack, 4, Block<256>("f").data(), 0); }},
        {"field without description", [&] { return ZandorAddField(p.pack, 1, nullptr, 0); }},
    };
    // `Reports` is made anew for each case, so a line left by one refusal cannot pass for the
    // report of the next.
    for (const auto& c : cases) {
        Reports reports;
        EXPECT_EQ(c.call(), 0) << c.name;
        EXPECT_FALSE(reports.lines.empty()) << c.name << " is reported";
    }
    // The counts 1, 1 and 0 match the one document and one page accepted above, and no field,
    // since both attempts to add one were refused. A record written before the arguments were
    // checked would show up here.
    EXPECT_EQ(p.RecordCount(5, 128), 1) << "no record made by a refused call";
    EXPECT_EQ(p.RecordCount(6, 128), 1);
    EXPECT_EQ(p.RecordCount(4, 512), 0);
    EXPECT_EQ(ZandorGetDocsCount(p.pack, 0, 0), 1);
    EXPECT_EQ(ZandorGetPagesCount(p.pack, 0, 0), 1);
}

TEST(PackFields, ChainsCountsAndSteps)
{
    // Adding before 0 appends, adding before a field inserts ahead of it. Page type 1 grows from 1
    // to 1, 2, then 3, 1, 2, and with field 5 placed before 2 ends as 3, 1, 5, 2. Field 4 takes
    // the next handle of the pack but starts the chain of page type 2.
    ScratchPack p;
    ZandorAddPageType(p.pack, Block<1024>("front").data());
    ZandorAddPageType(p.pack, Block<1024>("back").data());
    const auto surname = Block<256>("SURNAME");
    ASSERT_EQ(ZandorAddField(p.pack, 1, surname.data(), 0), 1);
    ASSERT_EQ(ZandorAddField(p.pack, 1, Block<256>("NAME").data(), 0), 2);
    ASSERT_EQ(ZandorAddField(p.pack, 1, Block<256>("TITLE").data(), 1), 3); // before the first
    ASSERT_EQ(ZandorAddField(p.pack, 2, Block<256>("DATE").data(), 0), 4);
    ASSERT_EQ(ZandorAddField(p.pack, 1, Block<256>("MIDDLE").data(), 2), 5); // in the middle
    {
        Reports reports;
        // Field 4 exists, but in the chain of page type 2; accepting it would join the chains of
        // two page types. The walks after the reopen show that neither chain was changed.
        EXPECT_EQ(ZandorAddField(p.pack, 1, surname.data(), 4), 0) << "before a field of another page type";
        EXPECT_FALSE(reports.lines.empty());
    }
    p.Reopen();

    EXPECT_EQ(FieldsOf(p.pack, 1), (List{3, 1, 5, 2}));
    EXPECT_EQ(FieldsOf(p.pack, 2), (List{4}));
    std::array<unsigned char, 256> descr{};
    ASSERT_EQ(ZandorGetFieldDescr(p.pack, 1, descr.data()), 1);
    EXPECT_EQ(descr, surname);
    ASSERT_EQ(ZandorSetFieldDescr(p.pack, 1, Block<256>("FAMILY").data()), 1);
    EXPECT_EQ(FieldsOf(p.pack, 1), (List{3, 1, 5, 2})) << "a new description keeps the chain";

    struct Step {
        const char* name;
        std::function<int32_t()> call;
        int32_t expected;
        // A step returns 0 both at the end of a chain and on a refusal, so the returned value
        // cannot tell them apart. The report does: an ordinary end leaves no line.
        bool reported;
    };
    // Mode 0 steps by handle number across the page types: the field before 3 is 2, although 3
    // comes first in its chain. It also treats 0 unlike mode 1, since the step back from 0 gives 0
    // and not the last field. Counts return -1 for a refusal, which keeps it apart from a true
    // count of 0.
    const Step steps[] = {
        {"count of the pack", [&] { return ZandorGetFieldsCount(p.pack, 0, 0); }, 5, false},
        {"count of type 1", [&] { return ZandorGetFieldsCount(p.pack, 1, 1); }, 4, false},
        {"count of type 0", [&] { return ZandorGetFieldsCount(p.pack, 1, 0); }, -1, true},
        {"count in mode 2", [&] { return ZandorGetFieldsCount(p.pack, 2, 1); }, -1, true},
        {"count of type 9", [&] { return ZandorGetFieldsCount(p.pack, 1, 9); }, -1, true},
        {"next in mode 0 from the last", [&] { return ZandorGetNextField(p.pack, 5, 0, 0); }, 0, false},
        {"next in mode 0 from 0", [&] { return ZandorGetNextField(p.pack, 0, 0, 0); }, 1, false},
        {"previous in mode 0 from 1", [&] { return ZandorGetPrevField(p.pack, 1, 0, 0); }, 0, false},
        {"previous in mode 0 from 0", [&] { return ZandorGetPrevField(p.pack, 0, 0, 0); }, 0, false},
        {"previous in mode 0 from 3", [&] { return ZandorGetPrevField(p.pack, 3, 0, 0); }, 2, false},
        {"next in mode 1 of type 0", [&] { return ZandorGetNextField(p.pack, 0, 1, 0); }, 0, true},
        {"next of a field of another type", [&] { return ZandorGetNextField(p.pack, 4, 1, 1); }, 0, true},
        {"next in mode 3", [&] { return ZandorGetNextField(p.pack, 1, 3, 1); }, 0, true},
    };
    for (const Step& step : steps) {
        Reports reports;
        EXPECT_EQ(step.call(), step.expected) << step.name;
        EXPECT_EQ(!reports.lines.empty(), step.reported) << step.name;
    }
}

TEST(PackDocuments, ChainCountsAndDescriptions)
{
    // Document 3 is created before document 1, so the chain is 3, 1, 2 while the handles follow
    // the order of creation.
    ScratchPack p;
    ZandorAddDocType(p.pack, Block<1024>("a").data());
    ZandorAddDocType(p.pack, Block<1024>("b").data());
    ASSERT_EQ(ZandorCreateDoc(p.pack, 1, 0), 1);
    ASSERT_EQ(ZandorCreateDoc(p.pack, 2, 0), 2);
    ASSERT_EQ(ZandorCreateDoc(p.pack, 1, 1), 3);
    const auto descr = Block<64>("case 17");
    ASSERT_EQ(ZandorSetDocDescr(p.pack, 3, descr.data()), 1);
    p.Reopen();

    EXPECT_EQ(Walk([&](int32_t d) { return ZandorGetNextDoc(p.pack, d, 0, 0); },
                   [&](int32_t d) { return ZandorGetPrevDoc(p.pack, d, 0, 0); }),
              (List{3, 1, 2}));
    EXPECT_EQ(ZandorGetDocsCount(p.pack, 0, 0), 3);
    // Mode 1 counts by document type: documents 1 and 3 are of type 1, document 2 is of type 2.
    EXPECT_EQ(ZandorGetDocsCount(p.pack, 1, 1), 2);
    EXPECT_EQ(ZandorGetDocsCount(p.pack, 1, 2), 1);
    EXPECT_EQ(ZandorGetDocType(p.pack, 2), 2);
    std::array<unsigned char, 64> back{};
    ASSERT_EQ(ZandorGetDocDescr(p.pack, 3, back.data()), 1);
    EXPECT_EQ(back, descr);
    const std::pair<const char*, std::function<int32_t()>> refused[] = {
        {"next in mode 1", [&] { return ZandorGetNextDoc(p.pack, 0, 1, 0); }},
        {"count in mode 2", [&] { return ZandorGetDocsCount(p.pack, 2, 0) + 1; }},
        {"type of document 4", [&] { return ZandorGetDocType(p.pack, 4); }},
    };
    for (const auto& [name, call] : refused) {
        Reports reports;
        EXPECT_EQ(call(), 0) << name;
        EXPECT_FALSE(reports.lines.empty()) << name;
    }
}

// Documents 1 and 2; pages 1-5 of page type 1: document 1 holds 1, 2, 3,
// document 2 holds 4, page 5 none.
void BuildMoveLayout(ZandorPack* pack)
{
    // An ASSERT that fails in here ends this helper and not the test that called it, so the test
    // of moves compares the finished layout with its own expectation before it goes on.
    ZandorAddDocType(pack, Block<1024>("a").data());
    ZandorAddPageType(pack, Block<1024>("p").data());
    ZandorCreateDoc(pack, 1, 0);
    ZandorCreateDoc(pack, 1, 0);
    for (int g = 1; g <= 5; ++g)
        ASSERT_EQ(ZandorCreatePage(pack, 1, 0), g);
    for (int g : {1, 2, 3})
        ASSERT_EQ(ZandorInsertPage2Doc(pack, 1, g, 0), 1);
    ASSERT_EQ(ZandorInsertPage2Doc(pack, 2, 4, 0), 1);
}

// The state a move can change: the page chains of both documents in order, and how many pages lie
// in none. The order matters to the comparison, so a page put in the right document at the wrong
// place fails.
struct Layout {
    List first;
    List second;
    int32_t withoutDoc;
    bool operator==(const Layout&) const = default;
};

// Reads the layout by walking and checks it against the counts on the way, so a move that relinks
// a page but forgets a counter is caught here. The checks are EXPECTs because an ASSERT cannot be
// used in a function that returns a value.
Layout LayoutOf(ZandorPack* pack)
{
    EXPECT_EQ(ZandorGetPagesCount(pack, 0, 0), 5);
    EXPECT_EQ(PagesOf(pack, 0, 0).size(), 5u) << "every page stays in the pack's chain";
    // Mode 3 walks the pages of one document; a count in mode 1 with value 0 gives the pages of no
    // document.
    Layout now{PagesOf(pack, 3, 1), PagesOf(pack, 3, 2), ZandorGetPagesCount(pack, 1, 0)};
    EXPECT_EQ(ZandorGetPagesCount(pack, 3, 1), static_cast<int32_t>(now.first.size()));
    EXPECT_EQ(ZandorGetPagesCount(pack, 3, 2), static_cast<int32_t>(now.second.size()));
    for (int32_t g : now.first)
        EXPECT_EQ(ZandorGetParentDoc(pack, g), 1);
    return now;
}

// GoogleTest finds this through the type's namespace and prints the lists instead of raw bytes
// when two layouts differ.
void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << ::testing::PrintToString(layout.first) << " " << ::testing::PrintToString(layout.second) << " and "
         << layout.withoutDoc << " without document";
}

TEST(PackPages, MovesAndRefusals)
{
    struct Case {
        const char* name;
        int32_t doc;
        int32_t page;
        int32_t before;
        int32_t result;
        Layout after;
    };
    // Page 5 lies in no document, so the count without document is 1 at the start. It falls to 0
    // when page 5 is inserted and rises to 2 when page 2 is taken out by a move to document 0.
    const Layout start{{1, 2, 3}, {4}, 1};
    // Moving to the end of the page's own document takes it out first: 1, 2, 3 becomes 2, 3, 1. A
    // refused case expects the starting layout whole, since a page unlinked before the check would
    // be missing from its document.
    const Case cases[] = {
        {"to the end of its own document", 1, 1, 0, 1, {{2, 3, 1}, {4}, 1}},
        {"before a page of its own document", 1, 3, 1, 1, {{3, 1, 2}, {4}, 1}},
        {"out of its document", 0, 2, 0, 1, {{1, 3}, {4}, 2}},
        {"from no document before a page", 2, 5, 4, 1, {{1, 2, 3}, {5, 4}, 0}},
        {"to another document", 2, 1, 0, 1, {{2, 3}, {4, 1}, 1}},
        {"no document to no document", 0, 5, 0, 1, start},
        // Refused before the page leaves its document.
        {"before a page of another document", 1, 2, 4, 0, start},
        {"before a page of no document", 1, 2, 5, 0, start},
        {"before itself", 1, 2, 2, 0, start},
        {"into a document that is not", 3, 2, 0, 0, start},
        {"before a page that is not", 1, 2, 6, 0, start},
        {"page 0", 1, 0, 0, 0, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pack for each case keeps the moves from building on one another, so the expected
        // layouts all start from the same one.
        ScratchPack p;
        BuildMoveLayout(p.pack);
        ASSERT_EQ(LayoutOf(p.pack), start);
        Reports reports;
        EXPECT_EQ(ZandorInsertPage2Doc(p.pack, c.doc, c.page, c.before), c.result);
        // Moving page 5 from no document to no document counts as success and must stay silent.
        EXPECT_EQ(reports.lines.empty(), c.result == 1);
        // The result is read from the reopened pack, so a refused move must have left nothing in
        // the stored links either.
        p.Reopen();
        EXPECT_EQ(LayoutOf(p.pack), c.after);
    }
}

TEST(PackPages, DeleteMarksCountOnce)
{
    ScratchPack p;
    BuildMoveLayout(p.pack);
    struct Step {
        int32_t undelete;
        int32_t marked;
        uint32_t flags;
    };
    // Marking twice counts once; unmarking what is not marked changes nothing.
    const Step steps[] = {{0, 1, 1}, {0, 1, 1}, {1, 0, 0}, {1, 0, 0}, {0, 1, 1}};
    for (const Step& s : steps) {
        ASSERT_EQ(ZandorDeletePage(p.pack, 2, s.undelete), 1);
        EXPECT_EQ(ZandorGetPagesCount(p.pack, 4, 0), s.marked);
        std::array<unsigned char, 64> descr{};
        ASSERT_EQ(ZandorGetPageDescr(p.pack, 2, descr.data()), 1);
        // The mark is the first 32-bit word of the page's description, stored with its low byte
        // first: 1 when marked, 0 when not.
        EXPECT_EQ(Le32(Bytes(descr.begin(), descr.end()), 0), s.flags);
    }
    EXPECT_EQ(LayoutOf(p.pack), (Layout{{1, 2, 3}, {4}, 1})) << "a marked page stays in its chains";
    ZandorSetOptions(p.pack, 1);
    // With option 1 the walks pass over marked pages. Page 2 is still linked between 1 and 3, as
    // the layout check showed, but the walk gives 1, 3.
    EXPECT_EQ(PagesOf(p.pack, 3, 1), (List{1, 3}));
    // The flag word lies in the caller's description.
    ASSERT_EQ(ZandorSetPageDescr(p.pack, 2, std::array<unsigned char, 64>{}.data()), 1);
    // The zeros written over the description also cleared the mark, so page 2 is back in the walk
    // with option 1 still set.
    EXPECT_EQ(PagesOf(p.pack, 3, 1), (List{1, 2, 3}));
    // One handle below the first page and one past the last of five.
    for (int32_t page : {0, 6}) {
        Reports reports;
        EXPECT_EQ(ZandorDeletePage(p.pack, page, 0), 0);
        EXPECT_FALSE(reports.lines.empty());
    }
}

TEST(PackPages, WalksByModeAndOption)
{
    ScratchPack p;
    ZandorAddDocType(p.pack, Block<1024>("a").data());
    ZandorAddPageType(p.pack, Block<1024>("one").data());
    ZandorAddPageType(p.pack, Block<1024>("two").data());
    ZandorCreateDoc(p.pack, 1, 0);
    ZandorCreateDoc(p.pack, 1, 0);
    // With page 5 added below, pages 1, 3 and 5 are of type 1 and pages 2 and 4 of type 2.
    const int32_t types[] = {1, 2, 1, 2};
    for (int32_t t : types)
        ZandorCreatePage(p.pack, t, 0);
    ASSERT_EQ(ZandorCreatePage(p.pack, 1, 1), 5); // before the first: P is 5 1 2 3 4
    ASSERT_EQ(ZandorInsertPage2Doc(p.pack, 1, 1, 0), 1);
    // Page 4 goes before page 1, so document 1 reads 4, 1, the reverse of their order in the
    // pack's chain. A walk in mode 3 that followed the pack's chain would give 1, 4.
    ASSERT_EQ(ZandorInsertPage2Doc(p.pack, 1, 4, 1), 1);
    ASSERT_EQ(ZandorInsertPage2Doc(p.pack, 2, 5, 0), 1);
    // One marked page lies in no document and the other in document 1, so option 1 has something
    // to hide in several modes.
    ASSERT_EQ(ZandorDeletePage(p.pack, 3, 0), 1);
    ASSERT_EQ(ZandorDeletePage(p.pack, 4, 0), 1);
    p.Reopen();

    struct Case {
        uint32_t options;
        int32_t mode;
        int32_t value;
        List pages;
    };
    // Mode 1 with value 2 takes the pages of no document, 2 and 3, and those of type 2 in a
    // document, which is 4; option 1 then drops the marked 3 and 4 and leaves 2. Mode 2 with value
    // 1 takes 5, 1, 3 and loses 3 the same way.
    const Case cases[] = {
        {0, 0, 0, {5, 1, 2, 3, 4}},
        {1, 0, 0, {5, 1, 2}},
        {0, 1, 0, {2, 3}},          // pages of no document
        {0, 1, 1, {5, 1, 2, 3}},    // and those of page type 1 in a document
        {1, 1, 2, {2}},
        {0, 2, 2, {2, 4}},
        {1, 2, 1, {5, 1}},
        {0, 3, 1, {4, 1}},
        {1, 3, 1, {1}},
        {0, 3, 2, {5}},
    };
    for (const Case& c : cases) {
        ZandorSetOptions(p.pack, static_cast<int32_t>(c.options));
        EXPECT_EQ(PagesOf(p.pack, c.mode, c.value), c.pages)
            << "options " << c.options << ", mode " << c.mode << ", value " << c.value;
    }
    struct Count {
        int32_t mode;
        int32_t value;
        int32_t count;
    };
    // The last walk left the options at 0, and marked pages are counted: type 1 has three pages
    // with the marked 3 among them. Mode 4 counts the marked pages themselves. An unknown document
    // or mode gives -1 with a report.
    const Count counts[] = {{0, 0, 5}, {1, 0, 2}, {2, 1, 3}, {2, 2, 2}, {3, 1, 2}, {4, 0, 2}, {3, 9, -1}, {5, 0, -1}};
    for (const Count& c : counts) {
        Reports reports;
        EXPECT_EQ(ZandorGetPagesCount(p.pack, c.mode, c.value), c.count) << "mode " << c.mode << " of " << c.value;
        EXPECT_EQ(reports.lines.empty(), c.count >= 0);
    }
    // Mode 4 serves for counting but not for walking. A step in mode 3 must start from 0 or from a
    // page of that document, so page 5 cannot lead into document 1.
    const std::pair<const char*, std::function<int32_t()>> refused[] = {
        {"page 5 lies in document 2", [&] { return ZandorGetNextPage(p.pack, 5, 3, 1); }},
        {"mode 4", [&] { return ZandorGetNextPage(p.pack, 0, 4, 0); }},
        {"mode -1", [&] { return ZandorGetPrevPage(p.pack, 0, -1, 0); }},
        {"a page that is not", [&] { return ZandorGetNextPage(p.pack, 6, 0, 0); }},
    };
    for (const auto& [name, call] : refused) {
        Reports reports;
        EXPECT_EQ(call(), 0) << name;
        EXPECT_FALSE(reports.lines.empty()) << name;
    }
}

} // namespace
