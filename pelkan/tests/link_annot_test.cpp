// Link annotations of labels and pictures: which address a link text opens,
// and the two objects a link makes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "conversion_testing.h"
#include "convert/pdf_conv_context.h"
#include "convert/pdf_link_annot.h"

namespace {

using pelkan_testing::addAtom;

TEST(LinkTarget, FileWebAndMailLinks)
{
    struct Case {
        std::string text;
        std::string uri;
        std::string file;
    };
    const Case cases[] = {
        {"file://C:\\data\\form.pdf", "", "C:\\data\\form.pdf"},
        {"file://", "", ""},                                     // no path: no link
        {"host:8080/abc?x=1", "http://host:8080/abc?x=1", ""},   // path and query kept
        {"site.ru/docs/a.html", "http://site.ru/docs/a.html", ""},
        {"http://site.ru/docs/a.html", "http://site.ru/docs/a.html", ""},
        {"a@b.ru", "mailto:a@b.ru", ""},
        {"mailto:a@b.ru", "mailto:a@b.ru", ""},
        {"see file://x", "http://see file://x", ""},             // a file link only at the start
        {"host/a:b", "", ""},                                    // does not split
        {"x.ru/http://y", "", ""},
        {"", "", ""},
        {"h.ru/" + std::string(260, 'a'), "", ""},               // longer than any address written
    };
    for (const Case& c : cases) {
        const pelkan::LinkTarget target = pelkan::ClassifyLink(c.text);
        EXPECT_EQ(target.uri, c.uri) << c.text;
        EXPECT_EQ(target.file, c.file) << c.text;
    }
}

// Gives each test a fresh page of 2480 by 3508 units at 300 dpi, which is 595.2 by 841.92 points
// at 72/300 = 0.24 points per unit. GoogleTest builds a new fixture for each test, so the
// context's list of annotations starts empty.
class LinkPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the header has to be set before KorvatGetInfo reads it, since the
        // page transform is built from that info.
        form = forms.create();
        pelkan_testing::setHeader(form, {0, 0, 2480, 3508}, 300, "P1");
        tagKorvatInfo info{};
        KorvatGetInfo(form, &info);
        context.FormHandle = form;
        context.Transform = std::make_unique<CPdfPageTransform>(info, tagRect32{0, 0, 2480, 3508});
    }

    // The link's objects as written, or "" when it made none.
    std::string Build(int number, const tagKorvatAtom* atom, int32_t expected)
    {
        CPdfLinkAnnot link(number);
        // The return value is the count of objects made, and the next free number moves on by the
        // same count. With 0 the caller can give the same number to another object.
        EXPECT_EQ(link.CreateLinkAnnot(&context, atom), expected);
        EXPECT_EQ(link.GetNextNumber(), number + expected);
        std::ostringstream written;
        link.Write(written);
        return written.str();
    }

    pelkan_testing::Forms forms;
    KorvatHandle form = 0;
    CPdfConvContext context;
};

TEST_F(LinkPage, LabelAndPictureLinksTakeTwoNumbersEach)
{
    auto* label = addAtom<tagKorvatLabel>(form, "L", {0, 0, 299, 99});
    label->url = static_cast<uint32_t>(KorvatAddStr(form, "host:8080/abc?x=1", -1));
    const std::string web = Build(10, &label->head, 2);
    // The rectangle is the atom's box in points with y counted from the bottom of the page: the
    // right edge is 299 * 0.24 = 71.76 and the lower edge is 841.92 - 99 * 0.24 = 818.16. The
    // annotation takes the first number and points to its action under the second.
    EXPECT_EQ(web, "10 0 obj\r<< \r/Type /Link \r/Subtype /Link \r/Rect [ 0 818.16 71.76 841.92 ] \r"
                   "/Border [ 0 0 0 ] \r/A 11 0 R \r>> \rendobj\r"
                   "11 0 obj\r<< \r/S /URI \r/URI (http://host:8080/abc?x=1) \r>> \rendobj\r");

    auto* pict = addAtom<tagKorvatPict>(form, "P", {300, 0, 599, 99});
    pict->url = static_cast<uint32_t>(KorvatAddStr(form, "file://C:\\data\\form.pdf", -1));
    // Numbering goes on at 12, after the label's two objects. The left edge is 300 * 0.24 = 72.
    // Each backslash of the path is doubled, since a PDF literal string uses it as the escape
    // character.
    EXPECT_EQ(Build(12, &pict->head, 2),
              "12 0 obj\r<< \r/Type /Link \r/Subtype /Link \r/Rect [ 72 818.16 143.76 841.92 ] \r"
              "/Border [ 0 0 0 ] \r/A 13 0 R \r>> \rendobj\r"
              "13 0 obj\r<< \r/S /Launch \r/F << /Type /FileSpec /F (C:\\\\data\\\\form.pdf) >> \r>> \rendobj\r");
    // The page lists the annotations alone; the actions 11 and 13 are reached through their /A
    // entries.
    EXPECT_EQ(context.PageAnnots, (std::vector<int>{10, 12}));
}

TEST_F(LinkPage, NoLinkMakesNothing)
{
    // Three ways to have no link: a label without a link text, a label whose text ClassifyLink
    // turns down, and a text field, which is an atom of another kind.
    auto* plain = addAtom<tagKorvatLabel>(form, "L", {0, 0, 299, 99});
    EXPECT_EQ(Build(10, &plain->head, 0), "");
    auto* broken = addAtom<tagKorvatLabel>(form, "B", {0, 0, 299, 99});
    broken->url = static_cast<uint32_t>(KorvatAddStr(form, "host/a:b", -1));
    EXPECT_EQ(Build(10, &broken->head, 0), "");
    auto* text = addAtom<tagKorvatText>(form, "T", {0, 0, 299, 99});
    EXPECT_EQ(Build(10, &text->head, 0), "");
    // A number left in this list would make the page refer to an object that was not written.
    EXPECT_THAT(context.PageAnnots, ::testing::IsEmpty());
}

} // namespace
