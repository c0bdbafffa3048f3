/*
 * Prints forms into a recording device and compares the logged GDI calls, the return codes and the
 * state left behind. A fake form model stands in for form files, so a test registers a form, fills
 * its lines, marks and texts directly in the model, sets values by name and then prints. What
 * passes from one print to the next, such as the place on a shared sheet, lives in one
 * process-wide state, which the fixture resets around each test. Within a test the order of the
 * prints therefore matters, while a cleared log forgets only the calls and not that state.
 */
#include "fake_form_model.h"
#include "fixture_files.h"
#include "pictures.h"
#include "print_state.h"
#include "registry.h"
#include "sevrin/sevrin.h"

#include <common/cp1251.h>
#include <engine_testing/scratch_dir.h>
#include <gdi/recording.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

using sevrin_testing::FakeFormModel;
using sevrin_testing::Head;
using sevrin_testing::WriteOnePixelBmp;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Form strings are held in Windows-1251 while the literals here are UTF-8, so text put into a form
// by hand goes through this. The recording log gives text back in UTF-8, which is why expectations
// use plain literals.
std::string cp(std::string_view utf8) { return common::utf8ToCp1251(utf8).bytes; }

// Owns the scratch folder and the fake model that the library reaches through a plain pointer. The
// model must be installed before the first registration and stay installed until the last slot is
// released.
class PrintForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        model_.folder = scratch_.path().string() + "/";
        WriteOnePixelBmp(scratch_.file("pic.bmp"), 255);
        sevrin::UseFormModel(&model_);
        sevrin::State() = {};  // as at load, whatever ran before in this process
    }
    void TearDown() override
    {
        // Slots are released while the fake model is still installed, and only then is the pointer
        // dropped. model_ dies with the fixture right after this, so a pointer left in place would
        // dangle into the next test.
        for (int type = 0; type < sevrin::kSlotCount; ++type)
            Sevrin_UnRegisterFormType(type);
        sevrin::UseFormModel(nullptr);
        sevrin::State() = {};
    }

    // A line, a label, a mark, a free and a hand-printed text field and a
    // picture, at 300 dpi.
    int RegisterFixture()
    {
        // Set before registering, because the form's picture list is already there when the
        // registration returns: pictures[0] is used just below to give it a place of 60 x 30
        // units.
        model_.picturesOfEachForm = {{"pic.bmp"}};
        const int type = Sevrin_RegisterFormType("fixture.korvat");
        FakeFormModel::Form& form = model_.open.at(sevrin::SlotForm(type));
        form.pictures[0].head = Head(FT_PICT, "Picture1", 500, 500, 560, 530);

        tagKorvatLine line{};
        line.head = Head(FT_LINE, "Line1", 10, 20, 110, 22);
        form.lines.push_back(line);

        tagKorvatLabel label{};
        label.head = Head(FT_LABEL, "Label1", 0, 0, 400, 50);
        label.str = form.addString(cp("Заявление"));
        label.style.format = DT_CENTER;
        form.labels.push_back(label);

        // The value reaches the mark through its caption "Yes", not through its head's name
        // "Mark1"; the "1" given to "Yes" below is what draws the cross.
        tagKorvatMark mark{};
        mark.head = Head(FT_MARK, "Mark1", 200, 200, 240, 240);
        std::strcpy(mark.field.caption, "Yes");
        form.marks.push_back(mark);

        tagKorvatText name{};
        name.head = Head(FT_TEXT, "Name", 300, 300, 800, 360);
        name.subtype = 1;
        form.texts.push_back(name);

        tagKorvatText cells{};
        cells.head = Head(FT_TEXT, "cells", 0, 400, 240, 450);  // 4 cells of 0.2 inch
        cells.subtype = 0;
        form.texts.push_back(cells);

        // "CELLS" fills the field whose head says "cells", so names match whatever their letter
        // case. Its six characters are more than the four cells hold, and the "&" in "A&B" would
        // show up any prefix handling.
        const char* names[] = {"Yes", "Name", "CELLS"};
        const char* values[] = {"1", "A&B", "ABCDEF"};
        Sevrin_SetFormRecvs(type, names, 3, values, 3);
        return type;
    }

    engine_testing::ScratchDir scratch_;
    FakeFormModel model_;
};

// One device and form resolution with the exact log lines expected from the fixture's items. The
// strings hold device coordinates, so a change to a rectangle in RegisterFixture has to be carried
// into each case.
struct DpiCase {
    int32_t dpiX;
    int32_t dpiY;
    uint16_t formDpi;  // 0: the header gives none
    std::vector<std::string> fills;       // the line's FillRect
    std::vector<std::string> boxes;       // the mark
    std::string fieldText;                // the free field's DrawText
    std::string firstCell;                // the first hand-printed character
    std::vector<std::string> origins;     // the picture's viewport moves
    std::string picture;
};

// googletest finds this by its name and signature and uses it to show the parameter; without it a
// failing case would be printed as raw bytes.
void PrintTo(const DpiCase& c, std::ostream* out) { *out << c.dpiX << "x" << c.dpiY << " form " << c.formDpi; }

class PrintAtDpi : public PrintForm, public ::testing::WithParamInterface<DpiCase> {};

TEST_P(PrintAtDpi, EveryPrimitiveAtItsDeviceCoordinates)
{
    const DpiCase& c = GetParam();
    const int type = RegisterFixture();
    // The resolution is changed after registration and still decides the scale, so it is read from
    // the form's header when printing.
    tagKorvatInfo& info = model_.open.at(sevrin::SlotForm(type)).info;
    info.xDpi = c.formDpi;
    info.yDpi = c.formDpi;
    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log, {.dpiX = c.dpiX, .dpiY = c.dpiY, .logQueries = false});
    ASSERT_EQ(Sevrin_PrintForm(dc.get(), type, 0x0F000000), 1);

    // The frames of the hand-printed cells are FillRect calls too, in another colour, so only the
    // black ones are compared: that leaves the form's line.
    std::vector<std::string> fills;
    for (const std::string& line : log.lines("FillRect"))
        if (line.find("#000000") != std::string::npos)
            fills.push_back(line);
    EXPECT_EQ(fills, c.fills);
    EXPECT_EQ(log.lines("Rectangle"), c.boxes);
    // Two strokes, one LineTo each, make the cross.
    EXPECT_EQ(log.lines("LineTo").size(), 2u) << "the mark's value is 1: a cross";
    std::vector<std::string> texts = log.lines("DrawText");
    ASSERT_GE(texts.size(), 4u);
    EXPECT_THAT(texts[0], HasSubstr("\"Заявление\""));
    // The free field is measured, then drawn once; "&" stays as it is.
    EXPECT_THAT(texts, ::testing::Contains(c.fieldText));
    EXPECT_THAT(texts, ::testing::Contains(c.firstCell));
    // The flags 0x925 (no prefix, no clip, single line, centred both ways) tell a cell's character
    // from the free field's text, which is drawn with 0x900.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.find(" 0x925 ") != std::string::npos; }), 4)
        << "four cells show the first four of six characters";
    // The picture is drawn at 0 0 with the viewport moved to its corner, and the second move puts
    // the origin back. Without that, whatever is drawn later would be shifted by the picture's
    // place.
    EXPECT_EQ(log.lines("SetViewportOrg"), c.origins);
    ASSERT_EQ(log.lines("StretchDIBits").size(), 1u);
    EXPECT_THAT(log.lines("StretchDIBits")[0], HasSubstr(c.picture));
}

INSTANTIATE_TEST_SUITE_P(
    Devices, PrintAtDpi,
    ::testing::Values(
        DpiCase{300, 300, 300, {"FillRect 10 20 110 22 #000000 -> 1"}, {"Rectangle 200 200 240 240 -> 1"},
                "DrawText \"A&B\" 300 300 800 360 0x900 -> 50", "DrawText \"A\" 0 400 60 450 0x925 -> 50",
                {"SetViewportOrg 500 500 -> 0 0", "SetViewportOrg 0 0 -> 500 500"}, "StretchDIBits 0 0 60 30 "},
        DpiCase{600, 600, 300, {"FillRect 20 40 220 44 #000000 -> 1"}, {"Rectangle 400 400 480 480 -> 1"},
                "DrawText \"A&B\" 600 600 1600 720 0x900 -> 100", "DrawText \"A\" 0 800 120 900 0x925 -> 100",
                {"SetViewportOrg 1000 1000 -> 0 0", "SetViewportOrg 0 0 -> 1000 1000"}, "StretchDIBits 0 0 120 60 "},
        // A header without a resolution is taken as 300 dpi.
        DpiCase{600, 600, 0, {"FillRect 20 40 220 44 #000000 -> 1"}, {"Rectangle 400 400 480 480 -> 1"},
                "DrawText \"A&B\" 600 600 1600 720 0x900 -> 100", "DrawText \"A\" 0 800 120 900 0x925 -> 100",
                {"SetViewportOrg 1000 1000 -> 0 0", "SetViewportOrg 0 0 -> 1000 1000"}, "StretchDIBits 0 0 120 60 "},
        // Unequal device resolutions: horizontal coordinates doubled, vertical kept.
        DpiCase{600, 300, 300, {"FillRect 20 20 220 22 #000000 -> 1"}, {"Rectangle 400 200 480 240 -> 1"},
                "DrawText \"A&B\" 600 300 1600 360 0x900 -> 50", "DrawText \"A\" 0 400 120 450 0x925 -> 50",
                {"SetViewportOrg 1000 500 -> 0 0", "SetViewportOrg 0 0 -> 1000 500"}, "StretchDIBits 0 0 120 30 "}));

TEST_F(PrintForm, DocumentsAndPagesFollowTheFlags)
{
    const int type = RegisterFixture();
    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log, {.logQueries = false});
    // A null device gives 0 and uses up no document number: the first real document below is still
    // number 0.
    EXPECT_EQ(Sevrin_PrintForm(nullptr, type, 0x0F000000), 0);
    // This call leaves out the document's end and the next one leaves out its start, so the two
    // pages share one document. The third call has all four steps and opens document number 1.
    EXPECT_EQ(Sevrin_PrintForm(dc.get(), type, 0x0B000000), 1);
    EXPECT_EQ(Sevrin_PrintForm(dc.get(), type, 0x0E000000), 1);
    EXPECT_EQ(Sevrin_PrintForm(dc.get(), 77, 0x0F000000), 1) << "an empty slot still runs the steps";
    std::vector<std::string> steps;
    for (const gdi::DcCall& call : log.calls())
        if (call.op == "StartDoc" || call.op == "StartPage" || call.op == "EndPage" || call.op == "EndDoc")
            steps.push_back(call.line());
    EXPECT_THAT(steps, ElementsAre("StartDoc \"Форма0\" -> 1", "StartPage -> 1", "EndPage -> 1", "StartPage -> 1",
                                   "EndPage -> 1", "EndDoc -> 1", "StartDoc \"Форма1\" -> 1", "StartPage -> 1",
                                   "EndPage -> 1", "EndDoc -> 1"));
}

// A device that refuses a page is told apart from one that printed it; the
// other steps and the placement resets run as they would have.
TEST_F(PrintForm, ARefusedPageIsReportedAndEverythingElseRunsAsUsual)
{
    const int type = RegisterFixture();
    struct Case {
        bool refuseStart;
        bool refuseEnd;
        unsigned flags;
        int result;
    };
    // A refusal counts only for a step that was asked for. With PRN_START_DOC alone both refusals
    // go unnoticed, and a refused page end does not matter to a call that only starts the page.
    const Case cases[] = {
        {false, false, 0x0F000000, 1},
        {true, false, 0x0F000000, PRN_PAGE_REFUSED},
        {false, true, 0x0F000000, PRN_PAGE_REFUSED},
        {true, true, PRN_START_DOC, 1},  // no page asked for, none refused
        {false, true, PRN_START_DOC | PRN_START_PAGE, 1},
        {true, false, PRN_START_PAGE, PRN_PAGE_REFUSED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.refuseStart << c.refuseEnd << std::hex << " flags " << c.flags);
        gdi::CallLog log;
        auto dc = gdi::CreateRecordingDC(
            log, {.logQueries = false, .refuseStartPage = c.refuseStart, .refuseEndPage = c.refuseEnd});
        // Nonzero beforehand, so that a reset can be seen: a page end clears all four values even
        // when the device refuses it, and a call without a page end keeps the advance of 8.
        sevrin::State().placement = {5, 6, 7, 8};
        EXPECT_EQ(Sevrin_PrintForm(dc.get(), type, c.flags), c.result);
        EXPECT_EQ(log.lines("StartPage").size(), (c.flags & PRN_START_PAGE) ? 1u : 0u);
        EXPECT_EQ(log.lines("EndDoc").size(), (c.flags & PRN_END_DOC) ? 1u : 0u);
        // One fill for the line and sixteen for the frames: four cells with four sides each.
        EXPECT_EQ(log.lines("FillRect").size(), 1u + 16u) << "the form is drawn all the same";
        const sevrin::Placement& p = sevrin::State().placement;
        if (c.flags & PRN_END_PAGE)
            EXPECT_EQ(p.x + p.y + p.rowBottom + p.advance, 0);
        else
            EXPECT_EQ(p.advance, 8) << "a page start keeps the advance";
    }
}

// Forms of 40 % of an A4 width at 300 dpi: 992 x 100 units.
TEST_F(PrintForm, SmallFormsShareTheSheetWithCutLines)
{
    // Registering the same name again gives a slot with a form of its own, so each call adds its
    // line to a fresh form. That one line sets the form's size of 992 x 100.
    const auto smallForm = [&] {
        const int type = Sevrin_RegisterFormType("small.korvat");
        tagKorvatLine line{};
        line.head = Head(FT_LINE, "Line1", 0, 0, 992, 100);
        model_.open.at(sevrin::SlotForm(type)).lines.push_back(line);
        return type;
    };
    const int a = smallForm();
    const int b = smallForm();
    const int c = smallForm();
    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log, {.logQueries = false});
    // Only the first call starts the document and the page; the next two find their place from
    // what the call before left in the state. The second form starts at 992 + 83 = 1075 and ends
    // at 2067. A third beside it would end at 2067 + 83 + 992 = 3142, past the 2480 units of an A4
    // width, so it opens a new row at 100 + 83 = 183.
    ASSERT_EQ(Sevrin_PrintForm(dc.get(), a, PRN_START_DOC | PRN_START_PAGE | PRN_CONTINUE_ON_SHEET), 1);
    ASSERT_EQ(Sevrin_PrintForm(dc.get(), b, PRN_CONTINUE_ON_SHEET), 1);
    ASSERT_EQ(Sevrin_PrintForm(dc.get(), c, PRN_CONTINUE_ON_SHEET), 1);
    // Gap 83 (20 pt); cut lines 42 (10 pt) left of a form and 25 (6 pt) above it, 25 wide.
    EXPECT_THAT(log.lines("FillRect"), ElementsAre("FillRect 0 0 992 100 #000000 -> 1",
                                                   "FillRect 1075 0 2067 100 #000000 -> 1",
                                                   "FillRect 0 183 992 283 #000000 -> 1"));
    // The first form on the sheet has no cut line. The second gets an upright one at 1075 - 42 =
    // 1033, and the third, which begins a row, a level one at 183 - 25 = 158.
    std::vector<std::string> cuts;
    for (const gdi::DcCall& call : log.calls())
        if (call.op == "MoveTo" || call.op == "LineTo" || call.line().starts_with("SelectObject pen 0 25 "))
            cuts.push_back(call.line());
    EXPECT_THAT(cuts, ElementsAre(HasSubstr("pen 0 25"), "MoveTo 1033 -25 -> 0 0", "LineTo 1033 126 -> 1",
                                  HasSubstr("pen 0 25"), HasSubstr("MoveTo -42 158"), "LineTo 1034 158 -> 1"));

    // A form taller than what is left: -1, nothing drawn, the page ended.
    const int tall = Sevrin_RegisterFormType("tall.korvat");
    // At 3400 units the form would fit an empty A4 sheet of about 3508, but not this one: from the
    // current row it would end at 183 + 3400 = 3583, and a new row would start lower still.
    tagKorvatLine line{};
    line.head = Head(FT_LINE, "Line1", 0, 0, 100, 3400);
    model_.open.at(sevrin::SlotForm(tall)).lines.push_back(line);
    log.clear();
    EXPECT_EQ(Sevrin_PrintForm(dc.get(), tall, PRN_CONTINUE_ON_SHEET | PRN_END_PAGE), -1);
    EXPECT_TRUE(log.lines("FillRect").empty());
    EXPECT_EQ(log.lines("EndPage").size(), 1u);
    // Wider than the page: refused at once rather than row after row.
    line.head = Head(FT_LINE, "Line1", 0, 0, 3000, 0);
    model_.open.at(sevrin::SlotForm(tall)).lines[0] = line;
    EXPECT_EQ(Sevrin_PrintForm(dc.get(), tall, PRN_START_PAGE | PRN_CONTINUE_ON_SHEET), -1);
}

TEST_F(PrintForm, EmptyFieldsAndUncheckedMarks)
{
    const int type = RegisterFixture();
    FakeFormModel::Form& form = model_.open.at(sevrin::SlotForm(type));
    tagKorvatText empty{};
    // The bottom right corner "300 560" belongs to no other field of the fixture, so the search
    // below can tell this field's DrawText by it.
    empty.head = Head(FT_TEXT, "Empty", 0, 500, 300, 560);
    empty.subtype = 2;
    form.texts.push_back(empty);
    const char* names[] = {"Yes", "CELLS"};
    const char* values[] = {"0", ""};
    Sevrin_SetFormRecvs(type, names, 2, values, 2);
    HandPrintParams params{};
    params.values[0] = 2;  // frames only while the field is empty
    Sevrin_SetHndPrnFldPrnParams(type, params);

    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log, {.logQueries = false});
    ASSERT_EQ(Sevrin_PrintForm(dc.get(), type, 0), 1);
    EXPECT_TRUE(log.lines("LineTo").empty()) << "no cross";
    EXPECT_EQ(log.lines("Rectangle").size(), 1u);
    for (const std::string& text : log.lines("DrawText"))
        EXPECT_THAT(text, ::testing::Not(HasSubstr("300 560"))) << "the empty free field draws nothing";
    EXPECT_EQ(log.lines("FillRect").size(), 1u + 16u) << "the line and four framed cells";

    // With frames limited to empty fields, a value in the cells takes away all sixteen frame fills
    // and leaves the line's one.
    const char* filled[] = {"XY"};
    const char* cellsName[] = {"CELLS"};
    Sevrin_SetFormRecvs(type, cellsName, 1, filled, 1);
    log.clear();
    Sevrin_PrintForm(dc.get(), type, 0);
    EXPECT_EQ(log.lines("FillRect").size(), 1u) << "a filled field is not framed";
    // Names asked for without a value are kept, empty.
    EXPECT_EQ(sevrin::SlotValues(type)->count("Empty"), 1u);
}

// The check answers 1 only if the text fits, and 0 both for a text too long and for a missing
// text, device, field or slot, so a caller cannot tell these apart by the result.
TEST_F(PrintForm, CheckField)
{
    const int type = RegisterFixture();
    FakeFormModel::Form& form = model_.open.at(sevrin::SlotForm(type));
    tagKorvatText narrow{};
    narrow.head = Head(FT_TEXT, "Name2", 0, 600, 100, 660);
    narrow.subtype = 1;
    std::strcpy(narrow.field.caption, "Twice");
    form.texts.push_back(narrow);
    // Copied after the caption is set, so two fields, 100 and 2000 units wide, answer to "Twice".
    // A text must fit both: "AB" does, "ABCDEFGH" is too long for the narrow one.
    tagKorvatText wide = narrow;
    wide.head = Head(FT_TEXT, "Name3", 0, 700, 2000, 760);
    form.texts.push_back(wide);
    std::strcpy(form.texts[0].field.caption, "Name");

    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log, {.logQueries = false});
    EXPECT_EQ(Sevrin_CheckField(dc.get(), type, "Name", nullptr), 0);
    EXPECT_TRUE(log.calls().empty()) << "a NULL text touches nothing";
    EXPECT_EQ(Sevrin_CheckField(nullptr, type, "Name", "x"), 0);
    EXPECT_EQ(Sevrin_CheckField(dc.get(), type, "Nobody", "x"), 0);
    EXPECT_EQ(Sevrin_CheckField(dc.get(), 200, "Name", "x"), 0);
    EXPECT_EQ(Sevrin_CheckField(dc.get(), type, "Name", "Short"), 1);
    EXPECT_EQ(Sevrin_CheckField(dc.get(), type, "Name", std::string(100, 'W').c_str()), 0);
    EXPECT_EQ(Sevrin_CheckField(dc.get(), type, "Twice", "AB"), 1);
    EXPECT_EQ(Sevrin_CheckField(dc.get(), type, "Twice", "ABCDEFGH"), 0) << "fits the wide one only";
    EXPECT_EQ(dc->GetTextCharacterExtra(), 0);
    // SelectObject returns the object selected before, so getting the stock font back shows that
    // the check put the device's font back after measuring.
    EXPECT_EQ(dc->SelectObject(gdi::StockFont()), gdi::StockFont());
}

TEST_F(PrintForm, RightAlignedCellsFillFromTheRightEdge)
{
    const int type = RegisterFixture();
    tagKorvatText& cells = model_.open.at(sevrin::SlotForm(type)).texts[1];
    // From the right edge the cells begin at 190, 130, 70 and 10. "AB" takes the last two in
    // reading order, A at 130 and B at 190, and the spare 10 units stay on the left.
    cells.head.rect.right = 250;  // still four cells of 60, 10 left over on the left
    cells.style.format = DT_RIGHT;
    const char* names[] = {"CELLS"};
    const char* values[] = {"AB"};
    Sevrin_SetFormRecvs(type, names, 1, values, 1);
    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log, {.logQueries = false});
    ASSERT_EQ(Sevrin_PrintForm(dc.get(), type, 0), 1);
    std::vector<std::string> characters;
    for (const std::string& text : log.lines("DrawText"))
        if (text.find(" 0x925 ") != std::string::npos)
            characters.push_back(text);
    EXPECT_THAT(characters, ElementsAre("DrawText \"A\" 130 400 190 450 0x925 -> 50",
                                        "DrawText \"B\" 190 400 250 450 0x925 -> 50"));
    // This is the top side of the leftmost cell's frame, 60 wide and 6 high. It starts at 10 and
    // not at 0, as it would if the cells were counted from the left edge.
    EXPECT_THAT(log.lines("FillRect"), ::testing::Contains("FillRect 10 400 70 406 #F0F0F0 -> 1"))
        << "the frames start from the right edge too";
}

} // namespace

