#include "formlayout/read_layout.h"

#include "engine_testing/scratch_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace formlayout {
namespace {

const char* const kHeader =
    "form TEST-1\n"
    "size A4\n"
    "dpi 300\n";

ReadResult parse(const std::string& body, const IncludeLoader& loader = {})
{
    return parseLayout(kHeader + body, "page.layout", loader);
}

// Pixel edges at 300 dpi: 20 mm = 236.2, 30 = 354.3, 36 = 425.2, 70 = 826.8.
TEST(ReadLayout, ReadsEveryKindWithItsPixelsFontsAndOptions)
{
    const ReadResult result = parseLayout(
        "# a page\n"
        "form ZP21-1\n"
        "pageid ZP21\n"
        "caption \"Заявление, лицевая сторона\"\n"
        "size A4\n"
        "dpi 300\n"
        "font label \"Times New Roman\" 9\n"
        "font value \"Times New Roman\" 11 bold italic\n"
        "default text font=value format=single,bottom\n"
        "label * 20 30 50 6 text=\"1. Фамилия\" font=label format=wordbreak\n"
        "text Field1 20 30 50 6 sample=\"ИВАНОВ\"\n"
        "text Barcode 20 40 175.26 47.76 subtype=pdf417 format=left\n"
        "mark Mark1 20 100 4 4\n"
        "hline * 20 36 50\n"
        "vline Line2 70 30 6 thick=0.1\n"
        "line * 0 0 210 297\n"
        "picture * 100 100 10 10 file=\"gerb.bmp\"\n",
        "page.layout");
    ASSERT_TRUE(result.ok) << result.error.describe();
    const Layout& layout = result.layout;
    EXPECT_EQ(layout.formId, "ZP21-1");
    EXPECT_EQ(layout.pageId, "ZP21");
    EXPECT_EQ(layout.caption, "Заявление, лицевая сторона");
    EXPECT_EQ(layout.dpi, 300);
    EXPECT_EQ(layout.pageWidthPx, 2480);
    EXPECT_EQ(layout.pageHeightPx, 3508);

    ASSERT_EQ(layout.fonts.size(), 2u);
    EXPECT_EQ(layout.fonts[0].face, "Times New Roman");
    EXPECT_EQ(layout.fonts[0].points, 9);
    EXPECT_EQ(layout.fonts[0].weight, 400);
    EXPECT_FALSE(layout.fonts[0].italic);
    EXPECT_EQ(layout.fonts[1].weight, 700);
    EXPECT_TRUE(layout.fonts[1].italic);

    ASSERT_EQ(layout.atoms.size(), 8u);
    const Atom& label = layout.atoms[0];
    EXPECT_EQ(label.kind, AtomKind::Label);
    EXPECT_EQ(label.id, "Label1");
    EXPECT_EQ(label.text, "1. Фамилия");
    EXPECT_EQ(label.font, 1);
    EXPECT_EQ(label.format, FORMAT_WORDBREAK);
    EXPECT_EQ(label.place.line, 10);

    const Atom& field = layout.atoms[1];
    EXPECT_EQ(field.kind, AtomKind::Text);
    EXPECT_EQ(field.id, "Field1");
    EXPECT_EQ(field.px.left, 236);
    EXPECT_EQ(field.px.top, 354);
    EXPECT_EQ(field.px.right, 827);
    EXPECT_EQ(field.px.bottom, 425);
    EXPECT_EQ(field.font, 2);  // from the default line
    EXPECT_EQ(field.format, FORMAT_SINGLELINE | FORMAT_BOTTOM);
    EXPECT_EQ(field.subtype, SUBTYPE_PLAIN);  // never the form model's hand-printed template
    EXPECT_EQ(field.sample, "ИВАНОВ");

    const Atom& barcode = layout.atoms[2];
    EXPECT_EQ(barcode.subtype, SUBTYPE_PDF417);
    EXPECT_EQ(barcode.format, 0u);  // the line's own format replaces the default
    // 195.26 mm = 2306.2, 40 = 472.4, 87.76 = 1036.5
    EXPECT_EQ(barcode.px.left, 236);
    EXPECT_EQ(barcode.px.right, 2306);
    EXPECT_EQ(barcode.px.top, 472);
    EXPECT_EQ(barcode.px.bottom, 1037);

    EXPECT_EQ(layout.atoms[3].kind, AtomKind::Mark);

    const Atom& across = layout.atoms[4];
    EXPECT_EQ(across.kind, AtomKind::Line);
    EXPECT_EQ(across.id, "Line1");
    EXPECT_EQ(across.px.top, 425);
    EXPECT_EQ(across.px.bottom - across.px.top, 3);  // the default 0.25 mm stroke
    EXPECT_EQ(across.px.right, 827);

    const Atom& down = layout.atoms[5];
    EXPECT_EQ(down.id, "Line2");
    EXPECT_EQ(down.px.right - down.px.left, 1);  // a thin stroke keeps one pixel
    EXPECT_EQ(down.px.bottom, 425);

    EXPECT_EQ(layout.atoms[6].id, "Line3");  // Line2 is taken by name
    EXPECT_EQ(layout.atoms[6].px.right, 2480);
    EXPECT_EQ(layout.atoms[7].kind, AtomKind::Picture);
    EXPECT_EQ(layout.atoms[7].id, "Picture1");
    EXPECT_EQ(layout.atoms[7].file, "gerb.bmp");
    EXPECT_EQ(layout.find("Mark1"), &layout.atoms[3]);
    EXPECT_EQ(layout.find("Mark2"), nullptr);
}

TEST(ReadLayout, FrameIsFourEqualStrokesInsideItsBox)
{
    const ReadResult result = parse("frame Photo 150 20 35 45 thick=0.5\nframe * 10 10 20 20\n");
    ASSERT_TRUE(result.ok) << result.error.describe();
    const auto& atoms = result.layout.atoms;
    ASSERT_EQ(atoms.size(), 8u);
    // 150 mm = 1771.7, 185 = 2185.0, 20 = 236.2, 65 = 767.7; 0.5 mm = 5.9
    const std::map<std::string, PixelRect> expected = {
        {"Photo_T", {1772, 236, 2185, 242}},
        {"Photo_B", {1772, 762, 2185, 768}},
        {"Photo_L", {1772, 236, 1778, 768}},
        {"Photo_R", {2179, 236, 2185, 768}},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const auto it = expected.find(atoms[i].id);
        ASSERT_NE(it, expected.end()) << atoms[i].id;
        EXPECT_EQ(atoms[i].kind, AtomKind::Line);
        EXPECT_EQ(atoms[i].px.left, it->second.left) << atoms[i].id;
        EXPECT_EQ(atoms[i].px.top, it->second.top) << atoms[i].id;
        EXPECT_EQ(atoms[i].px.right, it->second.right) << atoms[i].id;
        EXPECT_EQ(atoms[i].px.bottom, it->second.bottom) << atoms[i].id;
    }
    EXPECT_EQ(atoms[4].id, "Line1");
    EXPECT_EQ(atoms[7].id, "Line4");
}

TEST(ReadLayout, AcceptsByteOrderMarkAndWindowsLineEnds)
{
    const ReadResult result =
        parseLayout("\xEF\xBB\xBF" "form A\r\nsize 100 50\r\ndpi 200\r\nmark M 1 1 2 2\r\n", "crlf.layout");
    ASSERT_TRUE(result.ok) << result.error.describe();
    EXPECT_EQ(result.layout.pageWidthPx, 787);
    EXPECT_EQ(result.layout.atoms.at(0).id, "M");
}

struct BadCase {
    const char* body;  // after the three header lines
    int line;
    const char* message;
};

TEST(ReadLayout, RefusesBadLinesNamingTheLine)
{
    const BadCase cases[] = {
        {"lable * 1 1 5 5 text=\"x\"\n", 4, "unknown directive \"lable\""},
        {"text F 1 1 5 5\n\ntext F 1 10 5 5\n", 6, "ID F is already used on line 4"},
        {"frame F 1 1 9 9\nline F_L 20 20 1 1\n", 5, "ID F_L is already used on line 4"},
        {"text F 200 1 10.5 5\n", 4, "reaches 210.5 mm across a page 210 mm wide"},
        {"mark M 1 290 5 7.25\n", 4, "reaches 297.25 mm down a page 297 mm high"},
        {"hline * 1 296.9 10\n", 4, "reaches 297.15 mm down"},
        {"text * 1 1 5 5\n", 4, "needs its own ID"},
        {"mark * 1 1 5 5\n", 4, "needs its own ID"},
        {"text Field_with_17_chs 1 1 5 5\n", 4, "is not 1 to 16 letters"},
        {"text Поле 1 1 5 5\n", 4, "is not 1 to 16 letters"},
        {"label * 1 1 5 5\n", 4, "a label needs text"},
        {"picture * 1 1 5 5\n", 4, "a picture needs file"},
        {"label * 1 1 5 5 text=x font=body\n", 4, "no font is named body"},
        {"text F 12,5 1 5 5\n", 4, "\"12,5\" is no length"},
        {"text F 1.234 1 5 5\n", 4, "\"1.234\" is no length"},
        {"text F -1 1 5 5\n", 4, "\"-1\" is no length"},
        {"text F 1 1 5\n", 4, "x, y, a width and a height"},
        {"text F 1 1 0 5\n", 4, "less than a pixel"},
        {"text F 1 1 5 5 8\n", 4, "options are written key=value"},
        {"text F 1 1 5 5 format=center,right\n", 4, "center and right at once"},
        {"text F 1 1 5 5 format=bottom\n", 4, "add single"},
        {"text F 1 1 5 5 format=single,wordbreak\n", 4, "wordbreak and single"},
        {"label * 1 1 5 5 text=x format=wordbreak,vcenter\n", 4, "drawn from its top"},
        {"text F 1 1 5 5 format=middle\n", 4, "unknown format name \"middle\""},
        {"text F 1 1 5 5 subtype=icr\n", 4, "unknown subtype \"icr\""},
        {"text F 1 1 5 5 subtype=hand subtype=plain\n", 4, "option subtype is given twice"},
        {"label * 1 1 5 5 text=x subtype=plain\n", 4, "label takes no option subtype"},
        {"hline * 1 1 5 thick=0\n", 4, "more than 0 and at most 5 mm"},
        {"label * 1 1 5 5 text=\"галочка ✓\"\n", 4, "holds U+2713, which Windows-1251 lacks"},
        {"label * 1 1 5 5 text=\"a\tb\"\n", 4, "control character"},
        {"label * 1 1 5 5 text=\"\xD0\"\n", 4, "is not UTF-8"},
        {"font f \"Times New Roman\" 9\nfont f \"Arial\" 9\n", 5, "declared twice; first on line 4"},
        {"font f \"Times New Roman\" 100\n", 4, "not a whole number from 4 to 72"},
        {"font f \"Times New Roman\" 9 heavy\n", 4, "font weight \"heavy\""},
        {"font f \"A very long face name, longer than 31\" 9\n", 4, "longer than 31 characters"},
        {"default text text=\"x\"\n", 4, "cannot be preset"},
        {"default mark font=x\n", 4, "cannot be preset for mark"},
        {"default text\n", 4, "default takes an atom directive"},
        {"mark M 1 1 5 5\ndpi 200\n", 5, "dpi is given twice"},
        {"mark M 1 1 5 5\nform B\n", 5, "form is given twice; first on line 1"},
        {"frame Photo_frame_123 1 1 9 9\n", 4, "leaves no room for the sides' suffixes"},
        {"frame * 1 1 0.5 9\n", 4, "too small for its strokes"},
        {"include \"other.inc\"\n", 4, "cannot include other files"},
        {"include \"../secret\"\n", 4, "named without a folder"},
        {"include other.inc\n", 4, "one quoted file name"},
    };
    for (const BadCase& c : cases) {
        const ReadResult result = parse(c.body);
        EXPECT_FALSE(result.ok) << c.body;
        EXPECT_EQ(result.error.file, "page.layout") << c.body;
        EXPECT_EQ(result.error.line, c.line) << c.body << " gave: " << result.error.describe();
        EXPECT_NE(result.error.message.find(c.message), std::string::npos)
            << c.body << " gave: " << result.error.describe();
        EXPECT_TRUE(result.layout.atoms.empty()) << "a refused page hands out no atoms";
    }
}

TEST(ReadLayout, HeaderMustBeCompleteBeforeAtomsAndAtTheEnd)
{
    const BadCase cases[] = {
        {"size A4\nmark M 1 1 5 5\n", 2, "size and dpi come before the first atom"},
        {"size A4\ndpi 300\nmark M 1 1 5 5\nsize A4\n", 4, "size is given twice"},
        {"form A\ndpi 300\nsize A4\nmark M 1 1 5 5\ndpi 300\n", 5, "dpi is given twice"},
        {"size A4\ndpi 300\n", 0, "no form line"},
        {"form A\nsize A4\n", 0, "needs its size and dpi"},
        {"form A\nsize 5 100\n", 2, "at least 10 mm"},
        {"form A\nsize A4\ndpi 1201\n", 3, "dpi takes one resolution"},
        {"form A\nsize 1000 1000\ndpi 1200\n", 2, "16-bit coordinates"},
        {"form A\ncaption unquoted\n", 2, "caption takes one quoted text"},
    };
    for (const BadCase& c : cases) {
        const ReadResult result = parseLayout(c.body, "page.layout");
        EXPECT_FALSE(result.ok) << c.body;
        EXPECT_EQ(result.error.line, c.line) << c.body << " gave: " << result.error.describe();
        EXPECT_NE(result.error.message.find(c.message), std::string::npos)
            << c.body << " gave: " << result.error.describe();
    }
}

TEST(ReadLayout, BoundsWhatItReads)
{
    const std::string longLine = "# " + std::string(MAX_LINE_BYTES, 'x') + "\n";
    ReadResult result = parse(longLine);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.line, 4);
    EXPECT_NE(result.error.message.find("longer than 2000 bytes"), std::string::npos);

    result = parseLayout(std::string(MAX_FILE_BYTES + 1, '\n'), "big.layout");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.line, 0);
    EXPECT_NE(result.error.message.find("longer than"), std::string::npos);

    std::string many;
    for (std::size_t i = 0; i <= MAX_ATOMS; ++i)
        many += "hline * 1 1 1\n";
    result = parse(many);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.line, static_cast<int>(MAX_ATOMS) + 4);
    EXPECT_NE(result.error.message.find("at most 2000 atoms"), std::string::npos);

    std::string fonts;
    for (std::size_t i = 0; i <= MAX_FONTS; ++i)
        fonts += "font f" + std::to_string(i) + " \"Arial\" 9\n";
    result = parse(fonts);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.message.find("at most 32 fonts"), std::string::npos);
}

// Included texts from a table, as the folder of a page would give them.
IncludeLoader tableLoader(const std::map<std::string, std::string>& files)
{
    return [files](const std::string& name, std::string& text, std::string& whyNot) {
        const auto it = files.find(name);
        if (it == files.end()) {
            whyNot = "no such file";
            return false;
        }
        text = it->second;
        return true;
    };
}

TEST(ReadLayout, IncludesExpandInPlaceAndShareFontsDefaultsAndIds)
{
    const auto loader = tableLoader({
        {"body.inc", "font v \"Times New Roman\" 10\ndefault text font=v\ntext F1 1 1 5 5\ninclude \"row.inc\"\n"},
        {"row.inc", "text F2 1 10 5 5\n"},
    });
    const ReadResult result = parse("mark M0 1 20 5 5\ninclude \"body.inc\"\ntext F3 1 30 5 5\n", loader);
    ASSERT_TRUE(result.ok) << result.error.describe();
    const auto& atoms = result.layout.atoms;
    ASSERT_EQ(atoms.size(), 4u);
    EXPECT_EQ(atoms[1].id, "F1");
    EXPECT_EQ(atoms[1].place.file, "body.inc");
    EXPECT_EQ(atoms[1].place.line, 3);
    EXPECT_EQ(atoms[2].id, "F2");
    EXPECT_EQ(atoms[2].font, 1);
    EXPECT_EQ(atoms[3].id, "F3");
    EXPECT_EQ(atoms[3].font, 1);  // the included default stays in force
}

TEST(ReadLayout, IncludeErrorsNameTheFileTheyStandIn)
{
    struct Case {
        std::map<std::string, std::string> files;
        const char* file;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {{{"a.inc", "mark N 1 1 2 2\ntext F 1 1 5\n"}}, "a.inc", 2, "x, y, a width and a height"},
        {{{"a.inc", "mark M 1 1 2 2\n"}}, "a.inc", 1, "ID M is already used on page.layout:4"},
        {{{"a.inc", "include \"b.inc\"\n"}, {"b.inc", "include \"a.inc\"\n"}}, "b.inc", 1, "a.inc is already being read"},
        {{{"a.inc", "include \"page.layout\"\n"}}, "a.inc", 1, "page.layout is already being read"},
        {{{"a.inc", "include \"b.inc\"\n"}}, "a.inc", 1, "cannot include b.inc: no such file"},
        {{{"a.inc", "include \"b.inc\"\n"},
          {"b.inc", "include \"c.inc\"\n"},
          {"c.inc", "include \"d.inc\"\n"},
          {"d.inc", "include \"e.inc\"\n"},
          {"e.inc", "\n"}},
         "d.inc", 1, "nest deeper than 4"},
    };
    for (const Case& c : cases) {
        const ReadResult result = parse("mark M 1 1 2 2\ninclude \"a.inc\"\n", tableLoader(c.files));
        EXPECT_FALSE(result.ok) << c.message;
        EXPECT_EQ(result.error.file, c.file) << result.error.describe();
        EXPECT_EQ(result.error.line, c.line) << result.error.describe();
        EXPECT_NE(result.error.message.find(c.message), std::string::npos) << result.error.describe();
    }
}

TEST(ReadLayout, RepeatedIncludesAreBoundedInTotal)
{
    // Each include brings a large file of comments; none is too long alone.
    std::string body;
    for (int i = 0; i < 8; ++i)
        body += "include \"big.inc\"\n";
    std::string bigFile;
    for (int i = 0; i < 100; ++i)
        bigFile += "# " + std::string(1900, 'x') + "\n";
    const ReadResult result = parse(body, tableLoader({{"big.inc", bigFile}}));
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.message.find("hold more than"), std::string::npos) << result.error.describe();
}

TEST(ReadLayout, ReadsFilesAndTheirIncludesFromTheirFolder)
{
    engine_testing::ScratchDir dir;
    {
        const std::string top = std::string(kHeader) + "include \"part.inc\"\n";
        const std::string part = "text Field1 10 10 20 5\n";
        engine_testing::writeBytes(dir.file("top.layout"), std::vector<unsigned char>(top.begin(), top.end()));
        engine_testing::writeBytes(dir.file("part.inc"), std::vector<unsigned char>(part.begin(), part.end()));
    }
    ReadResult result = readLayoutFile(dir.path() / "top.layout");
    ASSERT_TRUE(result.ok) << result.error.describe();
    ASSERT_EQ(result.layout.atoms.size(), 1u);
    EXPECT_EQ(result.layout.atoms[0].place.file, "part.inc");

    result = readLayoutFile(dir.path() / "missing.layout");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.describe(), "missing.layout: no such file");

    result = readLayoutFile(dir.path());
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.message.find("not a regular file"), std::string::npos);
}

TEST(ReadLayout, BoundedFileReadTellsALongerFileFromOneAtTheLimit)
{
    engine_testing::ScratchDir dir;
    engine_testing::writeBytes(dir.file("ten"), std::vector<unsigned char>(10, 'a'));
    std::string text;
    std::string why;
    EXPECT_TRUE(readBoundedFile(dir.file("ten"), 10, text, why));
    EXPECT_EQ(text, std::string(10, 'a'));
    EXPECT_FALSE(readBoundedFile(dir.file("ten"), 9, text, why));
    EXPECT_EQ(why, "the file is longer than 9 bytes");
}

}  // namespace
}  // namespace formlayout
