// The four table-built pages inside the program: the forms menu loads them
// for their form codes, the print sends each page's values to its own form
// type, and data saved under one form code leaves the other form's pages
// empty.

#include "program_fixture.h"
#include "table_page_support.h"
#include "today.h"

#include "pages/det06_front.h"
#include "pages/det06_reverse.h"
#include "pages/zp21_front.h"
#include "pages/zp21_reverse.h"

#include "date_typing_edit.h"
#include "keyboard_support.h"

#include <common/cp1251.h>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QTest>

namespace {

using namespace velkor;
using namespace velkor_test;

class VelkorTablePagesInProgram : public ProgramTest {
protected:
    // The services must be complete before the application is built, because they are moved into
    // it. The result is that of InitInstance, and the tests assert it before they touch the view.
    bool startWithTheFormsPages()
    {
        AppServices services;
        // The capture copies the fixture's log handle instead of holding `this`, and each printing
        // object made here gets that same log, which the tests then read.
        services.makePrinting = [log = log] { return std::make_unique<RecordingPrinting>(log); };
        services.pages = DefaultFormPageTable();
        services.dialogs = dialogs;
        app = std::make_unique<CVelkorApp>(std::move(services));
        return app->InitInstance({});
    }

    // The index is the action's place in the forms menu, counted from 0; in these tests 1 is ZP21
    // and 2 is ZP23. QList::at() does not accept an index past the end.
    void chooseForm(int index) { view().FormsMenu()->actions().at(index)->trigger(); }

    template <class Page>
    Page* page(int which)
    {
        // A page of another class gives null, so the tests use this both to reach a page and to
        // check which class was loaded. A `which` other than 1 means the second page.
        return dynamic_cast<Page*>(which == 1 ? view().Page1() : view().Page2());
    }

    // The recorded print values of a form type, or "" when none were sent.
    std::string valuesOf(int formType) const
    {
        // The space at the end keeps form type 1 from matching a call for type 10. The first
        // matching call wins, so a test clears the log before the print it looks at.
        const std::string prefix = "values " + std::to_string(formType) + " ";
        for (const std::string& call : log->calls) {
            if (call.rfind(prefix, 0) == 0)
                return call.substr(prefix.size());
        }
        return {};
    }
};

TEST_F(VelkorTablePagesInProgram, EachFormCodeLoadsItsPagesNamedByTheCode)
{
    writeFiveForms(1);
    ASSERT_TRUE(startWithTheFormsPages());
    const struct {
        int index;
        const char* code;
        bool det;
    } forms[] = {{1, "ZP21", false}, {2, "ZP23", false}, {3, "ZP_DET_06", true}, {4, "ZP_DET_24", true}};
    // ZP21 and ZP23 load the same two classes, as do the two DET codes, so the class alone cannot
    // tell a form from its twin. The page names checked below can.
    for (const auto& form : forms) {
        chooseForm(form.index);
        SCOPED_TRACE(form.code);
        if (form.det) {
            EXPECT_NE(page<CPrnViewDET06>(1), nullptr);
            EXPECT_NE(page<CPrnViewDET06ob>(2), nullptr);
        } else {
            EXPECT_NE(page<CPrnViewZP12>(1), nullptr);
            EXPECT_NE(page<CPrnViewZP12ob>(2), nullptr);
        }
        EXPECT_EQ(view().Page1()->m_strPageName, QString::fromUtf8(form.code) + "-1");
        EXPECT_EQ(view().Page2()->m_strPageName, QString::fromUtf8(form.code) + "-2");
        EXPECT_TRUE(action(ID_PRINT_APPLICATION)->isEnabled());
    }
}

TEST_F(VelkorTablePagesInProgram, PrintingZp21SendsEachPagesValuesToItsFormType)
{
    writeFiveForms(1);
    ASSERT_TRUE(startWithTheFormsPages());
    CPrnViewZP12* front = page<CPrnViewZP12>(1);
    CPrnViewZP12ob* reverse = page<CPrnViewZP12ob>(2);
    // Both casts must have succeeded before the pointers are used; a wrong page class ends the
    // test here instead of crashing it.
    ASSERT_TRUE(front && reverse);
    Type(*front, 1043, "Иванов");
    // The answer is clicked before its explanation is typed, since 1018 is closed on a cleared
    // page.
    Click(*front, 1060);
    Type(*front, 1018, "работал в школе с 1990 года");
    Type(*reverse, 1039, "г. Тула");
    // Calls logged while the form was being loaded and filled are dropped, so the positions below
    // count from the start of the print.
    log->calls.clear();

    action(ID_PRINT_APPLICATION)->trigger();
    ASSERT_TRUE(dialogs->errors.empty());
    // Calls 2 and 4 are indexed below, so the count is asserted first.
    ASSERT_EQ(log->calls.size(), 6u);
    EXPECT_EQ(log->calls[2], "print 0 0x0B000000");
    EXPECT_EQ(log->calls[4], "print 1 0x0E000000");
    const std::string frontValues = valuesOf(0);
    const std::string reverseValues = valuesOf(1);
    // The recorded values are in the CP1251 bytes of the print, while the literals here are UTF-8,
    // so the expected text is converted before the search.
    auto cp = [](const char* utf8) { return common::utf8ToCp1251(utf8).bytes; };
    EXPECT_EQ(frontValues.rfind("F1_1=" + cp("Иванов") + " F1_2=", 0), 0u) << "the front page's values start it";
    // The answer and its explanation run on as one text over two fields. The break falls between
    // words, and the space at the break is in neither part: F11 ends with "школе" and F11_2 starts
    // with "с 1990".
    EXPECT_NE(frontValues.find(" F11=" + cp(" ДА работал в школе") + " F11_2=" + cp("с 1990 года") + " F12="),
              std::string::npos);
    EXPECT_NE(frontValues.find(" F14a_2_4="), std::string::npos);
    EXPECT_EQ(reverseValues.rfind("F14b_1_1=", 0), 0u);
    EXPECT_NE(reverseValues.find(" F14b_8_4=" + cp("г. Тула") + " F16_1_1="), std::string::npos);
    // With the checks above this shows the split from both sides: F14a names go out with form type
    // 0 and F14b names with type 1.
    EXPECT_EQ(frontValues.find("F14b_"), std::string::npos);
}

TEST_F(VelkorTablePagesInProgram, Zp21DataRestoredWhileZp23IsLoadedLeavesItEmpty)
{
    writeFiveForms(1);
    ASSERT_TRUE(startWithTheFormsPages());
    // The save and both restores below use this one path.
    dialogs->path = QString::fromStdString(dir.file("zp21.xml"));
    Type(*page<CPrnViewZP12>(1), 1043, "Иванов");
    Click(*page<CPrnViewZP12>(1), 1066);
    Type(*page<CPrnViewZP12ob>(2), 1023, "01.90");
    action(ID_SAVE_TO_FILE)->trigger();
    ASSERT_TRUE(dialogs->errors.empty());

    // The pages are fetched again after the form changes; pointers taken for ZP21 are not to be
    // used for ZP23.
    chooseForm(2);
    CPrnViewZP12* front = page<CPrnViewZP12>(1);
    CPrnViewZP12ob* reverse = page<CPrnViewZP12ob>(2);
    ASSERT_TRUE(front && reverse);
    // Text is put on the ZP23 pages first, so that finding them empty afterwards shows the restore
    // cleared them.
    Type(*front, 1043, "на экране");
    Type(*reverse, 1023, "на экране");
    action(ID_RESTORE_FROM_FILE)->trigger();
    EXPECT_TRUE(dialogs->errors.empty());
    EXPECT_EQ(front->DlgItem<CMarkedEdit>(1043)->text(), QString());
    EXPECT_FALSE(front->Answer(QStringLiteral("chk1")));
    EXPECT_EQ(reverse->DlgItem<CMarkedEdit>(1023)->text(), QString());
    EXPECT_EQ(front->DlgItem<DatePicker>(1004)->date(), QDate()) << "dates are switched off";

    // Back on ZP21 the same file restores in full, which shows that the restore under ZP23 left
    // the saved data as it was.
    chooseForm(1);
    action(ID_RESTORE_FROM_FILE)->trigger();
    EXPECT_EQ(page<CPrnViewZP12>(1)->DlgItem<CMarkedEdit>(1043)->text(), QStringLiteral("Иванов"));
    EXPECT_TRUE(page<CPrnViewZP12>(1)->Answer(QStringLiteral("chk1")));
    EXPECT_EQ(page<CPrnViewZP12ob>(2)->DlgItem<CMarkedEdit>(1023)->text(), QStringLiteral("01.90"));
}

// The operator tabs into "2. Дата рождения" of ZP21 and types the date;
// what the field shows then is what the data file holds.
TEST_F(VelkorTablePagesInProgram, ATypedBirthDateIsSavedAsTheFieldShowsIt)
{
    writeFiveForms(1);
    ASSERT_TRUE(startWithTheFormsPages());
    // The typing goes to the widget that has the focus, and Qt reports a focus widget only while
    // one of the program's windows is active.
    frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    dialogs->path = QString::fromStdString(dir.file("typed.xml"));
    CPrnViewZP12* front = page<CPrnViewZP12>(1);
    auto* born = front->DlgItem<DatePicker>(1004);
    // Saves through the menu action and reads m_date1 back from the file. "(none)" stands for a
    // missing element, which an empty text could not be told from.
    const auto savedBirthDate = [&] {
        action(ID_SAVE_TO_FILE)->trigger();
        EXPECT_TRUE(dialogs->errors.empty());
        for (const auto& [name, text] : PageElements(dialogs->path, "ZP21-1"))
            if (name == "m_date1")
                return text;
        return std::string("(none)");
    };

    // Three ways of typing the same day, as bare digits, with dots and with the month as a word,
    // must all be saved as "12.03.1985".
    for (const char* typed : {"12031985", "12.03.1985", "12 марта 1985"}) {
        SCOPED_TRACE(typed);
        // The focus is set on field 1044 first so that a real Tab key carries it into the date, as
        // it does for the operator.
        front->DlgItem<CMarkedEdit>(1044)->setFocus(Qt::MouseFocusReason);
        PressInFocus(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), born->DateEdit());
        // Another date is put in before each typing. Otherwise the second and third rounds would
        // start with 12.03.1985 already in the field and pass even if the typing were ignored.
        born->setDate(QDate(2026, 12, 12));
        TypeIntoFocus(QString::fromUtf8(typed));
        // Saved straight from the keyboard, the field still showing the typing.
        EXPECT_EQ(savedBirthDate(), "12.03.1985");
        EXPECT_FALSE(born->IsTyping());
        EXPECT_EQ(born->date(), QDate(1985, 3, 12));
        EXPECT_EQ(born->DateEdit()->date(), QDate(1985, 3, 12));
    }

    born->setFocus(Qt::TabFocusReason);
    // Day and month are enough for the refusal: "3102" is already 31 February before the year is
    // typed. The year then completes the "31021985" that the save message quotes.
    TypeIntoFocus(QStringLiteral("3102"));
    EXPECT_EQ(born->TypingEdit()->Problem(), QStringLiteral("Такой даты нет: 31 февраля.")) << "refused in sight";
    TypeIntoFocus(QStringLiteral("1985"));
    PressInFocus(Qt::Key_Tab);
    EXPECT_TRUE(born->IsTyping()) << "not carried away";
    action(ID_SAVE_TO_FILE)->trigger();
    ASSERT_EQ(dialogs->errors.size(), 1u) << "the save says it kept the date before";
    const QString named = QStringLiteral("«2. Дата рождения»: «31021985» — Такой даты нет: 31 февраля.");
    EXPECT_TRUE(dialogs->errors[0].contains(named)) << dialogs->errors[0].toStdString();
    // The refused typing does not reach the file: m_date1 still reads 12.03.1985, the date the
    // last round of the loop left in the field.
    const auto elements = PageElements(dialogs->path, "ZP21-1");
    EXPECT_NE(std::find(elements.begin(), elements.end(), std::pair<std::string, std::string>("m_date1", "12.03.1985")),
              elements.end());
    EXPECT_TRUE(born->IsTyping()) << "what was typed stays in sight";
    EXPECT_EQ(born->DateEdit()->date(), QDate(1985, 3, 12)) << "under it, the date the field keeps";
    EXPECT_EQ(born->TypingEdit()->Problem(), QStringLiteral("Такой даты нет: 31 февраля."));
}

// A file with a date that does not exist, a list entry the list lacks and a
// name longer than its edit holds, restored over another applicant: the
// message names each of them, and nothing of the other applicant is left,
// neither a value, nor the greyed date, nor an overflow mark.
TEST_F(VelkorTablePagesInProgram, RestoringOverAnotherApplicantLeavesNothingOfIt)
{
    writeFiveForms(1);
    ASSERT_TRUE(startWithTheFormsPages());
    CPrnViewZP12* front = page<CPrnViewZP12>(1);
    auto* born = front->DlgItem<DatePicker>(1004);
    auto* issued = front->DlgItem<DatePicker>(1012);
    auto* address = front->DlgItem<CMarkedEdit>(1015);
    const QDate previous(1970, 2, 1);
    // Each thing set here is looked for again after the restore: a text the file lacks, two dates,
    // a list choice and an overflow mark.
    Type(*front, 1043, "Прежний Заявитель");
    Type(*front, 1021, "прежний адрес");
    born->setDate(previous);
    issued->setDate(previous);
    front->DlgItem<QComboBox>(1005)->setCurrentIndex(1);
    address->SetMarked(true);

    // The length is taken from the edit, so the name is five characters too long whatever the
    // limit is; a limit of 40 would give 45.
    const int holds = front->DlgItem<CMarkedEdit>(1043)->MaxLength();
    const std::string longName(static_cast<std::size_t>(holds) + 5, 'x');
    // The file is written by hand because it must hold values that a save from the page would not
    // give. It has no element for the text in field 1021, which therefore has to come back empty.
    const std::string body = "<root><ZP21-1><m_text1>" + longName + "</m_text1><m_date1>31.02.1985</m_date1>"
                             "<m_date2>12.03.2005</m_date2><m_combo1>НЕЧТО</m_combo1>"
                             "<m_text5>г. Тула</m_text5></ZP21-1></root>";
    dialogs->path = QString::fromStdString(dir.file("next.xml"));
    engine_testing::writeBytes(dialogs->path.toStdString(), {body.begin(), body.end()});

    action(ID_RESTORE_FROM_FILE)->trigger();
    // The three faults come in one message, not one message each.
    ASSERT_EQ(dialogs->errors.size(), 1u);
    const std::string message = dialogs->errors[0].toStdString();
    EXPECT_NE(message.find("не полностью"), std::string::npos) << message;
    EXPECT_NE(message.find("«1. Фамилия, имя, отчество»"), std::string::npos) << message;
    EXPECT_NE(message.find("«2. Дата рождения»: «31.02.1985»"), std::string::npos) << message;
    EXPECT_NE(message.find("«3. Пол»: «НЕЧТО»"), std::string::npos) << message;
    EXPECT_EQ(message.find("Место жительства"), std::string::npos) << "what was taken whole is not named";

    // The name is cut to what the edit holds, not dropped.
    EXPECT_EQ(front->DlgItem<CMarkedEdit>(1043)->text().size(), holds);
    EXPECT_EQ(front->DlgItem<CMarkedEdit>(1021)->text(), QString());
    EXPECT_EQ(front->DlgItem<QComboBox>(1005)->currentIndex(), -1);
    EXPECT_EQ(address->text(), QStringLiteral("г. Тула"));
    EXPECT_FALSE(address->IsMarked()) << "the mark was the other applicant's";
    EXPECT_EQ(issued->date(), QDate(2005, 3, 12));
    EXPECT_EQ(born->date(), QDate()) << "the date that does not exist is switched off";
    // While the date is switched off date() is null, but the edit underneath still has a date of
    // its own, so that one is checked separately.
    EXPECT_NE(born->DateEdit()->date(), previous) << "and shows no date that went before";
    born->SwitchBox()->click();
    EXPECT_EQ(born->date(), velkor::Today()) << "switched on again it is today, not the other applicant's";
}

} // namespace
