// Form ZP12 in the program: the form page table gives its two pages, whose
// values reach the printing as one job, and whose fields go into one data
// file and come back from it.

#include "program_fixture.h"

#include "pages/zp12_form1.h"
#include "pages/zp12_form2.h"
#include "today.h"

#include <QCheckBox>

namespace {

using namespace velkor;

// Runs the whole program object with the real ZP12 page classes, while a recording printing and
// the fixture's dialogs stand in for the outside world. startWithRealPages has to succeed before
// front() and reverse() are used, since both reach into the running view. The tests then set
// controls by dialog id, trigger the program's own actions, and compare either the recorded print
// log or the controls' contents.
class VelkorZp12View : public velkor_test::ProgramTest {
protected:
    // The program as it ships: the real page classes of every form.
    bool startWithRealPages()
    {
        writeIni("1", 0, {{"Заявление ZP12", "ZP12"}});
        writeFormFiles("ZP12");
        AppServices services;
        // The init-capture copies the fixture's log pointer, so calls recorded by a printing made
        // later land in the log the tests read.
        services.makePrinting = [log = log] { return std::make_unique<velkor_test::RecordingPrinting>(log); };
        services.pages = DefaultFormPageTable();
        services.dialogs = dialogs;
        app = std::make_unique<CVelkorApp>(std::move(services));
        return app->InitInstance({});
    }

    // A cast to a reference throws std::bad_cast on a page of another class, so the pointer casts
    // in the first test come before any use of these helpers.
    CPrnForm1& front() { return dynamic_cast<CPrnForm1&>(*view().Page1()); }
    CPrnForm2& reverse() { return dynamic_cast<CPrnForm2&>(*view().Page2()); }
};

TEST_F(VelkorZp12View, BothPagesPrintAsOneJobThroughThePrinting)
{
    ASSERT_TRUE(startWithRealPages());
    ASSERT_NE(dynamic_cast<CPrnForm1*>(view().Page1()), nullptr);
    ASSERT_NE(dynamic_cast<CPrnForm2*>(view().Page2()), nullptr);
    EXPECT_EQ(front().m_strPageName, QStringLiteral("ZP12-1"));
    EXPECT_EQ(reverse().m_strPageName, QStringLiteral("ZP12-2"));

    front().DlgItem<CMarkedEdit>(1043)->setText(QStringLiteral("Ив"));
    reverse().DlgItem<DatePicker>(1044)->setDate(QDate());
    // Drops whatever startup recorded, because the log is compared whole below.
    log->calls.clear();
    action(ID_PRINT_APPLICATION)->trigger();

    const DateParts today = SplitDate(velkor::Today());
    const std::string no = "\xCD\xC5\xD2 "; // "НЕТ "
    // The comparison is exact, so order counts: the last twelve fields run in steps of four (31,
    // 35, 39, then 32, 36, 40), and no Field22 is expected. The space after \xE2 also ends the hex
    // escape, which would otherwise swallow the F of Field2.
    const std::string frontValues =
        "values 0 Field1=\xC8\xE2 Field2= Field3= Field4=" + FormatWholeDate(velkor::Today()) +
        " Field5= Field6= Field7= Field8= Field9= Field10= Field11= Field12= Field13=" + today.day +
        " Field14=" + today.month + " Field15=" + today.year +
        " Field16= Field17= Field18= Field19= Field20= Field21=" + no + " Field23=" + no + " Field24= Field25=" + no +
        " Field26= Field27=" + no + " Field28= Field29=" + no + " Field30= Mark1=0 Mark2=0" +
        " Field31= Field35= Field39= Field32= Field36= Field40= Field33= Field37= Field41= Field34= Field38= Field42=";
    std::string reverseValues = "values 1";
    for (int row = 0; row < 8; ++row) {
        // Row 0 gives Field3, Field4, Field1, Field2 and row 7 gives Field38, Field39, Field36,
        // Field37; the multiples of five up to Field40 are not expected.
        for (int offset : {3, 4, 1, 2})
            reverseValues += " Field" + std::to_string(row * 5 + offset) + "=";
    }
    reverseValues += " Field41=" + today.day + " Field42=" + today.month + " Field43=" + today.year +
                     " Field53= Field54= Field44= Field45= Field47= Field48= Field49= Field46= Field50=" + today.day +
                     " Field51=" + today.month + " Field52=" + today.year;
    // A single begin and end around both pages is what proves one job.
    EXPECT_EQ(log->calls, std::vector<std::string>({
                              "begin",
                              frontValues,
                              "print 0 0x0B000000",
                              reverseValues,
                              "print 1 0x0E000000",
                              "end",
                          }));
    EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(VelkorZp12View, SaveClearRestoreBringsBothPagesBack)
{
    ASSERT_TRUE(startWithRealPages());
    dialogs->path = QString::fromStdString(dir.file("form.xml"));
    front().DlgItem<CMarkedEdit>(1043)->setText(QStringLiteral("ИВАНОВА"));
    // click() emits clicked(), which setChecked() would not do.
    front().DlgItem<QCheckBox>(1067)->click();
    front().DlgItem<CMarkedEdit>(1046)->setText(QStringLiteral("ИВАНОВ ПЁТР"));
    reverse().DlgItem<CMarkedEdit>(1008)->setText(QStringLiteral("учитель\r\nшкола № 5"));
    reverse().DlgItem<DatePicker>(1045)->setDate(QDate(2024, 5, 21));

    action(ID_SAVE_TO_FILE)->trigger();
    action(ID_CLEAR_FIELDS)->trigger();
    // Without this check, text that was never cleared could pass for restored text.
    ASSERT_EQ(front().DlgItem<CMarkedEdit>(1043)->text(), "");
    action(ID_RESTORE_FROM_FILE)->trigger();

    EXPECT_TRUE(dialogs->errors.empty());
    EXPECT_EQ(front().DlgItem<CMarkedEdit>(1043)->text(), QStringLiteral("ИВАНОВА"));
    EXPECT_TRUE(front().DlgItem<QCheckBox>(1067)->isChecked());
    EXPECT_EQ(front().DlgItem<CMarkedEdit>(1046)->text(), QStringLiteral("ИВАНОВ ПЁТР"));
    EXPECT_TRUE(front().DlgItem<CMarkedEdit>(1046)->isEnabled());
    // XML parsers turn a raw CR LF into LF, so the line break is compared exactly.
    EXPECT_EQ(reverse().DlgItem<CMarkedEdit>(1008)->text(), QStringLiteral("учитель\r\nшкола № 5"));
    EXPECT_EQ(reverse().DlgItem<DatePicker>(1045)->date(), QDate(2024, 5, 21));
}

} // namespace
