// The layout files of the eleven printed pages in data/forms, checked against
// what the pages of the program send and what the printing library draws.

#include "formlayout/read_layout.h"
#include "page_names.h"
#include "print_measure.h"

#include <common/cp1251.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace formlayout {
namespace {

const std::filesystem::path kFormsDir = FORMLAYOUT_FORMS_DIR;
const std::filesystem::path kVelkorIni = FORMLAYOUT_VELKOR_INI;

// A4 at 300 dpi.
constexpr int32_t kPageWidthPx = 2480;
constexpr int32_t kPageHeightPx = 3508;

// A 16-column PDF417 symbol of 6/300-inch modules, 30 rows of three modules,
// with a quiet zone of two modules all round, in 300-dpi pixels: 17 start, 17
// left indicator, 16 x 17 data, 17 right indicator and 18 stop modules.
constexpr int32_t kBarcodeWidthPx = (17 + 17 + 16 * 17 + 17 + 18 + 2 * 2) * 6;
constexpr int32_t kBarcodeHeightPx = (30 * 3 + 2 * 2) * 6;
static_assert(kBarcodeWidthPx == 2070 && kBarcodeHeightPx == 564);

// The yes/no answers: the first print cell takes at most this many
// characters of "ДА " and the explanation, whole words only.
struct AnswerCell {
    const char* file;
    const char* field;
    int characters;
};

const AnswerCell kAnswerCells[] = {
    {"ZP12_print", "Field21", 16}, {"ZP12_print", "Field23", 10}, {"ZP12_print", "Field25", 20},
    {"ZP12_print", "Field27", 10}, {"ZP12_print", "Field29", 16},
    {"ZP21_print", "F10_1", 16},   {"ZP21_print", "F10a", 10},    {"ZP21_print", "F11", 20},
    {"ZP21_print", "F12", 10},     {"ZP21_print", "F13", 16},
    {"ZP23_print", "F10_1", 16},   {"ZP23_print", "F10a", 10},    {"ZP23_print", "F11", 20},
    {"ZP23_print", "F12", 10},     {"ZP23_print", "F13", 16},
    {"ZP_DET_06_print", "F10", 10}, {"ZP_DET_06_print", "F11", 16},
    {"ZP_DET_24_print", "F10", 10}, {"ZP_DET_24_print", "F11", 16},
};

const Layout& page(const std::string& file)
{
    static std::map<std::string, Layout> read;
    auto it = read.find(file);
    if (it == read.end()) {
        const ReadResult result = readLayoutFile(kFormsDir / (file + ".layout"));
        EXPECT_TRUE(result.ok) << result.error.describe();
        it = read.emplace(file, result.layout).first;
    }
    return it->second;
}

bool isValueField(const Atom& atom)
{
    return atom.kind == AtomKind::Mark || (atom.kind == AtomKind::Text && atom.subtype != SUBTYPE_PDF417);
}

std::string where(const Atom& atom)
{
    return atom.place.file + ":" + std::to_string(atom.place.line) + " " + atom.id;
}

// How far a measured text runs past its box, in pixels, for messages.
std::string overrun(const RECT& text, const PixelRect& box)
{
    return " runs " + std::to_string(std::max<int32_t>(0, text.right - box.right)) + " px past the right and " +
           std::to_string(std::max<int32_t>(0, text.bottom - box.bottom)) + " px past the bottom";
}

TEST(Forms, TheFolderHoldsTheElevenPages)
{
    std::set<std::string> expected;
    for (const PageNames& names : kPages)
        expected.insert(std::string(names.file) + ".layout");
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(kFormsDir))
        if (entry.path().extension() == ".layout")
            found.insert(entry.path().filename().string());
    EXPECT_EQ(found, expected);
}

TEST(Forms, EveryPageIsAnA4PageAt300Dpi)
{
    std::set<std::string> formIds;
    for (const PageNames& names : kPages) {
        const ReadResult result = readLayoutFile(kFormsDir / (std::string(names.file) + ".layout"));
        ASSERT_TRUE(result.ok) << result.error.describe();
        const Layout& layout = result.layout;
        EXPECT_EQ(layout.dpi, 300) << names.file;
        EXPECT_EQ(layout.pageWidthPx, kPageWidthPx) << names.file;
        EXPECT_EQ(layout.pageHeightPx, kPageHeightPx) << names.file;
        EXPECT_FALSE(layout.caption.empty()) << names.file;
        EXPECT_TRUE(formIds.insert(layout.formId).second) << names.file << " repeats form ID " << layout.formId;
    }
}

TEST(Forms, EveryNameAPageSendsHasItsFieldAndNoFieldLacksAName)
{
    for (const PageNames& names : kPages) {
        const Layout& layout = page(names.file);
        const std::vector<std::string> sent = names.names ? *names.names : std::vector<std::string>{};
        const std::set<std::string> unique(sent.begin(), sent.end());
        ASSERT_EQ(unique.size(), sent.size()) << names.file << ": the table repeats a name";
        for (const std::string& name : sent) {
            const Atom* atom = layout.find(name);
            ASSERT_NE(atom, nullptr) << names.file << " has no field " << name;
            const AtomKind wanted = name.rfind("Mark", 0) == 0 ? AtomKind::Mark : AtomKind::Text;
            EXPECT_EQ(atom->kind, wanted) << where(*atom);
            EXPECT_TRUE(isValueField(*atom)) << where(*atom) << " is a barcode, not a value's field";
        }
        for (const Atom& atom : layout.atoms) {
            if (isValueField(atom)) {
                EXPECT_TRUE(unique.count(atom.id)) << where(atom) << ": the page sends no value of this name";
            }
        }
    }
}

TEST(Forms, FieldsAreFreeTextAndFontsAreTimesNewRoman)
{
    for (const PageNames& names : kPages) {
        const Layout& layout = page(names.file);
        for (const Font& font : layout.fonts) {
            EXPECT_EQ(font.face, "Times New Roman") << names.file << " font " << font.name;
        }
        for (const Atom& atom : layout.atoms) {
            if (atom.kind == AtomKind::Text) {
                // The hand-printed subtype would frame every character cell.
                EXPECT_TRUE(atom.subtype == SUBTYPE_PLAIN || atom.subtype == SUBTYPE_PDF417) << where(atom);
            }
            if (atom.kind == AtomKind::Text || atom.kind == AtomKind::Label) {
                EXPECT_GT(atom.font, 0) << where(atom) << " leaves its font to the printer";
            }
        }
    }
}

TEST(Forms, EachApplicationPageEndsWithOneBarcodeWithRoomForItsSymbol)
{
    for (const PageNames& names : kPages) {
        const Layout& layout = page(names.file);
        std::vector<const Atom*> barcodes;
        const Atom* lastField = nullptr;
        for (const Atom& atom : layout.atoms) {
            if (atom.kind == AtomKind::Text)
                lastField = &atom;
            if (atom.kind == AtomKind::Text && atom.subtype == SUBTYPE_PDF417)
                barcodes.push_back(&atom);
        }
        if (!names.names) {
            EXPECT_TRUE(barcodes.empty()) << names.file << " is printed without values";
            continue;
        }
        ASSERT_EQ(barcodes.size(), 1u) << names.file;
        const Atom& barcode = *barcodes.front();
        // Last among the fields, so every lookup of the page's fields has
        // been made when the barcode text is joined.
        EXPECT_EQ(lastField, &barcode) << where(barcode);
        // The symbol is painted at the field's top-left corner, unscaled.
        const PixelRect symbol{barcode.px.left, barcode.px.top, barcode.px.left + kBarcodeWidthPx,
                               barcode.px.top + kBarcodeHeightPx};
        EXPECT_GE(barcode.px.right, symbol.right) << where(barcode);
        EXPECT_GE(barcode.px.bottom, symbol.bottom) << where(barcode);
        EXPECT_LE(symbol.right, kPageWidthPx) << where(barcode);
        EXPECT_LE(symbol.bottom, kPageHeightPx) << where(barcode);
        for (const Atom& atom : layout.atoms) {
            const bool apart = atom.px.right <= symbol.left || atom.px.left >= symbol.right ||
                               atom.px.bottom <= symbol.top || atom.px.top >= symbol.bottom;
            EXPECT_TRUE(&atom == &barcode || apart) << where(atom) << " lies under the barcode";
        }
    }
}

TEST(Forms, TextFieldsDoNotOverlap)
{
    for (const PageNames& names : kPages) {
        const Layout& layout = page(names.file);
        std::vector<const Atom*> fields;
        for (const Atom& atom : layout.atoms)
            if (atom.kind == AtomKind::Text || atom.kind == AtomKind::Mark)
                fields.push_back(&atom);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            for (std::size_t j = i + 1; j < fields.size(); ++j) {
                const PixelRect& a = fields[i]->px;
                const PixelRect& b = fields[j]->px;
                const bool apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
                EXPECT_TRUE(apart) << where(*fields[i]) << " overlaps " << where(*fields[j]);
            }
        }
    }
}

TEST(Forms, LabelsAndSampleValuesPrintInsideTheirBoxes)
{
    PrintMeasure measure;
    ASSERT_TRUE(measure.ready());
    for (const PageNames& names : kPages) {
        const Layout& layout = page(names.file);
        for (const Atom& atom : layout.atoms) {
            if (atom.kind == AtomKind::Label) {
                const RECT text = measure.label(layout, atom);
                EXPECT_TRUE(within(text, atom.px)) << where(atom) << " \"" << atom.text << "\"" << overrun(text, atom.px);
            } else if (isValueField(atom) && atom.kind == AtomKind::Text) {
                const RECT text = measure.field(layout, atom, atom.sample);
                EXPECT_TRUE(within(text, atom.px)) << where(atom) << " \"" << atom.sample << "\"" << overrun(text, atom.px);
            }
        }
    }
}

TEST(Forms, AnswerCellsHoldAsManyCapitalsAsThePageSplitsOff)
{
    // Capitals as an operator types them, with the leading space the split
    // gives; wider than most words, narrower than a row of Ж.
    const std::string typical = " ДА ОФОРМЛЕН ДОПУСК ФОРМЫ 2 В 1998 Г.";
    PrintMeasure measure;
    ASSERT_TRUE(measure.ready());
    for (const AnswerCell& cell : kAnswerCells) {
        const Layout& layout = page(cell.file);
        const Atom* atom = layout.find(cell.field);
        ASSERT_NE(atom, nullptr) << cell.file << " " << cell.field;
        // Cut in Windows-1251, where each character is one byte.
        const std::string cp1251 = common::utf8ToCp1251(typical).bytes.substr(0, cell.characters);
        const std::string text = common::cp1251ToUtf8(cp1251);
        const RECT measured = measure.field(layout, *atom, text);
        EXPECT_TRUE(within(measured, atom->px)) << where(*atom) << " \"" << text << "\"" << overrun(measured, atom->px);
    }
}

// The program's forms menu: [FORMS_DEFS] and one [FORM<n>] per form,
// Windows-1251 text.
std::map<std::string, std::map<std::string, std::string>> readIni(const std::filesystem::path& path)
{
    std::string bytes;
    std::string why;
    EXPECT_TRUE(readBoundedFile(path, 64 * 1024, bytes, why)) << why;
    const std::string text = common::cp1251ToUtf8(bytes);
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::string section;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            sections[section][line.substr(0, equals)] = line.substr(equals + 1);
    }
    return sections;
}

TEST(Forms, TheProgramsFormsMenuListsTheFiveFormsWhosePagesExist)
{
    const auto ini = readIni(kVelkorIni);
    ASSERT_TRUE(ini.count("FORMS_DEFS"));
    const auto& defs = ini.at("FORMS_DEFS");
    EXPECT_EQ(defs.at("FORMS_COUNT"), "5");
    const int lastForm = std::stoi(defs.at("LAST_FORM"));
    EXPECT_TRUE(lastForm >= 0 && lastForm < 5);

    const std::vector<std::string> codes = {"ZP12", "ZP21", "ZP23", "ZP_DET_06", "ZP_DET_24"};
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string section = "FORM" + std::to_string(i + 1);
        ASSERT_TRUE(ini.count(section)) << section;
        EXPECT_EQ(ini.at(section).at("PREF"), codes[i]) << section;
        EXPECT_FALSE(ini.at(section).at("DESCR").empty()) << section;
        for (const char* side : {"_print", "ob_print"}) {
            const std::string file = codes[i] + side;
            EXPECT_TRUE(std::filesystem::exists(kFormsDir / (file + ".layout"))) << file;
            EXPECT_EQ(page(file).pageId, codes[i]) << file;
        }
    }
}

}  // namespace
}  // namespace formlayout
