// The generator: every printed page built through the form library, read
// back through it, and checked atom by atom against its layout.

#include "build_form.h"
#include "page_names.h"

#include <common/cp1251.h>
#include <engine_testing/scratch_dir.h>
#include <formlayout/read_layout.h>
#include <korvat/korvat.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <filesystem>
#include <string>

namespace formgen {
namespace {

using formlayout::Atom;
using formlayout::AtomKind;
using formlayout::kPages;
using formlayout::Layout;
using formlayout::PageNames;

const std::filesystem::path kFormsDir = FORMGEN_FORMS_DIR;
const std::filesystem::path kRunDir = FORMGEN_RUN_DIR;

Layout readPage(const std::string& page)
{
    const formlayout::ReadResult read = formlayout::readLayoutFile(kFormsDir / (page + ".layout"));
    EXPECT_TRUE(read.ok) << read.error.describe();
    return read.layout;
}

std::string cp1251(const std::string& utf8)
{
    return common::utf8ToCp1251(utf8).bytes;
}

// A fixed character field as a string: up to its first NUL or its end.
template <std::size_t N>
std::string fixed(const char (&field)[N])
{
    return {field, strnlen(field, N)};
}

// A form opened from a file, closed at the end of the test.
class OpenedForm {
public:
    explicit OpenedForm(const std::filesystem::path& path) : handle_(KorvatOpen(path.string().c_str())) {}
    ~OpenedForm() { KorvatClose(&handle_); }
    OpenedForm(const OpenedForm&) = delete;
    OpenedForm& operator=(const OpenedForm&) = delete;

    KorvatHandle handle() const { return handle_; }

private:
    KorvatHandle handle_;
};

void expectFont(KorvatHandle form, const Layout& layout, int number, const std::string& where)
{
    ASSERT_GE(number, 1) << where;
    const formlayout::Font& want = layout.fonts.at(static_cast<std::size_t>(number - 1));
    tagKorvatFont font{};
    ASSERT_EQ(KorvatGetFont(form, number, &font), 1) << where;
    const int height = font.height;
    const int weight = font.weight;
    const int charSet = font.charSet;
    EXPECT_EQ(fixed(font.faceName), want.face) << where;
    EXPECT_EQ(std::abs(height), want.points) << where;
    EXPECT_EQ(weight, want.weight) << where;
    EXPECT_EQ(font.italic != 0, want.italic) << where;
    EXPECT_EQ(charSet, FONT_CHARSET_CYRILLIC) << where;
}

void expectStyle(KorvatHandle form, const Layout& layout, const Atom& want, const tagKorvatTextStyle& style,
                 const std::string& where)
{
    const uint32_t format = style.format;
    const uint32_t font = style.font;
    EXPECT_EQ(format, want.format) << where;
    if (want.font != 0)
        expectFont(form, layout, static_cast<int>(font), where);
    else
        EXPECT_EQ(font, 0u) << where;
}

// One atom of the file against its layout line.
void expectAtom(KorvatHandle form, const Layout& layout, const Atom& want)
{
    const std::string where = want.place.file + ":" + std::to_string(want.place.line) + " " + want.id;
    const tagKorvatAtom* head = KorvatGetAtom(form, want.id.c_str());
    ASSERT_NE(head, nullptr) << where;
    const uint32_t kind = head->tp;
    const tagRect16 rect = head->rect;
    EXPECT_EQ(kind, static_cast<uint32_t>(want.kind)) << where;
    EXPECT_EQ(fixed(head->id), want.id) << where;
    EXPECT_EQ(rect.left, want.px.left) << where;
    EXPECT_EQ(rect.top, want.px.top) << where;
    EXPECT_EQ(rect.right, want.px.right) << where;
    EXPECT_EQ(rect.bottom, want.px.bottom) << where;
    switch (want.kind) {
    case AtomKind::Label: {
        const auto* label = reinterpret_cast<const tagKorvatLabel*>(head);
        const char* text = KorvatGetAtomText(form, head);
        ASSERT_NE(text, nullptr) << where;
        EXPECT_EQ(std::string(text), cp1251(want.text)) << where;
        const tagKorvatTextStyle style = label->style;
        expectStyle(form, layout, want, style, where);
        break;
    }
    case AtomKind::Text: {
        const auto* text = reinterpret_cast<const tagKorvatText*>(head);
        EXPECT_EQ(fixed(text->field.caption), want.id) << where;
        const int16_t subtype = text->subtype;
        const tagKorvatTextStyle style = text->style;
        EXPECT_EQ(subtype, want.subtype) << where;
        expectStyle(form, layout, want, style, where);
        break;
    }
    case AtomKind::Mark:
        EXPECT_EQ(fixed(reinterpret_cast<const tagKorvatMark*>(head)->field.caption), want.id) << where;
        break;
    case AtomKind::Picture: {
        const auto* picture = reinterpret_cast<const tagKorvatPict*>(head);
        const uint32_t handle = picture->fileName;
        const char* name = KorvatGetStrPtr(form, static_cast<int>(handle));
        ASSERT_NE(name, nullptr) << where;
        EXPECT_EQ(std::string(name), cp1251(want.file)) << where;
        break;
    }
    case AtomKind::Line:
        break;
    }
}

class FormGenPage : public ::testing::TestWithParam<PageNames> {};

// The whole page goes into the file and comes back unchanged: header,
// fonts, and every atom with its kind, place, font, format and texts.
TEST_P(FormGenPage, ReadsBackAsItsLayout)
{
    const Layout layout = readPage(GetParam().file);
    engine_testing::ScratchDir dir;
    const std::filesystem::path target = dir.path() / (std::string(GetParam().file) + ".korvat");
    const BuildResult built = buildFormFile(layout, target);
    ASSERT_TRUE(built.ok) << built.message;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "nothing left beside";

    OpenedForm form(target);
    ASSERT_NE(form.handle(), 0u) << KorvatGetError();
    tagKorvatInfo info;
    ASSERT_NE(KorvatGetInfo(form.handle(), &info), nullptr);
    EXPECT_EQ(fixed(info.form.id), layout.formId);
    EXPECT_EQ(fixed(info.pageId), layout.pageId);
    EXPECT_EQ(fixed(info.caption), cp1251(layout.caption));
    const int xDpi = info.xDpi;
    const int yDpi = info.yDpi;
    const std::size_t fonts = info.totals.fonts;
    EXPECT_EQ(xDpi, 300);
    EXPECT_EQ(yDpi, 300);
    EXPECT_EQ(fonts, layout.fonts.size());

    std::size_t atoms = 0;
    for (const tagKorvatAtom* a = KorvatGetFirstAtom(form.handle(), 0); a != nullptr;
         a = KorvatGetNextAtom(form.handle()))
        ++atoms;
    EXPECT_EQ(atoms, layout.atoms.size());
    for (const Atom& atom : layout.atoms)
        expectAtom(form.handle(), layout, atom);
}

// Every name the page sends finds a text field or a mark by ID through the
// form library, with the caption the printing library looks values up by.
// The signature blank is printed without values and has no field at all.
TEST_P(FormGenPage, EverySentNameFindsItsField)
{
    const Layout layout = readPage(GetParam().file);
    engine_testing::ScratchDir dir;
    const std::filesystem::path target = dir.path() / "page.korvat";
    ASSERT_TRUE(buildFormFile(layout, target).ok);
    OpenedForm form(target);
    ASSERT_NE(form.handle(), 0u);
    if (GetParam().names == nullptr) {
        EXPECT_EQ(KorvatGetAtomsCount(form.handle(), FT_TEXT), 0);
        EXPECT_EQ(KorvatGetAtomsCount(form.handle(), FT_MARK), 0);
        return;
    }
    for (const std::string& name : *GetParam().names) {
        const tagKorvatAtom* atom = KorvatGetAtom(form.handle(), name.c_str());
        ASSERT_NE(atom, nullptr) << GetParam().file << ": " << name;
        const uint32_t kind = atom->tp;
        ASSERT_TRUE(kind == FT_TEXT || kind == FT_MARK) << GetParam().file << ": " << name;
        const tagKorvatFieldPart& field = kind == FT_TEXT
                                              ? reinterpret_cast<const tagKorvatText*>(atom)->field
                                              : reinterpret_cast<const tagKorvatMark*>(atom)->field;
        EXPECT_EQ(fixed(field.caption), name) << GetParam().file;
    }
}

// The text-field template is hand-printed: no field of the file may be,
// and every application page has exactly one barcode field, of subtype 5.
TEST_P(FormGenPage, NoFieldHandPrintedAndOneBarcode)
{
    const Layout layout = readPage(GetParam().file);
    engine_testing::ScratchDir dir;
    const std::filesystem::path target = dir.path() / "page.korvat";
    ASSERT_TRUE(buildFormFile(layout, target).ok);
    OpenedForm form(target);
    ASSERT_NE(form.handle(), 0u);
    int barcodes = 0;
    for (const tagKorvatAtom* a = KorvatGetFirstAtom(form.handle(), FT_TEXT); a != nullptr;
         a = KorvatGetNextAtom(form.handle())) {
        const int16_t subtype = reinterpret_cast<const tagKorvatText*>(a)->subtype;
        EXPECT_NE(subtype, formlayout::SUBTYPE_HAND) << fixed(a->id);
        if (subtype == formlayout::SUBTYPE_PDF417)
            ++barcodes;
    }
    EXPECT_EQ(barcodes, GetParam().names == nullptr ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(FormGenPages, FormGenPage, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageNames>& info) { return std::string(info.param.file); });

// A field that the layout asks to be hand-printed stays so: the subtype is
// the layout's, not the template's nor a fixed one.
TEST(FormGenBuild, WritesTheSubtypeTheLayoutGives)
{
    const formlayout::ReadResult read = formlayout::parseLayout(
        "form T\nsize A4\ndpi 300\n"
        "text Hand 10 10 40 8 subtype=hand\n"
        "text Plain 10 20 40 8\n"
        "text Ndx 10 30 40 8 subtype=index\n",
        "subtypes");
    ASSERT_TRUE(read.ok) << read.error.describe();
    engine_testing::ScratchDir dir;
    const std::filesystem::path target = dir.path() / "t.korvat";
    ASSERT_TRUE(buildFormFile(read.layout, target).ok);
    OpenedForm form(target);
    ASSERT_NE(form.handle(), 0u);
    const struct {
        const char* id;
        int16_t subtype;
    } cases[] = {{"Hand", formlayout::SUBTYPE_HAND},
                 {"Plain", formlayout::SUBTYPE_PLAIN},
                 {"Ndx", formlayout::SUBTYPE_INDEX}};
    for (const auto& c : cases) {
        const tagKorvatAtom* atom = KorvatGetAtom(form.handle(), c.id);
        ASSERT_NE(atom, nullptr) << c.id;
        const int16_t subtype = reinterpret_cast<const tagKorvatText*>(atom)->subtype;
        EXPECT_EQ(subtype, c.subtype) << c.id;
    }
}

// A build that cannot be written says why and leaves the file that was
// there before as it was.
TEST(FormGenBuild, FailedSaveKeepsTheOldFile)
{
    const Layout layout = readPage("zp08_p");
    engine_testing::ScratchDir dir;
    const std::filesystem::path missing = dir.path() / "no such folder" / "zp08_p.korvat";
    const BuildResult nowhere = buildFormFile(layout, missing);
    EXPECT_FALSE(nowhere.ok);
    EXPECT_NE(nowhere.message.find("no such folder"), std::string::npos) << nowhere.message;

    // The disk takes the first bytes only: the save fails with the target
    // as it was and nothing beside it.
    const std::filesystem::path target = dir.path() / "zp08_p.korvat";
    engine_testing::writeBytes(target.string(), {'o', 'l', 'd'});
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    limit.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const BuildResult cut = buildFormFile(layout, target);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(engine_testing::readBytes(target.string()), (std::vector<unsigned char>{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The build lays out the program's start directory: the eleven pages under
// the names the program asks for, in their case, and the settings file.
TEST(FormGenRunFolder, HoldsEveryPageAndTheSettings)
{
    const std::filesystem::path print = kRunDir / "VELKOR" / "KORVAT" / "Ormik06" / "PRINT";
    for (const PageNames& page : kPages) {
        const std::filesystem::path file = print / (std::string(page.file) + ".korvat");
        ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
        OpenedForm form(file);
        EXPECT_NE(form.handle(), 0u) << file;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(kRunDir / "CONFIG" / "velkor.ini"));
}

}  // namespace
}  // namespace formgen
