// The eleven printed forms of the applications, their text fields filled
// with Cyrillic values through the form model, converted in the three
// modes: every outside reader accepts the document, pypdf finds every field
// with its value and flags and the extra widgets of the mode, and poppler
// draws each value inside its field.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include <korvat/atom_records.h>
#include <korvat/fixed_text.h>
#include <korvat/form_info.h>
#include <pelkan/pelkan.h>

#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/cp1251.h"
#include "common/cp1251_literal.h"
#include "conversion_testing.h"
#include "engine_testing/pdf_check.h"
#include "engine_testing/scratch_dir.h"
#include "field_testing.h"

using namespace common::literals;
using ::testing::IsEmpty;

namespace {

constexpr uint32_t kReadOnly = 0x2;
constexpr uint32_t kDisabled = 0x4;
constexpr uint32_t kInvisible = 0x8;

// What the document must hold for one field atom.
struct ExpectedField {
    std::string name;  // the atom's ID, UTF-8, without trailing blanks
    std::string type;  // "/Tx" or "/Btn"
    std::string value; // UTF-8 text, or the check box's state
    int flagsSet = 0;  // Ff bits that must be set
    int flagsClear = 0; // and those that must not
    bool plainText = false; // has a background widget
    bool cells = false;
    bool pushButton = false;
    bool visible = true;
};

std::string idOf(const tagKorvatAtom& atom)
{
    std::string id(korvat::FixedText(atom.id));
    id.erase(id.find_last_not_of(' ') + 1);
    return common::cp1251ToUtf8(id);
}

// Fills every text field with a Cyrillic value (as many letters as it
// takes) and checks every other mark; returns what each field must become.
std::vector<ExpectedField> fillForm(KorvatHandle form)
{
    std::vector<tagKorvatAtom*> atoms;
    for (const uint32_t kind : {FT_TEXT, FT_MARK})
        for (tagKorvatAtom* atom = const_cast<tagKorvatAtom*>(KorvatGetFirstAtom(form, kind)); atom;
             atom = const_cast<tagKorvatAtom*>(KorvatGetNextAtom(form)))
            if (!(atom->st & FS_DELETED))
                atoms.push_back(atom);

    const std::string word("Щукин-Вёрст"_cp1251.c_str());
    std::vector<ExpectedField> expected;
    int marks = 0;
    for (tagKorvatAtom* atom : atoms) {
        ExpectedField field;
        field.name = idOf(*atom);
        if (atom->tp == FT_TEXT) {
            auto* text = reinterpret_cast<tagKorvatText*>(atom);
            if (text->subtype == 3 && text->vocabulary[0] == 0)
                continue;
            const std::size_t length = text->maxChars > 0 ? static_cast<std::size_t>(text->maxChars) : word.size();
            KorvatSetValue(form, atom, word.substr(0, std::min(length, word.size())).c_str());
            const char* value = KorvatGetValue(form, atom);
            field.value = value ? common::cp1251ToUtf8(value) : "";
            field.type = "/Tx";
            field.cells = text->subtype == 0;
            field.plainText = !field.cells;
            field.visible = !(text->field.fieldBits & kInvisible);
            const bool locked = text->field.fieldBits & (kInvisible | kReadOnly | kDisabled);
            (locked ? field.flagsSet : field.flagsClear) |= 0x1;
            if (!field.visible)
                field.flagsClear |= 0x1000;
        } else {
            auto* mark = reinterpret_cast<tagKorvatMark*>(atom);
            field.type = "/Btn";
            field.pushButton = (mark->field.bits & 0x08) != 0;
            field.visible = !(mark->field.fieldBits & kInvisible);
            if (field.pushButton) {
                field.flagsSet = 0x10004;
            } else {
                const bool on = marks++ % 2 == 0;
                KorvatSetValue(form, atom, on ? "Х"_cp1251.c_str() : "");
                field.value = on ? "/Yes" : "/Off";
                (mark->field.fieldBits & (kInvisible | kReadOnly | kDisabled) ? field.flagsSet : field.flagsClear) |= 1;
            }
        }
        expected.push_back(field);
    }
    return expected;
}

struct ReadField {
    std::string type, value;
    int flags = 0;
    double rect[4] = {0, 0, 0, 0};
};

// Every terminal field pypdf finds under its full name.
std::map<std::string, ReadField> readFields(const std::string& path)
{
    const engine_testing::ToolRun run = pelkan_testing::readWithPypdf(path, R"PY(
def hx(v): return str(v).encode('utf-8').hex() if v is not None else '-'
for name, field in (reader.get_fields() or {}).items():
    rect = field.indirect_reference.get_object().get('/Rect', [0, 0, 0, 0])
    print(hx(name), hx(field.get('/FT')), int(field.get('/Ff', 0)), hx(field.get('/V')), *[float(x) for x in rect])
)PY");
    EXPECT_EQ(run.err, "") << path;
    std::map<std::string, ReadField> fields;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name, type, value;
        ReadField field;
        words >> name >> type >> field.flags >> value >> field.rect[0] >> field.rect[1] >> field.rect[2] >>
            field.rect[3];
        auto text = [](const std::string& hex) {
            return hex == "-" ? std::string() : engine_testing::pdf_check_detail::fromHex(hex);
        };
        field.type = text(type);
        field.value = text(value);
        fields[text(name)] = field;
    }
    return fields;
}

std::string convert(KorvatHandle form, int mode, const engine_testing::ScratchDir& scratch, const std::string& name)
{
    const std::string path = scratch.file(name + "-mode" + std::to_string(mode) + ".pdf");
    EXPECT_EQ(PELKAN_ConvertKorvatsH2Pdf(&form, 1, path.c_str(), mode), 1) << path;
    return path;
}

// The page at 72 dpi, a point a pixel.
QImage render(const std::string& path)
{
    const auto pdftoppm = engine_testing::findTool("pdftoppm");
    if (!pdftoppm)
        return {};
    const std::string prefix = path + "-72";
    engine_testing::runTool({*pdftoppm, "-r", "72", "-png", "-singlefile", path, prefix});
    return QImage(QString::fromStdString(prefix + ".png"));
}

// Dark pixels inside a field's rectangle (PDF points, origin bottom left).
int darkInside(const QImage& page, const double rect[4])
{
    int dark = 0;
    for (int y = static_cast<int>(page.height() - rect[3]) + 1; y < page.height() - rect[1] - 1; ++y)
        for (int x = static_cast<int>(rect[0]) + 1; x < rect[2] - 1; ++x)
            if (x >= 0 && y >= 0 && x < page.width() && y < page.height() && qGray(page.pixel(x, y)) < 128)
                ++dark;
    return dark;
}

// One printed form in one conversion mode.
class ConvertedForm : public ::testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(ConvertedForm, HoldsEveryFieldWithItsValue)
{
    const char* formName = std::get<0>(GetParam());
    const int mode = std::get<1>(GetParam());
    pelkan_testing::Forms forms;
    const KorvatHandle form = forms.openPrint(formName);
    ASSERT_NE(form, 0u);
    tagKorvatInfo info{};
    KorvatGetInfo(form, &info);
    const std::string pageId = common::cp1251ToUtf8(korvat::FixedText(info.pageId));
    std::string pageName = pageId;
    if (!korvat::FixedText(info.pageSubId).empty())
        pageName += "." + common::cp1251ToUtf8(korvat::FixedText(info.pageSubId));
    const std::string prefix = "P0." + pageId + ".";
    engine_testing::ScratchDir scratch;
    const std::string empty = mode == 1 ? convert(form, 1, scratch, "empty") : "";
    const std::vector<ExpectedField> expected = fillForm(form);
    // The signature blank is printed without values: it has no fields.
    EXPECT_EQ(expected.empty(), std::string(formName) == "zp08_p");

    const std::string path = convert(form, mode, scratch, formName);
    const engine_testing::PdfCheck check = engine_testing::checkPdf(path);
    EXPECT_THAT(pelkan_testing::withoutButtonNotices(check.findings), IsEmpty()) << mode;
    const std::map<std::string, ReadField> fields = readFields(path);
    ASSERT_TRUE(fields.count(prefix + "__LogPage_SubPage")) << mode;
    EXPECT_EQ(fields.at(prefix + "__LogPage_SubPage").value, pageName) << mode;

    std::size_t widgets = 1; // the page name field
    for (const ExpectedField& e : expected) {
        const std::string name = prefix + e.name;
        ASSERT_TRUE(fields.count(name)) << name << ", mode " << mode;
        const ReadField& read = fields.at(name);
        EXPECT_EQ(read.type, e.type) << name;
        EXPECT_EQ(read.value, e.value) << name << ", mode " << mode;
        EXPECT_EQ(read.flags & e.flagsSet, e.flagsSet) << name;
        EXPECT_EQ(read.flags & e.flagsClear, 0) << name;
        const bool background = e.plainText;
        const bool shadow = e.plainText && mode != 0;
        const bool lamp = mode == 2 && !e.pushButton;
        EXPECT_EQ(fields.count(name + "__g_"), background ? 1u : 0u) << name << ", mode " << mode;
        EXPECT_EQ(fields.count(name + "__h_"), shadow ? 1u : 0u) << name << ", mode " << mode;
        EXPECT_EQ(fields.count(name + "__l_"), lamp ? 1u : 0u) << name << ", mode " << mode;
        widgets += 1 + background + shadow + lamp;
    }
    // pypdf lists the page root and the page node among the fields too.
    EXPECT_TRUE(fields.count("P0") && fields.count("P0." + pageId)) << mode;
    EXPECT_EQ(fields.size(), widgets + 2) << "mode " << mode;

    // The lamp picture is no page's: the scripts show it on the lamps.
    const engine_testing::ToolRun lamp = pelkan_testing::readWithPypdf(path, R"PY(
names = reader.trailer['/Root']['/Names']
if '/AP' in names:
    form = names['/AP']['/Names'][1].get_object()
    image = form['/Resources']['/XObject']['/ErrLamp'].get_object()
    print(image['/Width'], image['/Height'], image['/ColorSpace'], image['/Filter'][0])
else:
    print('no lamp picture')
)PY");
    EXPECT_EQ(lamp.out, mode == 2 ? "17 30 /DeviceRGB /DCTDecode\n" : "no lamp picture\n") << mode << ": " << lamp.err;

    if (mode != 1)
        return;
    const QImage filled = render(path);
    const QImage blank = render(empty);
    ASSERT_FALSE(filled.isNull());
    ASSERT_EQ(filled.size(), blank.size());
    for (const ExpectedField& e : expected) {
        if (e.type != "/Tx" || e.value.empty() || !e.visible)
            continue;
        const ReadField& read = fields.at(prefix + e.name);
        EXPECT_GT(darkInside(filled, read.rect), darkInside(blank, read.rect)) << e.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Applications, ConvertedForm,
    ::testing::Combine(::testing::Values("ZP12_print", "ZP12ob_print", "ZP21_print", "ZP21ob_print", "ZP23_print",
                                         "ZP23ob_print", "ZP_DET_06_print", "ZP_DET_06ob_print", "ZP_DET_24_print",
                                         "ZP_DET_24ob_print", "zp08_p"),
                       ::testing::Values(0, 1, 2)),
    [](const ::testing::TestParamInfo<std::tuple<const char*, int>>& info) {
        return std::string(std::get<0>(info.param)) + "_mode" + std::to_string(std::get<1>(info.param));
    });

} // namespace
