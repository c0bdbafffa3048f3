// A page's fields in the written document: the field tree of page roots
// and page nodes, the group order of the fields, the page name field, the
// page open action, and the error lamp's picture on the first page, read
// back by outside readers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include <baslo/baslo.h>
#include <korvat/atom_records.h>
#include <korvat/fixed_text.h>
#include <korvat/form_info.h>
#include <pelkan/pelkan.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conversion_testing.h"
#include "convert/pdf_page_fields.h"
#include "engine_testing/pdf_check.h"
#include "engine_testing/scoped_env.h"
#include "engine_testing/scratch_dir.h"
#include "field_testing.h"

using pelkan_testing::addAtom;
using pelkan_testing::Forms;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// Builds forms with grouped fields, converts them in modes 0 to 2 and reads the field tree back
// through pypdf and the PDF checks. groupedForm supplies the page for most tests, and TreeCase
// pairs a mode with the complete dump expected for it. The field order is also tested directly on
// a form, without a document. The lamp tests convert one form as both pages and swap the engine's
// home directory through LampHome, so the picture is the engine's own, a grey one, missing or
// unreadable. A LampHome therefore has to exist before the conversion that should see it.
tagRect16 rectOf(int left, int top, int right, int bottom)
{
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
            static_cast<int16_t>(bottom)};
}

void setSubPage(KorvatHandle form, const char* subPage)
{
    // The information is read, changed in one place and written back, so what setHeader stored
    // stays. Call this after setHeader.
    tagKorvatInfo info{};
    KorvatGetInfo(form, &info);
    korvat::SetFixedText(info.pageSubId, subPage);
    KorvatSetInfo(form, &info);
}

void addText(KorvatHandle form, const char* id, int16_t group, int top)
{
    tagKorvatText* text = addAtom<tagKorvatText>(form, id, rectOf(300, top, 1200, top + 80));
    text->style.font = 0;
    text->style.format = 0;
    text->subtype = 1;
    text->maxChars = 0;
    // This is the group that FieldsInGroupOrder sorts by; 0 means the field has none.
    text->field.order = group;
}

// Text fields grouped 0, 5 and 5, then a mark grouped 2: the fields go
// mark, first of group 5, the ungrouped one, second of group 5.
KorvatHandle groupedForm(Forms& forms, const char* pageId, const char* subPage)
{
    const KorvatHandle form = forms.create();
    pelkan_testing::setHeader(form, {0, 0, 2480, 3508}, 300, pageId);
    setSubPage(form, subPage);
    addText(form, "Free", 0, 300);
    addText(form, "G5a", 5, 500);
    addText(form, "G5b", 5, 700);
    // The mark is added last but has the lowest group, so it shows that the order follows the
    // groups and not the order of adding.
    addAtom<tagKorvatMark>(form, "Mark", rectOf(300, 900, 375, 975))->field.order = 2;
    return form;
}

// Per page root: its name, its page node's name and the node's kids' names;
// per page: its action events and how many annotations it lists; and
// whether the document names appearances.
constexpr const char* kTreeDump = R"PY(
for root in reader.trailer['/Root']['/AcroForm']['/Fields']:
    root = root.get_object()
    node = root['/Kids'][0].get_object()
    print(root['/T'], node['/T'], ' '.join(k.get_object()['/T'] for k in node['/Kids']))
for page in reader.pages:
    print('page', ' '.join(sorted(page.get('/AA', {}).keys())), len(page['/Annots']))
print('appearances', '/AP' in reader.trailer['/Root']['/Names'])
)PY";

// The dump is compared with the script's whole output, so a change to kTreeDump needs new text in
// each case.
struct TreeCase {
    int mode;
    std::string dump;
};

// Each mode adds to the one before: mode 1 brings the __h_ fields and the page open action /O,
// mode 2 the __l_ fields and the named appearances. The mark gets a companion only in mode 2. The
// number after "page" counts annotations, not tree nodes: mode 0 has 8 of each, while modes 1 and
// 2 list 12 and 16 for 11 and 15 kids. The two spaces in "page  8" come from printing an empty
// list of action events.
const TreeCase kTreeCases[] = {
    {0, "P0 A1 Mark G5a__g_ G5a Free__g_ Free G5b__g_ G5b __LogPage_SubPage\n"
        "P1 B2 Mark G5a__g_ G5a Free__g_ Free G5b__g_ G5b __LogPage_SubPage\n"
        "page  8\npage  8\nappearances False\n"},
    {1, "P0 A1 Mark G5a__g_ G5a__h_ G5a Free__g_ Free__h_ Free G5b__g_ G5b__h_ G5b __LogPage_SubPage\n"
        "P1 B2 Mark G5a__g_ G5a__h_ G5a Free__g_ Free__h_ Free G5b__g_ G5b__h_ G5b __LogPage_SubPage\n"
        "page /O 12\npage /O 12\nappearances False\n"},
    {2, "P0 A1 Mark__l_ Mark G5a__g_ G5a__h_ G5a G5a__l_ Free__g_ Free__h_ Free Free__l_ G5b__g_ G5b__h_ G5b "
        "G5b__l_ __LogPage_SubPage\n"
        "P1 B2 Mark__l_ Mark G5a__g_ G5a__h_ G5a G5a__l_ Free__g_ Free__h_ Free Free__l_ G5b__g_ G5b__h_ G5b "
        "G5b__l_ __LogPage_SubPage\n"
        "page /O 16\npage /O 16\nappearances True\n"},
};

class PageFields : public ::testing::TestWithParam<TreeCase> {};

TEST_P(PageFields, HangUnderTheirPageNodeInGroupOrderWithThePageNameField)
{
    Forms forms;
    // The second form has an empty sub page, which is why its page name field is expected to hold
    // "B2" alone, while the first holds "A1.02" with a point between.
    const KorvatHandle pages[] = {groupedForm(forms, "A1", "02"), groupedForm(forms, "B2", "")};
    engine_testing::ScratchDir scratch;
    const TreeCase& c = GetParam();
    const std::string path = scratch.file("mode" + std::to_string(c.mode) + ".pdf");
    ASSERT_EQ(PELKAN_ConvertKorvatsH2Pdf(pages, 2, path.c_str(), c.mode), 1) << c.mode;
    const engine_testing::ToolRun tree = pelkan_testing::readWithPypdf(path, kTreeDump);
    // The script's error output is checked first, because a failed script would otherwise show
    // only as a wrong dump.
    EXPECT_EQ(tree.err, "") << c.mode;
    EXPECT_EQ(tree.out, c.dump) << c.mode;

    const engine_testing::PdfCheck check = engine_testing::checkPdf(path);
    EXPECT_THAT(pelkan_testing::withoutButtonNotices(check.findings), IsEmpty()) << c.mode;
    // A field's full name joins the names on its path with points, here page root, page node and
    // field. at() throws if the field is not found there.
    EXPECT_EQ(check.fields.at("P0.A1.__LogPage_SubPage").value, "A1.02") << c.mode;
    EXPECT_EQ(check.fields.at("P1.B2.__LogPage_SubPage").value, "B2") << c.mode;
    EXPECT_EQ(check.fields.at("P1.B2.Mark").type, "/Btn") << c.mode;
}

INSTANTIATE_TEST_SUITE_P(Modes, PageFields, ::testing::ValuesIn(kTreeCases),
                         [](const ::testing::TestParamInfo<TreeCase>& info) {
                             // Names the instances mode0, mode1 and mode2; googletest needs these
                             // names to be unique and free of punctuation.
                             return "mode" + std::to_string(info.param.mode);
                         });

TEST(FieldGroupOrder, AGroupNumberThatACounterValueWouldTakeKeepsEveryField)
{
    Forms forms;
    const KorvatHandle form = forms.create();
    addText(form, "A", 0, 100);
    // 10000 is chosen to lie right in the way of the values handed out to fields without a group,
    // which start at 9999.
    addText(form, "G", 10000, 200);
    addText(form, "B", 0, 300);
    addText(form, "Deleted", 0, 400);
    // The deleted field has no group either. If it were counted it would use up a value, and C
    // would no longer get 10002.
    KorvatGetAtom(form, "Deleted")->st |= FS_DELETED;
    addText(form, "C", 9999, 500);
    std::vector<std::pair<int, std::string>> order;
    // The ID sits in a fixed array that it may fill without a terminating zero, so its length is
    // limited to the array's size.
    for (const auto& [key, atom] : FieldsInGroupOrder(form))
        order.emplace_back(key, std::string(atom->id, strnlen(atom->id, sizeof atom->id)));
    // C's group is the first counter value, already given to A.
    const std::vector<std::pair<int, std::string>> expected = {
        {9999, "A"}, {10000, "G"}, {10001, "B"}, {10002, "C"}};
    // A has no group and takes 9999, and G keeps its own 10000. B would be next with 10000, finds
    // it taken and gets 10001. C asks for 9999, which A has, and moves to 10002. No key is used
    // twice, so no field is lost.
    EXPECT_EQ(order, expected);
}

// A home of the engine with only the lamp picture, or something in its place.
class LampHome {
public:
    LampHome() : env_("BASLO_HOME", scratch_.path().string()) {}
    std::string pictureFile() const
    {
        // Asking for the path also creates the directories. A test that never asks leaves the home
        // entirely empty.
        std::filesystem::create_directories(scratch_.path() / "TPL" / "PICT");
        return (scratch_.path() / "TPL" / "PICT" / "ErrLamp_17_30.jpg").string();
    }

private:
    // scratch_ must be declared before env_: members are built in this order, and env_ takes its
    // value from scratch_.path().
    engine_testing::ScratchDir scratch_;
    engine_testing::ScopedEnv env_;
};

struct Converted {
    std::string bytes;
    // The lines the engine reported during this one conversion; an empty list means it had nothing
    // to say.
    std::vector<std::string> console;
    std::string images; // pdfimages -list
    std::string path;
};

Converted convertInMode2(KorvatHandle form, const std::string& path)
{
    Converted result;
    result.path = path;
    // The handler is given the address of result.console, a local object. It has to be taken off
    // again before the function returns, or later messages would be written through a dead
    // pointer.
    basloSetConsoleHandler(
        [](const char* line, void* lines) { static_cast<std::vector<std::string>*>(lines)->push_back(line); },
        &result.console, BASLO_CONSOLE_HANDLER_ONLY);
    // The same form serves as both pages, so its fields appear twice while anything belonging to
    // the document as a whole should appear once.
    const KorvatHandle pages[] = {form, form};
    const int written = PELKAN_ConvertKorvatsH2Pdf(pages, 2, path.c_str(), 2);
    basloSetConsoleHandler(nullptr, nullptr, 0);
    // An EXPECT, as googletest's ASSERT macros can only be used in functions that return nothing.
    EXPECT_EQ(written, 1);
    result.bytes = pelkan_testing::fileBytes(path);
    return result;
}

int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    // The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
    // twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(ErrorLampPicture, IsDeclaredAsTheJpegSaysOnceForTheDocument)
{
    Forms forms;
    const KorvatHandle form = groupedForm(forms, "A1", "");
    engine_testing::ScratchDir scratch;
    // The picture of the engine's home, then a grey one of another size.
    const Converted lamp = convertInMode2(form, scratch.file("lamp.pdf"));
    EXPECT_EQ(countOf(lamp.bytes, "/Type /XObject \r/Subtype /Image \r/Name /ErrLamp \r/Width 17 \r/Height 30 \r"
                                  "/ColorSpace /DeviceRGB \r/BitsPerComponent 8 \r/Filter [ /DCTDecode ] \r"),
              1);
    EXPECT_THAT(lamp.bytes, HasSubstr("/BBox [ 0 0 17 30 ] \r/FormType 1 \r/Matrix [ 1 0 0 1 0 0 ] \r/Name /Err \r"
                                      "/Resources << /ProcSet [ /PDF /ImageB /ImageC ] /XObject << /ErrLamp "));
    // PDF draws an image into a unit square, so the matrix 17 0 0 30 brings it to one point per
    // pixel and makes it fill the /BBox checked above.
    EXPECT_THAT(lamp.bytes, HasSubstr("q 17 0 0 30 0 0 cm /ErrLamp Do Q"));
    EXPECT_THAT(lamp.console, IsEmpty());
    // A name array alternates names and values, so names[0] is the key and names[1] the form that
    // draws the picture. The image data is printed as hex to pass through the text output
    // unchanged.
    const engine_testing::ToolRun names = pelkan_testing::readWithPypdf(lamp.path, R"PY(
names = reader.trailer['/Root']['/Names']['/AP']['/Names']
form = names[1].get_object()
image = form['/Resources']['/XObject']['/ErrLamp'].get_object()
print(names[0], form['/BBox'], image['/Width'], image['/Height'], image['/ColorSpace'])
print(image.get_data().hex())
)PY");
    EXPECT_EQ(names.err, "");
    std::istringstream lines(names.out);
    std::string declared, hex;
    std::getline(lines, declared);
    std::getline(lines, hex);
    EXPECT_EQ(declared, "ErrLamp [0, 0, 17, 30] 17 30 /DeviceRGB");
    // The image's stream is the picture file, which decodes to a red lamp
    // on white.
    const std::string data = engine_testing::pdf_check_detail::fromHex(hex);
    // The bytes must be identical, which shows the JPEG is embedded as it is and not compressed
    // again. This reads from the engine's usual home, so it has to come before LampHome replaces
    // it.
    EXPECT_EQ(data, pelkan_testing::fileBytes(std::string(basloGetHomeDirectory()) + "TPL/PICT/ErrLamp_17_30.jpg"));
    const QImage picture = QImage::fromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size()));
    ASSERT_EQ(picture.size(), QSize(17, 30));
    // Limits rather than exact values, since JPEG colours are approximate. The first point lies in
    // the lamp, the second in the bottom left corner of the background.
    EXPECT_GT(qRed(picture.pixel(8, 10)), 180);
    EXPECT_LT(qGreen(picture.pixel(8, 10)), 80);
    EXPECT_GT(qGray(picture.pixel(0, 29)), 230);

    LampHome home;
    // Only the size and the single grey channel matter, so the pixels are not set. They differ
    // from the usual picture to show that the size and /DeviceGray are read from the file and not
    // fixed.
    ASSERT_TRUE(QImage(20, 10, QImage::Format_Grayscale8).save(QString::fromStdString(home.pictureFile()), "JPG"));
    const Converted grey = convertInMode2(form, scratch.file("grey.pdf"));
    EXPECT_THAT(grey.bytes, HasSubstr("/Width 20 \r/Height 10 \r/ColorSpace /DeviceGray \r"));
    EXPECT_THAT(grey.bytes, HasSubstr("/BBox [ 0 0 20 10 ] \r"));
    EXPECT_THAT(grey.bytes, HasSubstr("q 20 0 0 10 0 0 cm /ErrLamp Do Q"));
}

TEST(ErrorLampPicture, MissingOrUnreadableLeavesTheLampsWithoutAPictureAndSaysSo)
{
    Forms forms;
    const KorvatHandle form = groupedForm(forms, "A1", "");
    engine_testing::ScratchDir scratch;
    // The first round has no file at all, the second a file of the right name whose content is no
    // JPEG; both must end the same way.
    for (const bool present : {false, true}) {
        LampHome home;
        if (present)
            std::ofstream(home.pictureFile(), std::ios::binary) << "GIF89a, no JPEG";
        const Converted lamp = convertInMode2(form, scratch.file(present ? "bad.pdf" : "missing.pdf"));
        EXPECT_THAT(lamp.bytes, Not(HasSubstr("/ErrLamp"))) << present;
        EXPECT_THAT(lamp.bytes, Not(HasSubstr("/AP "))) << present;
        // The lamp fields themselves stay: four fields have one on each page, and there are two
        // pages.
        EXPECT_EQ(countOf(lamp.bytes, "__l_)"), 8) << present;
        // One message for the whole document, although the picture is wanted on both pages.
        EXPECT_EQ(std::count_if(lamp.console.begin(), lamp.console.end(),
                                [](const std::string& line) { return line.find("Error lamp") != std::string::npos; }),
                  1)
            << present;
        const engine_testing::PdfCheck check = engine_testing::checkPdf(lamp.path);
        EXPECT_THAT(pelkan_testing::withoutButtonNotices(check.findings), IsEmpty()) << present;
    }
}

} // namespace
