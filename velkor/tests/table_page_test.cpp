// What the four table-built pages share: controls at their places, yes/no
// pairs that open their explanation, clearing, the check of printable text,
// and the rows of the form page table that create them.

#include "table_page_support.h"

#include "dialog_units.h"
#include "form_page_table.h"
#include "form_printing.h"
#include "pages/det06_front.h"
#include "pages/det06_reverse.h"
#include "pages/zp21_front.h"
#include "pages/zp21_reverse.h"
#include "today.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace velkor_test;
using velkor::TablePage;

// The expected place of one control, kept in dialog units because its pixels depend on the page's
// font; the test converts it before comparing.
struct Placed {
    int id;
    QRect at; // dialog units
};

// One page under test with its expected layout. make builds a new page at each call, so no test
// sees what another has typed or clicked.
struct PageCase {
    const char* name;
    std::function<std::unique_ptr<TablePage>()> make;
    int dialogId;
    int height; // dialog units; every page is 405 wide
    // Counts what Controls() returns, that is, direct children with a numeric name. Adding a
    // control to a page or removing one means changing this number too.
    std::size_t controls;
    std::vector<Placed> samples; // a few controls where the layout puts them
    // Left empty for a page without such edits, which the test of the pairs then skips.
    std::vector<int> explanations; // edits opened by a pair's "да"
};

std::vector<PageCase> Pages()
{
    return {
        {"ZP21 front", [] { return std::make_unique<velkor::CPrnViewZP12>(); }, 131, 474, 39,
         {{1043, {102, 7, 296, 13}}, {1066, {34, 226, 21, 10}}, {1041, {81, 379, 190, 43}}, {1033, {271, 424, 127, 43}}},
         {1016, 1017, 1018, 1038, 1039}},
        {"ZP21 reverse", [] { return std::make_unique<velkor::CPrnViewZP12ob>(); }, 132, 468, 39,
         {{1023, {7, 44, 36, 14}}, {1039, {271, 353, 127, 43}}, {1052, {146, 415, 40, 13}}, {1045, {81, 448, 92, 13}}},
         {}},
        {"ZP_DET_06 front", [] { return std::make_unique<velkor::CPrnViewDET06>(); }, 133, 292, 26,
         {{1043, {101, 7, 297, 13}}, {1064, {34, 243, 21, 10}}, {1041, {104, 272, 294, 13}}, {1024, {7, 272, 95, 13}}},
         {1038, 1039}},
        {"ZP_DET_06 reverse", [] { return std::make_unique<velkor::CPrnViewDET06ob>(); }, 134, 177, 12,
         {{1043, {109, 19, 289, 13}}, {1015, {137, 75, 261, 13}}, {1024, {31, 157, 94, 13}}},
         {}},
    };
}

// The page's own controls: its direct children named by a dialog id.
std::vector<QWidget*> Controls(const TablePage& page)
{
    // The order of the page's child list is kept, and the test of the pairs relies on it to find
    // the buttons just before an edit. Looking at direct children only leaves out the inner
    // widgets of compound controls.
    std::vector<QWidget*> controls;
    for (QWidget* child : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // toInt() clears the flag for an empty or non-numeric name, so children without a dialog
        // id are passed over.
        bool numeric = false;
        child->objectName().toInt(&numeric);
        if (numeric)
            controls.push_back(child);
    }
    return controls;
}

TEST(VelkorTablePage, EveryControlAtItsPlaceOnceAndApartFromTheOthers)
{
    for (const PageCase& c : Pages()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TablePage> page = c.make();
        // Built from this page's own font, so the expected pixels follow the font in use and the
        // table needs no numbers for each machine.
        const velkor::DialogUnits units(page->font());
        EXPECT_EQ(page->DialogId(), c.dialogId);
        EXPECT_EQ(page->size(), units.Size(405, c.height));

        for (const Placed& sample : c.samples) {
            QWidget* control = page->GetDlgItem(sample.id);
            ASSERT_NE(control, nullptr) << sample.id;
            EXPECT_EQ(control->geometry(), units.Rect(sample.at.x(), sample.at.y(), sample.at.width(),
                                                       sample.at.height()))
                << sample.id;
        }

        const std::vector<QWidget*> controls = Controls(*page);
        EXPECT_EQ(controls.size(), c.controls);
        std::set<QString> ids;
        for (QWidget* control : controls) {
            // insert() reports false for a name already in the set. Ids must be unique because
            // GetDlgItem() is given nothing but the id to find a control by.
            EXPECT_TRUE(ids.insert(control->objectName()).second) << "id twice: " << control->objectName().toStdString();
            EXPECT_TRUE(page->rect().contains(control->geometry())) << control->objectName().toStdString();
            for (QWidget* other : controls) {
                if (other != control) {
                    // Touching edges are allowed: a rectangle at x 0 with width 10 covers pixels 0
                    // to 9 and does not intersect one starting at x 10.
                    EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                        << control->objectName().toStdString() << " overlaps " << other->objectName().toStdString();
                }
            }
        }
    }
}

TEST(VelkorTablePage, EveryCaptionIsShownWhole)
{
    for (const PageCase& c : Pages()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TablePage> page = c.make();
        const QList<QLabel*> labels = page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        EXPECT_FALSE(labels.isEmpty());
        for (const QLabel* label : labels) {
            const QString text = label->text();
            EXPECT_TRUE(page->rect().contains(label->geometry())) << text.toStdString();
            // A wrapping caption has its width given and needs enough height for the lines that
            // width makes; an unwrapped one must have room for its size hint both ways.
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << text.toStdString();
            } else {
                EXPECT_GE(label->width(), label->sizeHint().width()) << text.toStdString();
                EXPECT_GE(label->height(), label->sizeHint().height()) << text.toStdString();
            }
        }
    }
}

TEST(VelkorTablePage, AnExplanationIsOpenExactlyWhileItsPairSaysYes)
{
    for (const PageCase& c : Pages()) {
        if (c.explanations.empty())
            continue;
        SCOPED_TRACE(c.name);
        // Declared before the page so that it is destroyed after it. The other way round, the
        // parent would delete a child that the unique_ptr still owns.
        QWidget view;
        const std::unique_ptr<TablePage> page = c.make();
        ASSERT_TRUE(page->Create(&view));
        for (int id : c.explanations)
            EXPECT_FALSE(Enabled(*page, id)) << "a new page answers every question \"нет\": " << id;

        // Each pair's "нет" and "да" are the two radio buttons placed just
        // before its explanation.
        const std::vector<QWidget*> controls = Controls(*page);
        std::vector<QRadioButton*> yesButtons;
        for (int id : c.explanations) {
            const auto edit = std::find(controls.begin(), controls.end(), page->GetDlgItem(id));
            // The buttons are read one and two places before the edit, so at least two controls
            // must stand ahead of it.
            ASSERT_GE(edit - controls.begin(), 2);
            auto* no = qobject_cast<QRadioButton*>(*(edit - 2));
            auto* yes = qobject_cast<QRadioButton*>(*(edit - 1));
            ASSERT_TRUE(no && yes) << id;
            EXPECT_EQ(no->text(), QStringLiteral("нет"));
            EXPECT_EQ(yes->text(), QStringLiteral("да"));
            // click() acts as the operator's press does, emitting clicked as well as changing the
            // checked state.
            yes->click();
            EXPECT_TRUE(Enabled(*page, id));
            EXPECT_FALSE(no->isChecked());
            // Pairs tried earlier were set back to "нет" at the end of their turn, so at this
            // point this explanation alone may be open.
            for (int other : c.explanations) {
                if (other != id) {
                    EXPECT_FALSE(Enabled(*page, other)) << "pairs answer on their own: " << other;
                }
            }
            no->click();
            EXPECT_FALSE(Enabled(*page, id));
            yesButtons.push_back(yes);
        }
        // All pairs are opened together first, so that clearing has every one of them to close.
        for (QRadioButton* yes : yesButtons)
            yes->click();
        for (int id : c.explanations)
            EXPECT_TRUE(Enabled(*page, id)) << id;
        page->ClearFields();
        for (int id : c.explanations)
            EXPECT_FALSE(Enabled(*page, id)) << "clearing answers \"нет\" again: " << id;
    }
}

TEST(VelkorTablePage, ClearingEmptiesTextsAndListsAndSetsDatesToToday)
{
    HostedPage<velkor::CPrnViewDET06ob> reverse("ZP_DET_06-2");
    TablePage& page = *reverse.page;
    Type(page, 1043, "Петрова");
    Choose(page, 1005, "ЖЕНСКИЙ");
    // The pickers start from three states: 1004 holds 01.06.1975, 1024 is switched off by the null
    // date and 1012 is as created. Clearing must bring all three to today.
    PickDate(page, 1004, QDate(1975, 6, 1));
    PickDate(page, 1024, QDate());
    page.ClearFields();

    EXPECT_EQ(page.DlgItem<velkor::CMarkedEdit>(1043)->text(), QString());
    EXPECT_EQ(page.DlgItem<QComboBox>(1005)->currentText(), QString());
    const QDate today = velkor::Today();
    for (int id : {1004, 1012, 1024})
        EXPECT_EQ(page.DlgItem<velkor::DatePicker>(id)->date(), today) << id;
    const Pairs printed = Printed(page);
    // Asserted before the entries are read by index, since a shorter list would be read past its
    // end.
    ASSERT_EQ(printed.size(), 16u);
    EXPECT_EQ(printed[0].second, "");
    EXPECT_EQ(printed[2].second, today.toString(QStringLiteral("dd.MM.yyyy")).toStdString());
}

// A restored file can give an explanation or a column what their fields do
// not hold; the edits leave it out, so the print, under either answer,
// carries what they show and has nothing to refuse.
TEST(VelkorTablePage, RestoredTextThePrintCannotCarryNeverReachesIt)
{
    HostedPage<velkor::CPrnViewZP12> front("ZP21-1");
    TablePage& page = *front.page;
    Type(page, 1016, "Müller");
    Type(page, 1041, "Bäcker\r\nMüller");
    // Prints the page anew at each call, so the same helper serves before and after the click.
    // "(none)" tells a field missing from the print from one printed empty.
    const auto printed = [&page](const char* field) {
        const Pairs pairs = Printed(page);
        const auto found =
            std::find_if(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.first == field; });
        return found == pairs.end() ? std::string("(none)") : found->second;
    };
    // Answer and explanation share one field: the answer and a space stay, and the text after them
    // is left out.
    EXPECT_EQ(printed("F10_1"), "НЕТ ") << "the explanation of a \"нет\" answer is not printed";
    // Only the letters "ä" and "ü" are lost; the line break between the two words stays as CR LF.
    EXPECT_EQ(printed("F14a_1_3"), "Bcker\r\nMller");

    // Turns the answer of explanation 1016 to "да". The text typed while the edit was closed has
    // been kept, less its "ü", and now follows the answer.
    Click(page, 1066);
    EXPECT_EQ(printed("F10_1"), "ДА Mller");
}

TEST(VelkorTablePage, CheckFieldsMarksEveryFilledEditPrintedWhole)
{
    HostedPage<velkor::CPrnViewDET06> front("ZP_DET_06-1");
    TablePage& page = *front.page;
    Type(page, 1043, "Петров");
    Type(page, 1041, "ОВИР");
    Type(page, 1038, "ответ"); // printed through its answer, not checked alone
    FitPrinting printing;
    // Makes the check fail at the first filled edit, which shows that CheckFields() goes on to the
    // rest instead of stopping there: both 1043 and 1041 must end up marked.
    printing.nothingFits = true;
    EXPECT_FALSE(page.CheckFields(printing, 0));
    // The exact list also proves what was not asked about: the empty edits, and 1038 although it
    // holds text.
    EXPECT_EQ(printing.asked, (std::vector<std::string>{"F1_1", "F12_6"}));
    EXPECT_TRUE(page.DlgItem<velkor::CMarkedEdit>(1043)->IsMarked());
    EXPECT_TRUE(page.DlgItem<velkor::CMarkedEdit>(1041)->IsMarked());
    EXPECT_FALSE(page.DlgItem<velkor::CMarkedEdit>(1044)->IsMarked()) << "an empty edit fits";
}

TEST(VelkorTablePage, TheFormPageTableCreatesThesePagesForTheirForms)
{
    const velkor::FormPageTable table = velkor::DefaultFormPageTable();
    // Two form codes share each pair of pages: ZP21 and ZP23 both expect dialog 131 for page 1 and
    // 132 for page 2.
    const struct {
        const char* code;
        int front;
        int reverse;
    } forms[] = {{"ZP21", 131, 132}, {"ZP23", 131, 132}, {"ZP_DET_06", 133, 134}, {"ZP_DET_24", 133, 134}};
    for (const auto& form : forms) {
        for (int page : {1, 2}) {
            const velkor::PageFactory* factory = velkor::FindPageFactory(table, form.code, page);
            // Stops the test before the factory is called through a null pointer when the table
            // has no row for this form and page.
            ASSERT_NE(factory, nullptr) << form.code << " page " << page;
            const std::unique_ptr<velkor::CPrnFormDef> created = (*factory)();
            // The factory hands out the base class, so the cast both gives access to DialogId()
            // and fails with null for a page that is not table-built.
            auto* tablePage = dynamic_cast<TablePage*>(created.get());
            ASSERT_NE(tablePage, nullptr) << form.code << " page " << page;
            EXPECT_EQ(tablePage->DialogId(), page == 1 ? form.front : form.reverse) << form.code;
        }
    }
}

} // namespace
