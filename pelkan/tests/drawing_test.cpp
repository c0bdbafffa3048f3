// Page transform, path operators, colours, line styles and the drawn shapes:
// golden bytes of the content stream pieces they write.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <korvat/atom.h>
#include <korvat/form_info.h>

#include "objects/pdf_array.h"
#include "objects/pdf_colors.h"
#include "objects/pdf_drawing.h"
#include "objects/pdf_line_styles.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_page_transform.h"
#include "objects/pdf_paths.h"
#include "pdf_testing.h"

using pelkan_testing::bytesOf;

namespace {

// Zeroing the whole structure first gives the fields not set here a known value. Passing 0 for a
// resolution is meant to work: the transform then takes 300.
tagKorvatInfo formInfo(uint16_t xDpi, uint16_t yDpi)
{
    tagKorvatInfo info;
    std::memset(&info, 0, sizeof info);
    info.xDpi = xDpi;
    info.yDpi = yDpi;
    return info;
}

// The extent starts at the origin, so width and height are also its right and bottom sides, in
// form pixels.
CPdfPageTransform pageTransform(uint16_t xDpi, uint16_t yDpi, int32_t width, int32_t height)
{
    return CPdfPageTransform(formInfo(xDpi, yDpi), tagRect32{0, 0, width, height});
}

// The colour has red in its low byte, so 0x0000FF is red. The style sits in bits 24 to 27 of the
// state; the rectangle is the band the stroke fills, given as left, top, right, bottom.
tagKorvatAtom lineAtom(tagRect16 rect, uint32_t state, uint32_t colorRef)
{
    tagKorvatAtom atom;
    std::memset(&atom, 0, sizeof atom);
    atom.tp = FT_LINE;
    atom.st = state;
    atom.rect = rect;
    atom.foreground = colorRef;
    return atom;
}

// At 288 dpi one point is four pixels, on a page 100 points high: the band
// 40..400 × 317..323 is a stroke of 1.5 points from (10, 20) to (100, 20).
std::string lineFromBand(uint32_t state, uint32_t colorRef)
{
    // The middle of the band, y = 320, is 80 points down a page of 100, which gives 20 from the
    // bottom. For colour 0 the expected bytes hold no RG operator, since black is what a PDF page
    // starts with.
    const CPdfPageTransform transform = pageTransform(288, 288, 800, 400);
    const tagKorvatAtom atom = lineAtom({40, 317, 400, 323}, state, colorRef);
    return bytesOf(CPdfLine(&atom, &transform));
}

// A pixel is 72 / 300 = 0.24 points here. The band {100, 200, 200, 204} has its middle at y = 202,
// so the stroke lies at 841.92 - 48.48 = 793.44 and is 4 * 0.24 = 0.96 wide. A band has to be
// wider than high to count as horizontal: the 4 by 4 one is drawn downwards at x = 102 * 0.24 =
// 24.48.
std::string lineAtA4(tagRect16 rect)
{
    const CPdfPageTransform transform = pageTransform(300, 300, 2480, 3508);
    const tagKorvatAtom atom = lineAtom(rect, 0, 0);
    return bytesOf(CPdfLine(&atom, &transform));
}

// The array form lists two corners, as a MediaBox wants them, whereas the rectangle written by
// itself gives a corner, a width and a height followed by re.
std::string mediaBox(const CPdfPageTransform& transform, tagRect32 extent)
{
    return bytesOf(CPdfArray(CPPdfRect(&transform, extent)));
}

// The bytes are made when write is called, not when the table is built, so a failing form shows up
// under its own name.
struct GoldenCase {
    const char* name;
    std::function<std::string()> write;
    std::string expected;
};

const std::vector<GoldenCase>& goldenCases()
{
    // Built on the first call and handed out by reference afterwards. Points, colours and path
    // operators in the expected strings begin with a space, which lets them be joined without
    // separators; arrays and plain reals do not.
    static const std::vector<GoldenCase> cases = {
        // Transform: the media box of a page from its extent.
        {"A4 at 300 dpi", [] { return mediaBox(pageTransform(300, 300, 2480, 3508), {0, 0, 2480, 3508}); },
         "[ 0 0 595.2 841.92 ]"},
        {"corners of A4 at 300 dpi",
         [] {
             // Form coordinates grow downwards and PDF ones upwards, so the form's origin comes
             // out at the top, y = 3508 * 0.24 = 841.92, and its bottom edge at 0.
             const CPdfPageTransform transform = pageTransform(300, 300, 2480, 3508);
             return bytesOf(transform.ToPdfPoint(0, 0)) + bytesOf(transform.ToPdfPoint(2480, 3508));
         },
         " 0 841.92 595.2 0"},
        {"200 by 100 dpi", [] { return mediaBox(pageTransform(200, 100, 200, 100), {0, 0, 200, 100}); },
         "[ 0 0 72 72 ]"},
        {"a resolution of 0 counts as 300",
         [] { return mediaBox(pageTransform(0, 0, 2480, 3508), {0, 0, 2480, 3508}); }, "[ 0 0 595.2 841.92 ]"},
        {"widths and heights of negative lengths",
         [] {
             // Lengths lose their sign, and the axes scale separately: 100 * 72 / 300 = 24 across
             // and 100 * 72 / 100 = 72 down.
             const CPdfPageTransform transform = pageTransform(300, 100, 10, 10);
             return bytesOf(CPdfReal(transform.ToPdfWidth(-100))) + " "
                    + bytesOf(CPdfReal(transform.ToPdfHeight(-100)));
         },
         "24 72"},
        {"form rectangle normalised",
         [] {
             // Left and right are swapped on purpose. Sorted, the sides run from 0 to 100 * 0.24 =
             // 24 across and from 0 to 200 * 0.24 = 48 up from the page's bottom.
             const CPdfPageTransform transform = pageTransform(300, 300, 2480, 3508);
             return bytesOf(CPPdfRect(&transform, tagRect16{100, 3508, 0, 3308}));
         },
         " 0 0 24 48 re"},
        {"form rectangle without a transform", [] { return bytesOf(CPPdfRect(nullptr, tagRect16{1, 2, 3, 4})); },
         " 0 0 0 0 re"},
        {"SetFromFormRect without a transform keeps the rectangle",
         [] {
             // A missing transform differs between the two ways in: the constructor yields a
             // rectangle of zeros, this call leaves the sides as they were. 1 2 3 4 is then
             // written with width 3 - 1 and height 4 - 2.
             CPPdfRect rect(1, 2, 3, 4);
             rect.SetFromFormRect(nullptr, tagRect16{100, 100, 200, 200});
             return bytesOf(rect);
         },
         " 1 2 2 2 re"},

        // Path operators.
        {"point", [] { return bytesOf(CPPdfPoint(10, 20.5)); }, " 10 20.5"},
        {"segment", [] { return bytesOf(CPPdfLine(10, 20, 100, 20)); }, " 10 20 m 100 20 l"},
        {"rectangle normalised", [] { return bytesOf(CPPdfRect(100, 50, 10, 80)); }, " 10 50 90 30 re"},
        {"rectangle array", [] { return bytesOf(CPdfArray(CPPdfRect(100, 50, 10, 80))); }, "[ 10 50 100 80 ]"},
        {"one side set, not normalised",
         [] {
             // Sorting happens in the constructor and not in the setter, so a left side of 20
             // beyond a right side of 10 is written as a width of -10.
             CPPdfRect rect(0, 0, 10, 10);
             rect.SetLeft(20);
             return bytesOf(rect);
         },
         " 20 0 -10 10 re"},
        {"stroked rectangle", [] { return bytesOf(CPdfRect(100, 50, 10, 80, 0.5)); }, " q 0.5 w 10 50 90 30 re S Q"},

        // Colours: a colour value's byte divided by 255, so white is white; red is
        // the low byte.
        {"black", [] { return bytesOf(CPdfRGBColor(0x000000u)); }, " 0 0 0"},
        {"white from a colour value", [] { return bytesOf(CPdfRGBColor(0xFFFFFFu)); }, " 1 1 1"},
        {"byte order", [] { return bytesOf(CPdfRGBColor(0x804020u)); }, " 0.12549 0.25098 0.501961"},
        {"white from components", [] { return bytesOf(CPdfRGBColor(1.0, 1.0, 1.0)); }, " 1 1 1"},
        {"stroking red", [] { return bytesOf(CPdfStrokingRGBColor(0x0000FFu)); }, " 1 0 0 RG"},
        {"stroking red, colour only",
         [] {
             // WriteColor leaves out the RG operator, for places that need the bare components.
             CPdfStrokingRGBColor red(0x0000FFu);
             std::ostringstream out;
             red.WriteColor(out);
             return out.str();
         },
         " 1 0 0"},
        {"non-stroking from components", [] { return bytesOf(CPdfNonStrokingRGBColor(0.5, 0.25, 1.0)); },
         " 0.5 0.25 1 rg"},
        {"grey levels", [] { return bytesOf(CPdfGrayColor(1)) + bytesOf(CPdfGrayColor(0.25)); }, " 1 0.25"},
        {"grey operators", [] { return bytesOf(CPdfStrokingGrayColor(0.5)) + bytesOf(CPdfNonStrokingGrayColor(0)); },
         " 0.5 G 0 g"},
        {"grey array", [] { return bytesOf(CPdfArray(CPdfGrayColor(0.5))); }, "[ 0.5 ]"},
        {"RGB array", [] { return bytesOf(CPdfArray(CPdfRGBColor(0x0000FFu))); }, "[ 1 0 0 ]"},

        // Line styles.
        {"width", [] { return bytesOf(CPdfLineWidth(1.5)) + bytesOf(CPdfLineWidth(0)); }, " 1.5 w 0 w"},
        {"border dotted", [] { return bytesOf(CPdfLineDashPattern(0x01000000u, 2)); }, " [ 2 ] 0 d"},
        {"border dashed", [] { return bytesOf(CPdfLineDashPattern(0x02000000u, 2)); }, " [ 6 6 ] 0 d"},
        {"border dash-dot", [] { return bytesOf(CPdfLineDashPattern(0x03000000u, 1)); }, " [ 3 2 1 2 ] 0 d"},
        {"border solid and unknown codes write nothing",
         [] {
             // The border pattern compares the whole code: 0x02000001 has the bits of the dashed
             // style and still writes nothing because of its extra low bit. CPdfLine, further
             // down, looks at the style bits alone. Joining the outputs makes one stray byte from
             // one code enough to fail.
             std::string out;
             for (uint32_t code : {0u, 0x05000000u, 0x0F000000u, 0x02000001u, 0x02u})
                 out += bytesOf(CPdfLineDashPattern(code, 1));
             return out;
         },
         ""},
        {"negative width writes nothing",
         [] {
             // Border dash lengths are multiples of the width, 3 * 2 = 6 for a dashed border of
             // width 2, so a width of -1 would give negative lengths, which PDF does not allow.
             std::string out;
             for (uint32_t code : {0x01000000u, 0x02000000u, 0x03000000u})
                 out += bytesOf(CPdfLineDashPattern(code, -1));
             return out;
         },
         ""},
        {"dash lengths and phase", [] { return bytesOf(CPdfLineDashPattern(1.5, std::vector<double>{3, 3})); },
         " [ 3 3 ] 1.5 d"},
        {"no dash lengths", [] { return bytesOf(CPdfLineDashPattern(0.0, std::vector<double>{})); }, ""},
        {"cap and join", [] { return bytesOf(CPdfLineCap(1)) + " " + bytesOf(CPdfLineJoin(2)); }, "1 J 2 j"},

        // Drawn lines from line atoms.
        {"red dashed line", [] { return lineFromBand(0x02000000, 0x0000FF); },
         " q 1.5 w [ 6 4.5 ] 0 d 1 0 0 RG 10 20 m 100 20 l S Q"},
        {"black solid line", [] { return lineFromBand(0, 0); }, " q 1.5 w 10 20 m 100 20 l S Q"},
        {"dotted line", [] { return lineFromBand(0x01000000, 0); }, " q 1.5 w [ 1.5 ] 0 d 10 20 m 100 20 l S Q"},
        {"dash-dot line", [] { return lineFromBand(0x03000000, 0); },
         " q 1.5 w [ 6 4.5 1.5 4.5 ] 0 d 10 20 m 100 20 l S Q"},
        {"unknown line style", [] { return lineFromBand(0x05000000, 0); }, " q 1.5 w 10 20 m 100 20 l S Q"},
        // Only bits 24 to 27 are the style: a deleted atom still dashes, the
        // cut bit above them does not.
        {"state bits beside the style",
         [] { return lineFromBand(FS_DELETED | 0x02000000, 0) + "|" + lineFromBand(FS_KORVAT_CUT, 0); },
         " q 1.5 w [ 6 4.5 ] 0 d 10 20 m 100 20 l S Q| q 1.5 w 10 20 m 100 20 l S Q"},
        {"100 by 4 at 300 dpi is horizontal", [] { return lineAtA4({100, 200, 200, 204}); },
         " q 0.96 w 24 793.44 m 48 793.44 l S Q"},
        {"4 by 4 at 300 dpi is vertical", [] { return lineAtA4({100, 200, 104, 204}); },
         " q 0.96 w 24.48 793.92 m 24.48 792.96 l S Q"},
        {"reversed band", [] { return lineAtA4({200, 204, 100, 200}); }, " q 0.96 w 48 793.44 m 24 793.44 l S Q"},
        {"line without a transform",
         [] {
             // With no transform the coordinates and the width fall to 0, and the dash pattern and
             // the colour are left out although the atom asks for both. The q and Q still pair up,
             // so the rest of a content stream keeps its graphics state.
             const tagKorvatAtom atom = lineAtom({40, 317, 400, 323}, 0x02000000, 0x0000FF);
             return bytesOf(CPdfLine(&atom, nullptr));
         },
         " q 0 w 0 0 m 0 0 l S Q"},
    };
    return cases;
}

TEST(DrawingForms, MatchTheirGoldenBytes)
{
    // EXPECT lets the loop go on after a mismatch, so one run lists the forms that changed, by
    // name.
    for (const GoldenCase& c : goldenCases())
        EXPECT_EQ(c.write(), c.expected) << c.name;
}

TEST(DrawingObjects, ALineIsOneObjectWithOneUseCount)
{
    // Dash-dot and green are chosen so that the line holds both a dash pattern and a colour that
    // must be freed with it.
    const CPdfPageTransform transform = pageTransform(288, 288, 800, 400);
    const tagKorvatAtom atom = lineAtom({40, 317, 400, 323}, 0x03000000, 0x00FF00);
    auto* line = new CPdfLine(&atom, &transform);
    // The count is raised through one base and read through the other, then lowered the opposite
    // way round. Were the counting base not shared, each side would keep a count of its own and
    // the checks would fail. Release brings the count back to 0 without deleting the line, which
    // is still used below.
    static_cast<CPPdfLine*>(line)->AddRef();
    EXPECT_FALSE(static_cast<CPdfLineWidth*>(line)->IsUnused()) << "the path and the width must share the count";
    static_cast<CPdfLineWidth*>(line)->Release();
    EXPECT_TRUE(static_cast<CPPdfLine*>(line)->IsUnused());

    // The same sharing for the drawn rectangle, between its path and its line width. This one
    // lives on the stack, so it is not handed to ReleaseOwned.
    CPdfRect rect(0, 0, 1, 1, 1);
    static_cast<CPPdfRect&>(rect).AddRef();
    EXPECT_FALSE(static_cast<CPdfLineWidth&>(rect).IsUnused());

    // The owner's side: deleting through the root frees the dashes and the
    // colour too (the sanitizer build reports a leak otherwise).
    ReleaseOwned(static_cast<IPdfObject*>(static_cast<CPPdfLine*>(line)));
}

TEST(DrawingObjects, CopiesStandAloneAndStartUnused)
{
    auto* source = new CPdfNonStrokingRGBColor(0x0000FFu);
    // The source has a count of 1 when it is copied, so a copy that took the count over would not
    // be unused.
    source->AddRef();
    CPdfNonStrokingRGBColor copy(*source);
    EXPECT_TRUE(copy.IsUnused());
    EXPECT_NE(copy.GetColor(), source->GetColor()) << "the copy must own a colour value of its own";
    // Deleting the source first is the point of the step: a copy that shared its colour value
    // would read freed memory in the next two checks.
    delete source;
    EXPECT_EQ(bytesOf(copy), " 1 0 0 rg");
    EXPECT_DOUBLE_EQ(copy.GetRed(), 1.0);

    CPdfStrokingRGBColor stroking(0.25, 0.5, 0.75);
    CPdfStrokingRGBColor strokingCopy(stroking);
    EXPECT_EQ(bytesOf(strokingCopy), " 0.25 0.5 0.75 RG");
    // 0.25, 0.5 and 0.75 are exact in binary, so the vectors can be compared with plain equality.
    std::vector<double> components;
    stroking.GetColor()->GetComponents(components);
    EXPECT_EQ(components, (std::vector<double>{0.25, 0.5, 0.75}));

    // The copy must bring along both halves of the object: the sorted sides, 10 to 100 by 50 to
    // 80, and the width 2.
    CPdfRect rect(100, 50, 10, 80, 2);
    rect.AddRef();
    CPdfRect rectCopy(rect);
    EXPECT_TRUE(rectCopy.IsUnused());
    EXPECT_EQ(bytesOf(rectCopy), " q 2 w 10 50 90 30 re S Q");
}

// An assigned rectangle takes the sides only. Taking the source's count too
// would make an owner that holds the target take it for used by others and
// never delete it.
TEST(DrawingObjects, AssignmentKeepsTheTargetsOwnCount)
{
    CPPdfRect source(0, 0, 10, 20);
    // Two uses on the source and none on the target keep the counts apart, so the check below can
    // tell whether the assignment carried the count across.
    source.AddRef();
    source.AddRef();
    // On the heap because ReleaseOwned at the end is to delete it, as an owner would.
    auto* target = new CPPdfRect(1, 1, 2, 2);
    *target = source;
    EXPECT_EQ(bytesOf(*target), " 0 0 10 20 re");
    EXPECT_TRUE(target->IsUnused());
    ReleaseOwned(target);
}

} // namespace
