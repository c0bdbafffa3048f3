// The exported calls as a whole: a NULL handle, a pack built through them
// and read back by the fixture script's own reader, and packs whose files
// hold what no call writes (more fields than 16 bits number, field numbers
// of 0 or below, chains that loop).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <functional>
#include <map>

#include <zandor/zandor.h>

#include "zandor_testing.h"

// Checks the pack calls by comparing what they answer with what is on disk. BuildEverything fills
// a new pack while Values counts the value records left free; the two dump functions then ask the
// open pack about all it holds and write the answers as text lines. Once the pack is closed,
// ReadWithScript reads its files independently, and its lines must equal those in content and
// order. Walk gathers the chains for both dumps and compares the two directions. Other tests start
// from a fixture or a small pack, some with bytes patched by script, and check refusals, reports
// and the ends of walks.
extern "C" int zandorTestOpensFromC(const char* path);

namespace {

using namespace zandor_testing;
using List = std::vector<int32_t>;

// Brings pointer and integer results to one type, so that calls of both kinds fit the same
// std::function. Widening keeps the sign of the source type: a signed -1 stays -1, while an
// unsigned 0xFFFFFFFF becomes 4294967295 in a 64-bit intptr_t, so the two are told apart.
template <typename T>
intptr_t AsNumber(T result)
{
    // The choice has to be made at compile time: a static_cast from a pointer to an integer does
    // not compile, nor does a reinterpret_cast from one integer type to a different one.
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<intptr_t>(result);
    else
        return static_cast<intptr_t>(result);
}

TEST(PackCalls, NullHandleAnswersAtOnceAndQuietly)
{
    // Passed wherever a call takes a block, in or out, so it is as large as the largest block used
    // in these tests, 1024 bytes.
    unsigned char buffer[1024] = {};
    uint32_t numbers[4] = {};
    // Both lengths start at 0 and are compared with 0 after the calls, so a call that stored
    // another length despite the NULL handle would show.
    uint32_t length = 0;
    int32_t signedLength = 0;
    // Asks for the frames of image 1, in the same form as DumpLinksAndFrames uses on an open pack,
    // so the NULL handle is what decides the answer. Calls with a NULL query as well stand beside
    // these, with expected values of their own.
    tagZandorFrameQuery query{2, 2, 0, 0, 1};
    ZandorPack* const none = nullptr;
    // Each lambda returns the answer less the expected value, so 0 means a match whatever was
    // expected: -1 from ZandorGetDocTypesCount gives -1 - (-1) = 0. The expected values are not
    // uniform and belong to each call: ZandorGetFieldsCount answers 0 where the other counts
    // answer -1, and ZandorPackClose answers 1. The text of the call serves as its name in a
    // failure message. The lambdas refer to the locals above, which must therefore be declared
    // first.
    const std::pair<const char*, std::function<intptr_t()>> calls[] = {
#define CALL(expected, call) {#call, [&] { return AsNumber(call) - intptr_t{expected}; }}
        CALL(0, ZandorGetPackDescr(none, buffer)),
        CALL(0, ZandorSetPackDescr(none, buffer)),
        CALL(0, ZandorAddDocType(none, buffer)),
        CALL(-1, ZandorGetDocTypesCount(none)),
        CALL(0, ZandorGetDocTypeDescr(none, 1, buffer)),
        CALL(0, ZandorAddPageType(none, buffer)),
        CALL(-1, ZandorGetPageTypesCount(none)),
        CALL(0, ZandorGetPageTypeDescr(none, 1, buffer)),
        CALL(0, ZandorAddFormType(none, buffer)),
        CALL(-1, ZandorGetFormTypesCount(none)),
        CALL(0, ZandorGetFormTypeDescr(none, 1, buffer)),
        CALL(0, ZandorLinkFormType2PageType(none, 1, 1, buffer)),
        CALL(0, ZandorGetParentPageType(none, 1, buffer)),
        CALL(-1, ZandorGetChildFormTypes(none, 1, numbers)),
        CALL(0, ZandorLinkPageType2DocType(none, 1, 1, buffer)),
        CALL(0, ZandorGetPage2DocData(none, 1, 1, buffer)),
        CALL(-1, ZandorGetChildPageTypes(none, 1, numbers)),
        CALL(-1, ZandorGetParentDocTypes(none, 1, numbers)),
        CALL(0, ZandorAddField(none, 1, buffer, 0)),
        CALL(0, ZandorGetFieldDescr(none, 1, buffer)),
        CALL(0, ZandorSetFieldDescr(none, 1, buffer)),
        CALL(0, ZandorGetFieldsCount(none, 0, 0)),
        CALL(0, ZandorGetNextField(none, 0, 0, 0)),
        CALL(0, ZandorGetPrevField(none, 0, 0, 0)),
        CALL(0, ZandorCreateDoc(none, 1, 0)),
        CALL(0, ZandorGetDocDescr(none, 1, buffer)),
        CALL(0, ZandorSetDocDescr(none, 1, buffer)),
        CALL(0, ZandorGetDocType(none, 1)),
        CALL(-1, ZandorGetDocsCount(none, 0, 0)),
        CALL(0, ZandorGetNextDoc(none, 0, 0, 0)),
        CALL(0, ZandorGetPrevDoc(none, 0, 0, 0)),
        CALL(0, ZandorCreatePage(none, 1, 0)),
        CALL(0, ZandorGetPageDescr(none, 1, buffer)),
        CALL(0, ZandorSetPageDescr(none, 1, buffer)),
        CALL(0, ZandorGetPageType(none, 1)),
        CALL(0, ZandorGetParentDoc(none, 1)),
        CALL(0, ZandorInsertPage2Doc(none, 1, 1, 0)),
        CALL(0, ZandorDeletePage(none, 1, 0)),
        CALL(-1, ZandorGetPagesCount(none, 0, 0)),
        CALL(0, ZandorGetNextPage(none, 0, 0, 0)),
        CALL(0, ZandorGetPrevPage(none, 0, 0, 0)),
        CALL(0, ZandorGetFieldValue(none, 1, 1, buffer)),
        CALL(0, ZandorSetFieldValue(none, 1, 1, "x", buffer)),
        CALL(0, ZandorTextGet(none, 1, &length)),
        CALL(0, ZandorTextUpdate(none, 1, "x", nullptr)),
        CALL(0, ZandorTextNew(none, "x")),
        CALL(0, ZandorTextDelete(none, 1)),
        CALL(0, ZandorSetImageRoot(none, "C:\\img")),
        CALL(0, ZandorGetImageRoot(none)),
        CALL(0, ZandorRegisterImage(none, "a.tif")),
        CALL(0, ZandorGetImageName(none, 1, 0)),
        CALL(0, ZandorSetPageImage(none, 1, 1)),
        CALL(0, ZandorGetPageImage(none, 1)),
        CALL(0, ZandorGetImagePage(none, 1)),
        CALL(0, ZandorGetImageDescr(none, 1, buffer)),
        CALL(0, ZandorSetImageDescr(none, 1, buffer)),
        CALL(-1, ZandorGetImagesCount(none, 0, 0)),
        CALL(0, ZandorGetNextImage(none, 0, 0, 0)),
        CALL(0, ZandorGetPrevImage(none, 0, 0, 0)),
        CALL(0, ZandorGetGpdSuppressedList(none, 1, &signedLength)),
        CALL(0, ZandorSetGpdSuppressedList(none, 1, buffer, 16)),
        CALL(-1, ZandorSetOptions(none, 1)),
        CALL(-1, ZandorGetOptions(none)),
        CALL(1, ZandorPackClose(none)),
        CALL(0, ZandorUnlink(none, 0)),
        CALL(0, ZandorPackClone(0, 0, 0)),
        CALL(0, ZandorAppend(none, none, 0)),
        CALL(0, ZandorLinkPage2Image(none, 1, 1)),
        CALL(0, ZandorUnlinkPage2Image(none, 1, 1)),
        CALL(-1, ZandorGetFramesCount(none, &query)),
        CALL(-1, ZandorGetFramesCount(none, nullptr)),
        CALL(0, ZandorGetNextFrame(none, 0, &query, buffer)),
        CALL(0, ZandorGetPrevFrame(none, 0, &query, buffer)),
        CALL(0xFFFFFFFF, ZandorGetNextFrame(none, 0, nullptr, buffer)),
        CALL(0xFFFFFFFF, ZandorGetPrevFrame(none, 0, nullptr, buffer)),
        CALL(0, ZandorSetFrame(none, 1, buffer)),
        CALL(0, ZandorDeleteFrame(none, 1)),
        CALL(0, ZandorAddFieldFrame(none, 1, buffer)),
#undef CALL
    };
    // Made before the loop, so that it covers all the calls and one report from any of them fails
    // the test.
    Reports reports;
    for (const auto& [name, call] : calls)
        EXPECT_EQ(call(), 0) << name;
    EXPECT_TRUE(reports.Empty());
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(signedLength, 0);
}

// Gives two lowercase digits for each byte, the high half first: byte 0xA3 becomes "a3". Zero
// bytes are written like the others, so whole blocks can be compared.
std::string Hex(const void* bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        // Read as unsigned: where plain char is signed, a byte of 0x80 or more would be negative
        // and index before the digits.
        const unsigned char b = static_cast<const unsigned char*>(bytes)[i];
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// Stops at the terminating zero, so the text must not be null and must have one.
std::string Hex(const char* text)
{
    return Hex(text, std::strlen(text));
}

// Joins the numbers with commas and no spaces, as in "3,1,4,2"; an empty list gives an empty text,
// so a line such as "unlinked=" may end at its sign.
std::string Numbers(const List& list)
{
    std::string text;
    for (int32_t n : list)
        text += (text.empty() ? "" : ",") + std::to_string(n);
    return text;
}

// Steps from 0 to 0 both ways; the two walks must agree.
List Walk(const std::function<int32_t(int32_t)>& next, const std::function<int32_t(int32_t)>& prev)
{
    // The number 0 both starts a walk and ends it. The limit of 1000 entries ends the loop on a
    // chain that never comes back to 0; it also means that a longer chain is cut, and then the
    // first 1000 entries are compared with the last 1000.
    List forward;
    for (int32_t h = next(0); h != 0 && forward.size() < 1000; h = next(h))
        forward.push_back(h);
    // Each entry goes in at the front, so the backward walk ends up in forward order: steps 2, 4,
    // 1, 3 become 3, 1, 4, 2 and can be compared directly.
    List backward;
    for (int32_t h = prev(0); h != 0 && backward.size() < 1000; h = prev(h))
        backward.insert(backward.begin(), h);
    EXPECT_EQ(forward, backward) << "walked backward";
    // A disagreement is recorded as a failure without stopping, and the caller goes on with the
    // forward list.
    return forward;
}

// The links and frames as the calls give them, in the fixture script's
// lines: links by page and by image, the unlinked images in ascending
// order, every frame, and the frames of each field on each page.
void DumpLinksAndFrames(ZandorPack* pack, uint32_t pages, uint32_t images, uint32_t fields,
                        std::vector<std::string>& lines)
{
    // Relies on pages being numbered from 1 to their count without gaps, as do the loops over
    // images and fields below.
    for (uint32_t g = 1; g <= pages; ++g) {
        const List linked = Walk([&](int32_t i) { return ZandorGetNextImage(pack, i, 10, g); },
                                 [&](int32_t i) { return ZandorGetPrevImage(pack, i, 10, g); });
        EXPECT_EQ(ZandorGetImagesCount(pack, 10, g), static_cast<int32_t>(linked.size()));
        lines.push_back("links page " + std::to_string(g) + " images=" + Numbers(linked));
    }
    // The same links seen from the other side. Both directions are written, so a link recorded at
    // one end only makes these lines differ from the script's.
    for (uint32_t i = 1; i <= images; ++i) {
        const List linked = Walk([&](int32_t g) { return ZandorGetNextPage(pack, g, 10, i); },
                                 [&](int32_t g) { return ZandorGetPrevPage(pack, g, 10, i); });
        EXPECT_EQ(ZandorGetPagesCount(pack, 10, i), static_cast<int32_t>(linked.size()));
        lines.push_back("links image " + std::to_string(i) + " pages=" + Numbers(linked));
    }
    List unlinked = Walk([&](int32_t i) { return ZandorGetNextImage(pack, i, 1, 0); },
                         [&](int32_t i) { return ZandorGetPrevImage(pack, i, 1, 0); });
    EXPECT_EQ(ZandorGetImagesCount(pack, 1, 0), static_cast<int32_t>(unlinked.size()));
    // Sorted only now, because Walk needed the chain's own order to compare its two directions.
    std::sort(unlinked.begin(), unlinked.end());
    lines.push_back("unlinked=" + Numbers(unlinked));

    // Keyed by frame number: the frames are found image by image but must be written in ascending
    // order of their numbers.
    std::map<uint32_t, std::string> frames;
    for (uint32_t i = 1; i <= images; ++i) {
        // The query also carries answers back. It starts with field 0, and after each step its
        // image and field are read as those of the frame just found. It is made anew for each
        // image, so nothing is carried over from the last one.
        tagZandorFrameQuery query{2, 2, 0, 0, i};
        const int32_t count = ZandorGetFramesCount(pack, &query);
        int32_t seen = 0;
        unsigned char data[16];
        // Allows one frame more than the count before stopping. With a count of 2 and a chain that
        // loops, the body runs for seen = 0, 1 and 2 and leaves with seen = 3, so the loop ends
        // and the comparison below fails instead of hanging.
        for (uint32_t n = ZandorGetNextFrame(pack, 0, &query, data); n != 0 && seen <= count;
             n = ZandorGetNextFrame(pack, n, &query, data), ++seen) {
            EXPECT_EQ(query.image, i);
            frames[n] = "frame " + std::to_string(n) + " image=" + std::to_string(i)
                + " field=" + std::to_string(query.field) + " data=" + Hex(data, sizeof data);
        }
        EXPECT_EQ(seen, count) << "frames of image " << i;
    }
    for (const auto& [n, line] : frames)
        lines.push_back(line);
    for (uint32_t g = 1; g <= pages; ++g) {
        for (uint32_t f = 1; f <= fields; ++f) {
            // Made anew for each page and field, since a step may write into the query. A pair
            // without frames gets no line, and the frames' data is not asked for again here.
            tagZandorFrameQuery query{2, 5, g, f, 0};
            const List found = Walk([&](int32_t n) { return ZandorGetNextFrame(pack, n, &query, nullptr); },
                                    [&](int32_t n) { return ZandorGetPrevFrame(pack, n, &query, nullptr); });
            EXPECT_EQ(ZandorGetFramesCount(pack, &query), static_cast<int32_t>(found.size()));
            if (!found.empty())
                lines.push_back("frames page " + std::to_string(g) + " field " + std::to_string(f) + " = "
                                + Numbers(found));
        }
    }
}

// What the calls answer about the open pack, in the lines of the fixture
// script's reader. `freeValues` is the number of removed values whose
// records no new value took, which no call tells.
std::vector<std::string> DumpThroughCalls(ZandorPack* pack, int freeValues)
{
    // The order in which lines are added is part of the check: the callers compare the whole
    // vector with the script's, so a new line needs its counterpart at the same place there.
    std::vector<std::string> lines;
    unsigned char descr[1024];
    EXPECT_EQ(ZandorGetPackDescr(pack, descr), 1);
    // Bytes 28 to 31 are written as zeros whatever the pack answers, so the comparison does not
    // depend on the value found there.
    std::memset(descr + 28, 0, 4);
    lines.push_back("descr " + Hex(descr, sizeof descr));
    lines.push_back("root " + Hex(ZandorGetImageRoot(pack)));

    const int32_t docTypes = ZandorGetDocTypesCount(pack);
    lines.push_back("doctypes " + std::to_string(docTypes));
    for (int32_t t = 1; t <= docTypes; ++t) {
        // The call is given no size for this array, so a pack dumped here must have at most 64
        // page types in a document type. The number returned marks the end of the copied range and
        // must not be negative.
        uint32_t children[64];
        const int32_t n = ZandorGetChildPageTypes(pack, t, children);
        lines.push_back("doctype " + std::to_string(t) + " docs=" + std::to_string(ZandorGetDocsCount(pack, 1, t))
                        + " children=" + Numbers(List(children, children + n)));
    }
    const int32_t pageTypes = ZandorGetPageTypesCount(pack);
    lines.push_back("pagetypes " + std::to_string(pageTypes));
    for (int32_t t = 1; t <= pageTypes; ++t) {
        // The fields of one page type in their chain order, which need not be the order of their
        // numbers. The call that counts them must agree with the walk.
        const List chain = Walk([&](int32_t f) { return ZandorGetNextField(pack, f, 1, t); },
                                [&](int32_t f) { return ZandorGetPrevField(pack, f, 1, t); });
        EXPECT_EQ(ZandorGetFieldsCount(pack, 1, t), static_cast<int32_t>(chain.size()));
        lines.push_back("pagetype " + std::to_string(t) + " pages=" + std::to_string(ZandorGetPagesCount(pack, 2, t))
                        + " T=" + Numbers(chain));
    }
    const int32_t fields = ZandorGetFieldsCount(pack, 0, 0);
    lines.push_back("fields " + std::to_string(fields));
    for (int32_t f = 1; f <= fields; ++f) {
        char field[256];
        EXPECT_EQ(ZandorGetFieldDescr(pack, f, field), 1);
        // Bounded by the block, so a name that fills all 256 bytes without a zero is still read
        // within it.
        lines.push_back("field " + std::to_string(f) + " name=" + Hex(field, strnlen(field, sizeof field)));
    }
    const int32_t formTypes = ZandorGetFormTypesCount(pack);
    lines.push_back("formtypes " + std::to_string(formTypes));
    for (int32_t f = 1; f <= formTypes; ++f)
        lines.push_back("formtype " + std::to_string(f) + " parent=" + std::to_string(ZandorGetParentPageType(pack, f, nullptr)));

    const List docs = Walk([&](int32_t d) { return ZandorGetNextDoc(pack, d, 0, 0); },
                           [&](int32_t d) { return ZandorGetPrevDoc(pack, d, 0, 0); });
    EXPECT_EQ(ZandorGetDocsCount(pack, 0, 0), static_cast<int32_t>(docs.size()));
    lines.push_back("D=" + Numbers(docs));
    // Goes by document number and not in the order of the chain: the built pack's chain is 3,1,2
    // while its lines run 1, 2, 3. The length of the chain serves as the highest number.
    for (int32_t d = 1; d <= static_cast<int32_t>(docs.size()); ++d) {
        const List chain = Walk([&](int32_t g) { return ZandorGetNextPage(pack, g, 3, d); },
                                [&](int32_t g) { return ZandorGetPrevPage(pack, g, 3, d); });
        EXPECT_EQ(ZandorGetPagesCount(pack, 3, d), static_cast<int32_t>(chain.size()));
        unsigned char doc[64];
        EXPECT_EQ(ZandorGetDocDescr(pack, d, doc), 1);
        lines.push_back("doc " + std::to_string(d) + " type=" + std::to_string(ZandorGetDocType(pack, d))
                        + " G=" + Numbers(chain) + " descr=" + Hex(doc, sizeof doc));
    }

    // Pages marked deleted are part of this walk as long as ZandorSetOptions has not been called
    // to pass them over. The built pack leaves pages 3 and 6 marked, and its line still reads
    // P=6,1,2,3,4,5 with deleted=2.
    const List pages = Walk([&](int32_t g) { return ZandorGetNextPage(pack, g, 0, 0); },
                            [&](int32_t g) { return ZandorGetPrevPage(pack, g, 0, 0); });
    EXPECT_EQ(ZandorGetPagesCount(pack, 0, 0), static_cast<int32_t>(pages.size()));
    lines.push_back("P=" + Numbers(pages) + " nodoc=" + std::to_string(ZandorGetPagesCount(pack, 1, 0))
                    + " deleted=" + std::to_string(ZandorGetPagesCount(pack, 4, 0)));
    for (int32_t g = 1; g <= static_cast<int32_t>(pages.size()); ++g) {
        unsigned char page[64];
        EXPECT_EQ(ZandorGetPageDescr(pack, g, page), 1);
        // The flags are the first four bytes of the description, copied out because a byte array
        // need not be aligned for a 32-bit read.
        uint32_t flags;
        std::memcpy(&flags, page, sizeof flags);
        int32_t length = 0;
        // The list is written by its returned length and not as text up to a zero. A null answer
        // is kept apart as "none", so it differs from a list of length 0.
        const char* list = ZandorGetGpdSuppressedList(pack, g, &length);
        lines.push_back("page " + std::to_string(g) + " type=" + std::to_string(ZandorGetPageType(pack, g))
                        + " doc=" + std::to_string(ZandorGetParentDoc(pack, g)) + " flags=" + std::to_string(flags)
                        + " image=" + std::to_string(ZandorGetPageImage(pack, g)) + " descr=" + Hex(page, sizeof page)
                        + " suppressed=" + (list ? Hex(list, static_cast<size_t>(length)) : "none"));
        // Tries each field on each page, whatever the page's type. The pointer itself is tested,
        // not the text, so an empty text that is returned still gets its line.
        for (int32_t f = 1; f <= fields; ++f) {
            unsigned char geometry[16];
            if (const char* text = ZandorGetFieldValue(pack, g, f, geometry))
                lines.push_back("value " + std::to_string(g) + " " + std::to_string(f) + " text=" + Hex(text)
                                + " geometry=" + Hex(geometry, sizeof geometry));
        }
    }
    lines.push_back("free " + std::to_string(freeValues));

    const int32_t images = ZandorGetImagesCount(pack, 0, 0);
    lines.push_back("images " + std::to_string(images));
    for (int32_t i = 1; i <= images; ++i) {
        unsigned char image[32];
        EXPECT_EQ(ZandorGetImageDescr(pack, i, image), 1);
        // Mode 1 gives the name although the image file does not exist; mode 0 would give an empty
        // text then, as NamesAreReadWithinTheirBlocks checks.
        lines.push_back("image " + std::to_string(i) + " page=" + std::to_string(ZandorGetImagePage(pack, i))
                        + " name=" + Hex(ZandorGetImageName(pack, i, 1)) + " descr=" + Hex(image, sizeof image));
    }
    DumpLinksAndFrames(pack, static_cast<uint32_t>(pages.size()), static_cast<uint32_t>(images),
                       static_cast<uint32_t>(fields), lines);
    return lines;
}

// Sets or removes values through the exported call, counting the records
// that removals free and new values take again.
class Values {
public:
    explicit Values(ZandorPack* pack) : pack(pack) {}

    // A null text removes the value. The assertion returns from this method alone, so the caller
    // carries on with its next value, and the failure is noticed where the test asks
    // HasFatalFailure.
    void Set(int32_t page, int32_t field, const char* text, const void* geometry = nullptr)
    {
        // Must be asked before the call below changes the answer: replacing a value neither frees
        // nor takes a record, and only the state before tells a replacement from a new value.
        const bool had = ZandorGetFieldValue(pack, page, field, nullptr) != nullptr;
        ASSERT_EQ(ZandorSetFieldValue(pack, page, field, text, geometry), 1) << page << "/" << field;
        // Removing a value that was not there frees nothing, so both conditions count.
        if (had && !text)
            ++free;
        // A new value takes a freed record if there is one; with none left the count stays at 0.
        if (!had && text && free > 0)
            --free;
    }
    int Free() const { return free; }

private:
    // Borrowed from the caller. Once the pack is closed, only Free() may be used.
    ZandorPack* pack;
    int free = 0;
};

// Needs an empty pack, because the numbers it asserts and reuses start at 1. An assertion that
// fails returns early with the pack half built, so callers must ask HasFatalFailure before they
// use the pack.
void BuildEverything(ZandorPack* pack, Values& values)
{
    ASSERT_EQ(ZandorAddDocType(pack, Block<1024>("passport").data()), 1);
    ASSERT_EQ(ZandorAddDocType(pack, Block<1024>("visa").data()), 2);
    // Each page type names a text of its own at 288.
    for (const char* name : {"front", "back", "extra"}) {
        auto descr = Block<1024>(name);
        // The text is stored before the type, because its handle has to be in the block that
        // ZandorAddPageType receives. The merge test reads the handle back from the same offset.
        const uint32_t text = ZandorTextNew(pack, (std::string("the ") + name + " page").c_str());
        std::memcpy(&descr[288], &text, sizeof text);
        ASSERT_GT(ZandorAddPageType(pack, descr.data()), 0);
    }
    ASSERT_EQ(ZandorAddFormType(pack, Block<512>("ZP12").data()), 1);
    ASSERT_EQ(ZandorAddFormType(pack, Block<512>("ZP21").data()), 2);
    // Form type 1 stays without a parent, so the dump covers both a linked and an unlinked form
    // type.
    ASSERT_EQ(ZandorLinkFormType2PageType(pack, 2, 1, Block<512>("x").data()), 1);
    ASSERT_EQ(ZandorLinkPageType2DocType(pack, 1, 1, nullptr), 1);
    ASSERT_EQ(ZandorLinkPageType2DocType(pack, 2, 1, nullptr), 1);
    ASSERT_EQ(ZandorLinkPageType2DocType(pack, 3, 2, nullptr), 1);

    // A `before` of 0 appends, another number puts the field ahead of that one. For page type 1:
    // 1, then 1,2, then TITLE ahead of 1 gives 3,1,2, then BIRTH ahead of 2 gives 3,1,4,2. For
    // page type 2, CITY goes ahead of 5, giving 6,5. The test compares these chains literally.
    const struct {
        int32_t type;
        const char* name;
        int32_t before;
    } fields[] = {{1, "SURNAME", 0}, {1, "NAME", 0},  {1, "TITLE", 1}, {1, "BIRTH", 2},
                  {2, "ADDRESS", 0}, {2, "CITY", 5}, {3, "NOTE", 0}};
    for (const auto& f : fields)
        ASSERT_GT(ZandorAddField(pack, f.type, Block<256>(f.name).data(), f.before), 0);

    ASSERT_EQ(ZandorCreateDoc(pack, 1, 0), 1);
    ASSERT_EQ(ZandorCreateDoc(pack, 2, 0), 2);
    // Document 3 goes ahead of document 1, so the chain is 3,1,2 and differs from the order of the
    // numbers.
    ASSERT_EQ(ZandorCreateDoc(pack, 1, 1), 3);
    ASSERT_EQ(ZandorSetDocDescr(pack, 2, Block<64>("visa of 2024").data()), 1);
    const int32_t pageTypes[] = {1, 2, 1, 2, 3};
    for (int32_t t : pageTypes)
        ASSERT_GT(ZandorCreatePage(pack, t, 0), 0);
    // Page 6 goes to the front of the pack in the same way and is put in no document below.
    ASSERT_EQ(ZandorCreatePage(pack, 1, 1), 6);

    // Each row takes the page out of the document it is in. Document 1 goes 1; 1,2; 5,1,2; loses
    // page 2 to document 3; and the last row puts page 1 at the end again, leaving 5,1. Document 2
    // holds 3,4 until page 4 is moved to document 0, which means none. Pages 4 and 6 are then in
    // no document, hence nodoc=2.
    const struct {
        int32_t doc;
        int32_t page;
        int32_t before;
    } moves[] = {{1, 1, 0}, {1, 2, 0}, {2, 3, 0}, {2, 4, 0}, {1, 5, 1}, {3, 2, 0}, {0, 4, 0}, {1, 1, 0}};
    for (const auto& m : moves)
        ASSERT_EQ(ZandorInsertPage2Doc(pack, m.doc, m.page, m.before), 1);
    auto descr = Block<64>("page two");
    // The first four bytes are the flags word that the dump reads, so the block's own content must
    // not stand there.
    std::memset(descr.data(), 0, 4);
    ASSERT_EQ(ZandorSetPageDescr(pack, 2, descr.data()), 1);
    for (const auto& [page, undelete] : {std::pair{3, 0}, {4, 0}, {4, 1}, {6, 0}})
        ASSERT_EQ(ZandorDeletePage(pack, page, undelete), 1);

    // Images first: a value's rectangle is framed on its page's image.
    ASSERT_EQ(ZandorSetImageRoot(pack, "C:\\scans"), 1);
    for (const char* name : {"a.tif", "b.tif", "c.tif"})
        ASSERT_GT(ZandorRegisterImage(pack, name), 0);
    ASSERT_EQ(ZandorSetImageDescr(pack, 1, Block<32>("first scan").data()), 1);
    // Page 2 is given two images in turn, and image 2 is given to two pages, so more than plain
    // one-to-one links is tried.
    ASSERT_EQ(ZandorSetPageImage(pack, 1, 1), 1);
    ASSERT_EQ(ZandorSetPageImage(pack, 2, 2), 1);
    ASSERT_EQ(ZandorSetPageImage(pack, 2, 3), 1);
    ASSERT_EQ(ZandorSetPageImage(pack, 5, 2), 1);

    const auto g1 = Block<16>("g1");
    const auto g2 = Block<16>("g2");
    // The order of these calls decides the number of free records. The first six values are new
    // and the next two replace one. Removing 1/2 and 2/5 makes 2 free; 3/7 has nothing to remove;
    // the new values 6/2 and 1/2 take both, leaving 0; 6/4 has nothing to remove either; removing
    // 1/3 leaves 1. That is the expected line "free 1".
    values.Set(1, 1, "Ivanov", g1.data());
    values.Set(1, 2, "Ivan");
    values.Set(1, 3, "Mr", g2.data());
    values.Set(2, 5, "Tverskaya 1");
    values.Set(2, 6, "");
    values.Set(6, 1, "Petrov");
    values.Set(1, 1, "Ivanov-Sidorov");
    values.Set(1, 1, "Iv", g2.data());
    values.Set(1, 2, nullptr);
    values.Set(2, 5, nullptr);
    values.Set(3, 7, nullptr); // nothing to remove
    values.Set(6, 2, "Petr");
    values.Set(1, 2, "Ivan again");
    values.Set(6, 4, nullptr);
    values.Set(1, 3, nullptr);

    // The length is passed apart from the text and leaves out the closing zero: 21 bytes here and
    // 5 below.
    ASSERT_EQ(ZandorSetGpdSuppressedList(pack, 1, "SUPPRESSED-RULES-LIST", 21), 1);
    ASSERT_EQ(ZandorSetGpdSuppressedList(pack, 5, "short", 5), 1);
}

TEST(PackCalls, BuiltThroughTheCallsAndReadByTheScript)
{
    ScratchPack p;
    Values values(p.pack);
    BuildEverything(p.pack, values);
    // A fatal failure inside a helper returns from the helper only, so the test has to stop itself
    // here.
    if (HasFatalFailure())
        return;
    std::vector<std::string> calls;
    {
        Reports reports; // page 5's short list is reported
        calls = DumpThroughCalls(p.pack, values.Free());
    }
    // Closed before the script reads, so the comparison is with the files as a finished session
    // leaves them.
    p.Close();
    const ReadBack read = ReadWithScript(p.path);
    ASSERT_TRUE(read.ok) << read.failure;
    EXPECT_EQ(read.lines, calls);

    p.Reopen();
    // Needed again, because this dump asks once more for the list of page 5.
    Reports reports;
    EXPECT_EQ(DumpThroughCalls(p.pack, values.Free()), calls) << "the same after an open";
    // The pack as built: a few lines that the layout above must give.
    const std::string expected[] = {
        "pagetype 1 pages=3 T=3,1,4,2", "pagetype 2 pages=2 T=6,5", "D=3,1,2", "P=6,1,2,3,4,5 nodoc=2 deleted=2",
        "doctype 1 docs=2 children=1,2", "free 1",
    };
    // The calls and the script could agree on a pack that was built otherwise than intended; these
    // lines, worked out by hand, tie both to the layout.
    for (const std::string& line : expected)
        EXPECT_NE(std::find(calls.begin(), calls.end(), line), calls.end()) << line;
}

// A pack that a merge filled reads the same through the calls and through
// the script: types matched by case, new fields, pages made again, the
// link and frame files.
TEST(PackCalls, MergedPackIsReadAlikeByTheScript)
{
    ScratchPack source;
    Values values(source.pack);
    BuildEverything(source.pack, values);
    if (HasFatalFailure())
        return;
    ScratchPack destination;
    // Differs from the source's "front" only in case and must be taken as the same type: the
    // merged pack then has 3 page types, where a separate one would make 4.
    ASSERT_EQ(ZandorAddPageType(destination.pack, Block<1024>("FRONT").data()), 1u);
    ASSERT_GT(ZandorAddField(destination.pack, 1, Block<256>("NAME").data(), 0), 0u);
    ASSERT_GT(ZandorCreatePage(destination.pack, 1, 0), 0u);
    ASSERT_EQ(ZandorRegisterImage(destination.pack, "d.tif"), 1u);
    ASSERT_EQ(ZandorSetPageImage(destination.pack, 1, 1), 1);
    // The destination has a page, a field, an image and a value of its own, so what is merged must
    // be numbered after or matched with what is there.
    ASSERT_EQ(ZandorSetFieldValue(destination.pack, 1, 1, "own", Block<16>("r").data()), 1);
    std::vector<std::string> calls;
    {
        Reports reports;
        ASSERT_EQ(ZandorAppend(destination.pack, source.pack, 0), 1);
        // No value was ever removed in the destination, so the number of free records is 0.
        calls = DumpThroughCalls(destination.pack, 0);
    }
    destination.Close();
    const ReadBack read = ReadWithScript(destination.path);
    ASSERT_TRUE(read.ok) << read.failure;
    EXPECT_EQ(read.lines, calls);
    // The destination's own page and the source's six make 7. None is in a document and none is
    // marked deleted, although the source had four of its pages in documents and two marked.
    for (const char* line : {"pagetypes 3", "P=1,2,3,4,5,6,7 nodoc=7 deleted=0"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), line), calls.end()) << line;
    // The new types brought their texts.
    destination.Reopen();
    // Types 2 and 3 are the ones the merge added. Type 1 was the destination's own and was given
    // no text here. The handle is looked up in the destination, so it must be valid there and not
    // just copied from the source.
    for (const auto& [type, text] : {std::pair<uint32_t, const char*>{2, "the back page"}, {3, "the extra page"}}) {
        unsigned char descr[1024];
        ASSERT_EQ(ZandorGetPageTypeDescr(destination.pack, type, descr), 1);
        uint32_t handle;
        std::memcpy(&handle, &descr[288], sizeof handle);
        const char* stored = ZandorTextGet(destination.pack, handle, nullptr);
        EXPECT_STREQ(stored ? stored : "<none>", text);
    }
}

// As the printing library opens a pack: from C, with a zeroed buffer for
// the ignored word. A path without a pack gives NULL and makes no file.
TEST(PackCalls, OpenFromCAndOpenOfNothing)
{
    ScratchPack p;
    p.Close();
    EXPECT_EQ(zandorTestOpensFromC(p.path.c_str()), 1);
    ScratchDir empty;
    {
        Reports reports;
        EXPECT_EQ(zandorTestOpensFromC(PackPath(empty.path()).c_str()), 0);
    }
    // A failed open must leave the folder as it was, with no lock file or empty pack in it either.
    EXPECT_TRUE(FolderNames(empty.path()).empty());
}

TEST(PackCalls, NumbersBeyondSixteenBitsAreRefused)
{
    ScratchDir dir;
    WriteFixtures(dir, {"many-types"});
    const std::string path = PackPath(dir.path() / "many-types");
    ZandorPack* pack = ZandorPackOpen(path.c_str(), 0);
    ASSERT_NE(pack, nullptr);
    const auto type = Block<1024>("type");
    // The fixture already holds 32766 types and fields, so each first addition gets 32767, the
    // largest signed 16-bit number, and the next one has to be refused.
    EXPECT_EQ(ZandorAddDocType(pack, type.data()), 32767);
    EXPECT_EQ(ZandorAddPageType(pack, type.data()), 32767);
    EXPECT_EQ(ZandorAddField(pack, 32767, Block<256>("LAST").data(), 0), 32767);
    const std::pair<const char*, std::function<int32_t()>> refused[] = {
        {"document type 32768", [&] { return ZandorAddDocType(pack, type.data()); }},
        {"page type 32768", [&] { return ZandorAddPageType(pack, type.data()); }},
        {"field 32768", [&] { return ZandorAddField(pack, 32767, Block<256>("MORE").data(), 0); }},
    };
    // Each refusal has its own Reports, so that a report from one call cannot stand in for
    // another's.
    for (const auto& [name, call] : refused) {
        Reports reports;
        EXPECT_EQ(call(), 0) << name;
        EXPECT_FALSE(reports.lines.empty()) << name;
    }
    // The counts are asked after the refusals: a refused addition must leave nothing behind. Page
    // type 32767 has the one field "LAST" and not the refused one.
    EXPECT_EQ(ZandorGetDocTypesCount(pack), 32767);
    EXPECT_EQ(ZandorGetFieldsCount(pack, 0, 0), 32767);
    EXPECT_EQ(ZandorGetFieldsCount(pack, 1, 32767), 1);

    // The largest numbers serve in documents, pages and values.
    ASSERT_EQ(ZandorCreateDoc(pack, 32767, 0), 1);
    ASSERT_EQ(ZandorCreatePage(pack, 32767, 0), 1);
    ASSERT_EQ(ZandorInsertPage2Doc(pack, 1, 1, 0), 1);
    ASSERT_EQ(ZandorSetFieldValue(pack, 1, 32767, "last", nullptr), 1);
    // Closed and opened again, so the answers below come from what was written to the files.
    ZandorPackClose(pack);
    pack = ZandorPackOpen(path.c_str(), 0);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(ZandorGetDocType(pack, 1), 32767);
    EXPECT_EQ(ZandorGetPageType(pack, 1), 32767);
    EXPECT_STREQ(ZandorGetFieldValue(pack, 1, 32767, nullptr), "last");
    // The field next to it has no value, so the lookup must compare the whole number.
    EXPECT_EQ(ZandorGetFieldValue(pack, 1, 32766, nullptr), nullptr);
    ZandorPackClose(pack);
}

// Page type 1 with fields 1 to 4; pages 1 to 4 in no document; page 1 has
// the values "v1" to "v4" of fields 1 to 4 in value records 1 to 4.
std::string SmallClosedPack(const ScratchDir& dir)
{
    const std::string path = PackPath(dir.path());
    ZandorPack* pack = ZandorPackCreate(path.c_str(), 1);
    ZandorAddPageType(pack, Block<1024>("p").data());
    for (int32_t f = 1; f <= 4; ++f) {
        ZandorAddField(pack, 1, Block<256>("F").data(), 0);
        ZandorCreatePage(pack, 1, 0);
    }
    // The values are set one after another in field order, so the record number equals the field
    // number; tests that patch records by number depend on it. EXPECT is used because ASSERT
    // cannot return from a function that returns a string.
    for (int32_t f = 1; f <= 4; ++f)
        EXPECT_EQ(ZandorSetFieldValue(pack, 1, f, ("v" + std::to_string(f)).c_str(), nullptr), 1);
    // Closed before the path is returned, since callers patch the files themselves.
    ZandorPackClose(pack);
    return path;
}

// A field number below 1, a free record's mark, on a value that its page's
// chain holds: no write makes one, and a reader would pass the value over.
TEST(PackCalls, ValueOfAFieldNumberBelowOneIsRefused)
{
    // The offset of the field number in a value record, patched as a signed 16-bit number, of
    // which -32768 is the least.
    constexpr int kField = 24;
    for (const int field : {-1, -32768, 0}) {
        SCOPED_TRACE(field);
        ScratchDir dir;
        const std::string path = SmallClosedPack(dir);
        PatchWithScript(path, 7, 2, kField, "h", field);
        // Taken after the patch and before the open, so that the comparison at the end shows
        // whether the refused open changed a file.
        const auto files = FolderFiles(dir.path());
        Reports reports;
        EXPECT_EQ(ZandorPackOpen(path.c_str(), 0), nullptr);
        // The report has to name both the value file and the page file, whose chain leads to the
        // bad record.
        EXPECT_TRUE(reports.HasLine({"pack.$07", "pack.$06"}));
        EXPECT_EQ(FolderFiles(dir.path()), files);
    }
}

TEST(PackCalls, NamesAreReadWithinTheirBlocks)
{
    ScratchDir dir;
    const std::string path = PackPath(dir.path());
    ZandorPack* pack = ZandorPackCreate(path.c_str(), 1);
    ZandorAddDocType(pack, Block<1024>("d").data());
    ASSERT_EQ(ZandorCreateDoc(pack, 1, 0), 1); // the header's next bytes are not zero
    ASSERT_EQ(ZandorRegisterImage(pack, "a.tif"), 1);
    ZandorPackClose(pack);
    // A name of 40 characters and a root of 256, neither with its zero,
    // each followed by bytes that are not zero either.
    PatchWithScript(path, 8, 1, 40, "48s", 0, std::string(40, 'N') + "reserved");
    PatchWithScript(path, -1, 0, 1024, "256s", 0, std::string(256, 'R'));
    pack = ZandorPackOpen(path.c_str(), 0);
    ASSERT_NE(pack, nullptr);
    // All 40 characters of the name come back and none of "reserved" after them, whereas 255 of
    // the root's 256 characters do. The two limits differ, so one must not be copied to the other.
    EXPECT_EQ(std::string(ZandorGetImageName(pack, 1, 1)), std::string(40, 'N'));
    EXPECT_EQ(std::string(ZandorGetImageRoot(pack)), std::string(255, 'R'));
    EXPECT_EQ(std::string(ZandorGetImageName(pack, 1, 2)), std::string(40, 'N'));
    EXPECT_EQ(std::string(ZandorGetImageName(pack, 1, 0)), "") << "no such file";
    ZandorPackClose(pack);
}

// An open refuses chains that loop; chains made to loop under an open pack,
// by a writer that does not heed its lock, still end every walk.
TEST(PackCalls, LoopingChainsEndWalksWithAReport)
{
    ScratchDir dir;
    const std::string path = SmallClosedPack(dir);
    const PackHandle open(ZandorPackOpen(path.c_str(), 0));
    ZandorPack* const pack = open.get();
    ASSERT_NE(pack, nullptr);
    // The open read neither pages nor values, so the pack reads these.
    PatchWithScript(path, 6, 4, 20, "I", 1); // page 4's next in the pack: page 1
    // The value chain now runs 1, 2, 3, 2, 3 and so on, and value 4 cannot be reached any more.
    // The page chain runs 1, 2, 3, 4, 1 in the same way.
    PatchWithScript(path, 7, 3, 26, "I", 2); // value 3's next on page 1: value 2
    // Pages are marked by number, so the looping chain does not matter here. With every page
    // marked, the last two walks below meet no page at which they could stop.
    for (int32_t g = 1; g <= 4; ++g)
        ASSERT_EQ(ZandorDeletePage(pack, g, 0), 1);
    // The order counts: the fourth entry sets the option that passes over marked pages, and the
    // fifth relies on its still being set.
    const std::pair<const char*, std::function<intptr_t()>> walks[] = {
        {"pages of a page type that has none", [&] { return ZandorGetNextPage(pack, 0, 2, 9); }},
        {"a value past the loop", [&] { return AsNumber(ZandorGetFieldValue(pack, 1, 4, nullptr)); }},
        {"a new value past the loop", [&] { return AsNumber(ZandorSetFieldValue(pack, 1, 4, "x", nullptr)); }},
        // Every page is marked deleted: a walk that passes them over finds none.
        {"pages not marked", [&] { return (ZandorSetOptions(pack, 1), ZandorGetNextPage(pack, 0, 0, 0)); }},
        {"pages not marked in no document", [&] { return ZandorGetNextPage(pack, 2, 1, 0); }},
    };
    // An answer of 0 is not enough: the walk must also report, or a broken chain would look the
    // same as one that simply ended.
    for (const auto& [name, walk] : walks) {
        Reports reports;
        EXPECT_EQ(walk(), 0) << name;
        EXPECT_FALSE(reports.lines.empty()) << name;
    }
}

} // namespace
