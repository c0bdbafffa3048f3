// A page of fields made the way the conversion makes them: the attribute
// records filled from the atoms of a form, the widgets created from the
// records, the cells of the hand-printed field and a label drawn into the
// page. The outside readers must accept the file, pypdf must read back every
// field's name, type, flags and value, and the rendered page must show the
// cells.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include <korvat/atom_records.h>
#include <korvat/form_info.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "common/cp1251_literal.h"
#include "conversion_testing.h"
#include "convert/pdf_attribute_variants.h"
#include "convert/pdf_conv_context.h"
#include "convert/pdf_hpr_ground.h"
#include "convert/pdf_static_text_layout.h"
#include "convert/pdf_widgets.h"
#include "engine_testing/pdf_check.h"
#include "engine_testing/scratch_dir.h"
#include "objects/pdf_compressed_object.h"
#include "objects/pdf_name.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_page_fonts.h"
#include "objects/pdf_strings.h"
#include "objects/pdf_ttf_font.h"
#include "test_document.h"

using namespace common::literals;
using pelkan_testing::addAtom;
using pelkan_testing::addFont;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Objects: catalog 1, pages 2, page 3, the page's field 4, content 5,
// ZapfDingbats 6, the check box's on and off appearances 7 and 8, the
// widgets 9 to 14, Times New Roman from 15.
enum : int {
    // The order matters. The number strings in the dictionaries below, such as "15 0 R" and "6 0
    // R", repeat these values by hand, and the loop over the widgets needs kText to kButton to be
    // consecutive. kTimes stays last because its font takes several numbers from 15 on.
    kCatalog = 1, kPages, kPage, kPageField, kContent, kZapfDingbats, kOnLook, kOffLook,
    kText, kHandPrint, kBoxOn, kBoxOff, kCombo, kButton, kTimes
};

constexpr int kDpi = 300; // a form pixel is a rendered pixel

tagRect16 rectOf(int left, int top, int right, int bottom)
{
    // Brace initialisation refuses to narrow an int to int16_t, hence the casts; coordinates
    // beyond 32767 would not survive them.
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
            static_cast<int16_t>(bottom)};
}

// The form: a text field, a field of ten cells, two check boxes, a field
// with a word list, a push button and a label.
void buildForm(KorvatHandle form)
{
    // The page is 2480 by 3508 pixels at 300 dpi, the size the transform and the MediaBox in
    // buildDocument repeat.
    pelkan_testing::setHeader(form, {0, 0, 2480, 3508}, kDpi, "P1");
    const int times = addFont(form, "Times New Roman", 400, 0, 204);

    tagKorvatText* name = addAtom<tagKorvatText>(form, "Фамилия"_cp1251.c_str(), rectOf(300, 300, 1200, 380));
    name->style.font = static_cast<uint32_t>(times);
    name->style.format = 0;
    name->maxChars = 0;
    KorvatSetValue(form, &name->head, "Иванов"_cp1251.c_str());

    tagKorvatText* code = addAtom<tagKorvatText>(form, "Code", rectOf(300, 500, 900, 570));
    code->style.font = static_cast<uint32_t>(times);
    code->style.format = 0;
    code->subtype = 0;
    // No cell width is given, so the pitch has to come from the rectangle: 600 pixels for 10
    // characters make the cells of 60 pixels that the rendered page is checked for.
    code->cellWidth = 0;
    code->maxChars = 10;
    KorvatSetValue(form, &code->head, "12345");

    KorvatSetValue(form, &addAtom<tagKorvatMark>(form, "Согласие"_cp1251.c_str(), rectOf(300, 700, 375, 775))->head,
                   "Х"_cp1251.c_str());
    // This X is the Latin letter, while the mark above holds the Cyrillic one. The expected fields
    // show the difference: the Cyrillic letter checks its box, the Latin one leaves it /Off.
    KorvatSetValue(form, &addAtom<tagKorvatMark>(form, "Refuse", rectOf(500, 700, 575, 775))->head, "X");

    // No value is set here; buildDocument puts the chosen option into the record itself.
    tagKorvatText* kind = addAtom<tagKorvatText>(form, "Kind", rectOf(300, 900, 900, 970));
    kind->style.font = static_cast<uint32_t>(times);
    kind->subtype = 1;

    tagKorvatMark* button = addAtom<tagKorvatMark>(form, "Btn", rectOf(300, 1100, 700, 1200));
    button->field.bits = 0x08;
    std::strcpy(button->field.caption, "Печать"_cp1251.c_str());

    tagKorvatLabel* label = addAtom<tagKorvatLabel>(form, "Label", rectOf(300, 200, 1200, 290));
    label->style.font = static_cast<uint32_t>(times);
    // The label's alignment comes back in buildDocument as the text_x and text_y offsets of its
    // layout.
    label->style.format = KT_CENTER | KT_BOTTOM;
    KorvatSetAtomText(form, &label->head, "Фамилия, имя"_cp1251.c_str());
}

const tagKorvatAtom* atom(KorvatHandle form, const char* id)
{
    return KorvatGetAtom(form, id);
}

// A check box look: ZapfDingbats' check mark, or nothing.
CPdfCompressedObject* boxLook(int number, bool on)
{
    // The look for the off state has an empty stream, so the viewer draws nothing for it. The 18
    // by 18 box matches the form's check boxes: 75 pixels at 300 dpi are 75 * 72 / 300 = 18
    // points.
    auto* look = new CPdfCompressedObject(number);
    look->AddName("Type", "XObject");
    look->AddName("Subtype", "Form");
    look->Add(CPdfName("BBox"), "[ 0 0 18 18 ]");
    // A form XObject looks up fonts in its own resources, so ZaDb has to be named here as well as
    // on the page.
    look->Add(CPdfName("Resources"), "<< /Font << /ZaDb 6 0 R >> >>");
    if (on)
        *look << "q 0 g BT /ZaDb 16 Tf 2 3 Td (4) Tj ET Q";
    return look;
}

// The push button's dictionary as its builder fills it from the record.
APdfButton* pushButton(const AButtonAttributes& aa)
{
    auto* button = new APdfButton(kButton);
    button->AddName("Type", "Annot");
    button->AddName("Subtype", "Widget");
    // common_rect is followed without a check, so the record must have been filled before this
    // call.
    button->Add(CPdfName("Rect"), CPdfArray(*aa.common_rect));
    button->Add(CPdfName("Ff"), CPdfInteger(aa.field_flags));
    button->Add(CPdfName("P"), CPdfReference(aa.page_num, 0, "R"));
    button->Add(CPdfName("Parent"), CPdfReference(aa.parent_num, 0, "R"));
    button->AddName("FT", "Btn");
    AddFieldName(*button, aa.name);
    button->Add(CPdfName("DA"), ADAString(aa));
    // Null colours, empty captions and a rotation of 0 leave their entries out of MK.
    button->Add(CPdfName("MK"), AWidgetMKDictionary(nullptr, nullptr, &aa.caption, &aa.down_caption, nullptr, 0));
    button->Add(CPdfName("BS"), ABorderStyleDictionary(aa.border_width, aa.border_style, nullptr));
    return button;
}

void buildDocument(pelkan_testing::TestDocument& document, KorvatHandle form)
{
    CPdfConvContext context;
    tagKorvatInfo info{};
    KorvatGetInfo(form, &info);
    context.FormHandle = form;
    context.Transform = std::make_unique<CPdfPageTransform>(info, tagRect32{0, 0, 2480, 3508});
    context.PageObjectNumber = kPage;
    // The page's field becomes the parent of the widgets, which is why their full names begin with
    // "P1.".
    auto* pageField = new CPdfObject(kPageField);
    context.PageNode = pageField;
    // The names F1 and ZaDb must be the same as the font keys in the resources of the page and of
    // AcroForm, and the numbers those of the font objects; otherwise the widgets' DA strings point
    // at nothing.
    context.FontTable[kDefaultFontKey] = {"F1", kTimes};
    context.FontTable["ZapfDingbats"] = {"ZaDb", kZapfDingbats};

    ATextAttributes name;
    name.Fill(&context, atom(form, "Фамилия"_cp1251.c_str()));
    auto* text = new APdfTextAnnot(kText);
    EXPECT_TRUE(text->CreateTextAnnot(name, 0));

    ATextAttributes code;
    code.FillHpr(&context, atom(form, "Code"));
    auto* handPrint = new APdfTextAnnot(kHandPrint);
    EXPECT_TRUE(handPrint->CreateTextAnnot(code, 0));
    // The Code atom is read twice: FillHpr above makes the record of its widget, and this one
    // describes the cells that are drawn into the page itself.
    ACombAttributes cells;
    cells.Fill(&context, atom(form, "Code"));
    // Without a border or background colour AHprGroundStrm draws no boxes at all.
    cells.border_color = SharedStrokingBlack();

    AChkBoxAttributes on, off;
    on.Fill(&context, atom(form, "Согласие"_cp1251.c_str()));
    off.Fill(&context, atom(form, "Refuse"));
    // Both boxes share the same two appearance objects; each picks one through its own state.
    on.OnStrm = off.OnStrm = kOnLook;
    on.OffStrm = off.OffStrm = kOffLook;
    auto* boxOn = new APdfChkBox(kBoxOn);
    boxOn->CreateChkBox(on);
    auto* boxOff = new APdfChkBox(kBoxOff);
    boxOff->CreateChkBox(off);

    // Each pair is the exported value and the text shown. The field stores the first, so the value
    // "2" selects "Второй". The record only points at this list, so the list must live until
    // CreateComboBox has run.
    const AOptionList options = {{"1", "Первый"_cp1251.c_str()}, {"2", "Второй"_cp1251.c_str()}};
    AComboAttributes kind;
    kind.Fill(&context, atom(form, "Kind"));
    kind.options = &options;
    kind.value = "2";
    auto* combo = new APdfComboBox(kCombo);
    EXPECT_TRUE(combo->CreateComboBox(kind, 0));

    AButtonAttributes buttonRecord;
    buttonRecord.Fill(&context, atom(form, "Btn"));

    const AStaticTextLayout label(&context, atom(form, "Label"));
    auto* content = new CPdfCompressedObject(kContent);
    *content << std::string(AHprGroundStrm(cells).GetBody());
    std::ostringstream place;
    // A new stream takes over the global locale, which may write a decimal comma; PDF numbers need
    // a point.
    place.imbue(std::locale::classic());
    // The layout's offsets count from the lower left corner of the label's rectangle, so that
    // corner is added to reach page coordinates.
    place << "BT /" << label.font_name << ' ' << label.font_size << " Tf " << label.rect.GetLeft() + label.text_x
          << ' ' << label.rect.GetBottom() + label.text_y << " Td ";
    *content << place.str() << CPdfSimpleString(label.text) << " Tj ET\r";

    // The list "[ 9 0 R ... 14 0 R ]" is used twice: as Kids of the page field, where form readers
    // find the fields, and as Annots of the page, where viewers find the widgets to show.
    std::string kids = "[ ";
    for (int widget = kText; widget <= kButton; ++widget)
        kids += std::to_string(widget) + " 0 R ";
    kids += "]";
    pageField->Add(CPdfName("T"), CPdfSimpleString("P1"));
    pageField->Add(CPdfName("Kids"), kids);

    auto* catalog = new CPdfObject(kCatalog, "", "Catalog");
    catalog->Add(CPdfName("Pages"), CPdfReference(kPages, 0, "R"));
    // Buttons have no appearance of their own: the viewer draws them.
    catalog->Add(CPdfName("AcroForm"), "<< /Fields [ 4 0 R ] /NeedAppearances true /DA (/F1 0 Tf 0 g) "
                                       "/DR << /Font << /F1 15 0 R /ZaDb 6 0 R >> >> >>");
    auto* pages = new CPdfObject(kPages, "", "Pages");
    pages->Add(CPdfName("Kids"), "[ 3 0 R ]");
    pages->Add(CPdfName("Count"), CPdfInteger(1));
    auto* page = new CPdfObject(kPage, "", "Page");
    page->Add(CPdfName("Parent"), CPdfReference(kPages, 0, "R"));
    std::ostringstream box;
    box.imbue(std::locale::classic());
    // 2480 * 72 / 300 gives 595.2 and 3508 * 72 / 300 gives 841.92 points.
    box << "[ 0 0 " << 2480 * 72.0 / kDpi << ' ' << 3508 * 72.0 / kDpi << " ]";
    page->Add(CPdfName("MediaBox"), box.str());
    page->Add(CPdfName("Resources"), "<< /Font << /F1 15 0 R /ZaDb 6 0 R >> >>");
    page->Add(CPdfName("Contents"), CPdfReference(kContent, 0, "R"));
    page->Add(CPdfName("Annots"), kids);

    LOGFONTA dingbats{};
    std::strcpy(dingbats.lfFaceName, "ZapfDingbats");
    auto* timesFont = new CPdfTtfFont(kTimes);
    LOGFONTA timesLog = DefaultLogFont();
    timesFont->Create("F1", &timesLog, 0, 0);

    // The list's element type is spelled out because the pointers have different types, from which
    // a plain braced list could deduce none.
    for (INumPdfObject* object :
         std::initializer_list<INumPdfObject*>{catalog, pages, page, pageField, content,
                                               new CPdfStandartFont(kZapfDingbats, "ZaDb", &dingbats),
                                               boxLook(kOnLook, true), boxLook(kOffLook, false), text, handPrint,
                                               boxOn, boxOff, combo, pushButton(buttonRecord), timesFont})
        document.Add(object);
    document.SetRoot(kCatalog);
}

// An entry that is missing in the file is an empty string, so missing flags differ from flags
// written as 0.
struct ReadField {
    std::string type, flags, value;
    bool operator==(const ReadField&) const = default;
};

// GoogleTest finds this function through the type's namespace and prints a mismatch as text
// instead of raw bytes.
void PrintTo(const ReadField& field, std::ostream* os)
{
    *os << "{" << field.type << ", " << field.flags << ", " << field.value << "}";
}

// Every field pypdf finds: full name -> type, flags and value as text.
std::map<std::string, ReadField> readFields(const std::string& path, std::string& complaints)
{
    // Each part is sent as the hex of its UTF-8 bytes, so blanks, line breaks and Cyrillic in
    // names or values cannot disturb the split into lines and words. None becomes an empty part.
    const engine_testing::ToolRun run = pelkan_testing::readWithPypdf(
        path, "def hx(v): return '' if v is None else str(v).encode('utf-8').hex()\n"
              "for name, field in (reader.get_fields() or {}).items():\n"
              "    print(hx(name), hx(field.get('/FT')), hx(field.get('/Ff')), hx(field.get('/V')))\n");
    complaints = run.err;
    std::map<std::string, ReadField> fields;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
        // The added blank ends the fourth part like the other three. The page field arrives as
        // "5031" and three blanks, which gives P1 and three empty parts.
        std::istringstream words(line + " ");
        std::string hex[4];
        for (std::string& part : hex)
            std::getline(words, part, ' ');
        fields[engine_testing::pdf_check_detail::fromHex(hex[0])] = {
            engine_testing::pdf_check_detail::fromHex(hex[1]), engine_testing::pdf_check_detail::fromHex(hex[2]),
            engine_testing::pdf_check_detail::fromHex(hex[3])};
    }
    return fields;
}

bool dark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

TEST(WidgetPage, ReadersAcceptTheFieldsAndReadBackTheirValues)
{
    engine_testing::ScratchDir scratch;
    const std::string path = scratch.file("fields.pdf");
    {
        // The block ends the life of the form and the document before any outside tool opens the
        // file. The forms are declared first and so outlive the document made from them.
        pelkan_testing::Forms forms;
        const KorvatHandle form = forms.create();
        buildForm(form);
        pelkan_testing::TestDocument document;
        buildDocument(document, form);
        document.Save(path);
    }

    engine_testing::PdfCheck check = engine_testing::checkPdf(path);
    // The text, combo and button widgets are written without an appearance, which Ghostscript
    // reports. Only this one message of this one tool is dropped; other findings still fail the
    // test.
    std::erase_if(check.findings, [](const engine_testing::PdfFinding& finding) {
        return finding.tool == "gs" && finding.message.find("with no AP not implemented") != std::string::npos;
    });
    EXPECT_THAT(check.findings, IsEmpty());
    EXPECT_THAT(check.text, HasSubstr("Фамилия, имя"));

    std::string complaints;
    const std::map<std::string, ReadField> fields = readFields(path, complaints);
    EXPECT_EQ(complaints, "");
    // 131072 is bit 18, the combo flag. 65540 is 65536 + 4, the push button and no-export flags.
    // The page field has only a name, and no type of its own.
    const std::map<std::string, ReadField> expected = {
        {"P1", {"", "", ""}},
        {"P1.Фамилия", {"/Tx", "", "Иванов"}},
        {"P1.Code", {"/Tx", "", "12345"}},
        {"P1.Согласие", {"/Btn", "", "/Yes"}},
        {"P1.Refuse", {"/Btn", "", "/Off"}},
        {"P1.Kind", {"/Ch", "131072", "2"}},
        {"P1.Btn", {"/Btn", "65540", ""}},
    };
    EXPECT_EQ(fields, expected);

    // Ten cells of 60 px from x = 300, each outlined by a line of 6 px
    // centred on its edge: the last ends at 900, nothing beyond.
    const std::string png = scratch.file("fields.png");
    const engine_testing::ToolRun drawn =
        engine_testing::runTool({"mutool", "draw", "-q", "-r", "300", "-o", png, path, "1"});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    const QImage image(QString::fromStdString(png));
    // At 300 dpi the 595.2 points become 2480 pixels again, so form coordinates can be used as
    // pixels. An image that failed to load has width 0 and stops the test here, before pixels are
    // read.
    ASSERT_EQ(image.width(), 2480);
    // Cell 9 starts at 300 + 9 * 60 = 840 and is probed at 842. Row 540 lies well between the top
    // at 500 and the bottom at 570, so no horizontal line can answer for a missing side.
    for (int cell = 0; cell < 10; ++cell)
        EXPECT_TRUE(dark(image, 302 + 60 * cell, 540)) << "left side of cell " << cell;
    EXPECT_TRUE(dark(image, 897, 540)) << "right side of the last cell";
    EXPECT_FALSE(dark(image, 906, 540)) << "no eleventh cell";
    // x = 330 is the middle of the first cell, away from its sides, so only the top line can be
    // dark here.
    EXPECT_TRUE(dark(image, 330, 502)) << "top of the first cell";
    EXPECT_FALSE(dark(image, 296, 540)) << "nothing left of the first cell";
}

} // namespace
