// Dates in the five applications as the operator meets them: a typing slip
// in any date field is never saved or printed as another date, and a date
// the restored file gives as no date is never printed as today's.

#include "program_fixture.h"

#include "date_typing_edit.h"
#include "keyboard_support.h"
#include "marked_edit.h"
#include "page_support.h"


#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>

#include <algorithm>

namespace {

using namespace velkor;
using namespace velkor_test;

class VelkorDateSlips : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        writeFiveForms(0);
        AppServices services;
        services.makePrinting = [log = log] { return std::make_unique<RecordingPrinting>(log); };
        services.pages = DefaultFormPageTable();
        services.dialogs = dialogs;
        app = std::make_unique<CVelkorApp>(std::move(services));
        ASSERT_TRUE(app->InitInstance({}));
        frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    }

    void chooseForm(int index) { view().FormsMenu()->actions().at(index)->trigger(); }

    void showPage(int page) { action(page == 1 ? ID_PREV_PAGE : ID_NEXT_PAGE)->trigger(); }

    // The enabled date fields of a page.
    static std::vector<DatePicker*> datePickers(CPrnFormDef& page)
    {
        std::vector<DatePicker*> pickers;
        for (DatePicker* picker : page.findChildren<DatePicker*>())
            if (picker->isEnabled())
                pickers.push_back(picker);
        return pickers;
    }

    // The date texts a page element of the saved file holds, sorted.
    static std::vector<std::string> savedDates(const QString& path, const QString& pageName)
    {
        static const QRegularExpression date(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d\\d\\d$"));
        std::vector<std::string> dates;
        for (const auto& [name, text] : PageElements(path, pageName.toStdString().c_str()))
            if (date.match(QString::fromStdString(text)).hasMatch())
                dates.push_back(text);
        std::sort(dates.begin(), dates.end());
        return dates;
    }
};

// The slips typed key by key into every date field of both pages of each
// application, then Ctrl+S: each field keeps and saves the date it had, and
// shows what was typed, marked with the reason; the save says so.
TEST_F(VelkorDateSlips, ASlipInAnyDateFieldOfEachApplicationSavesThePreviousDateAndStaysMarked)
{
    for (int form = 0; form < 5; ++form) {
        chooseForm(form);
        CPrnFormDef* pages[2] = {view().Page1(), view().Page2()};
        ASSERT_TRUE(pages[0] && pages[1]);
        SCOPED_TRACE(pages[0]->m_strPageName.toStdString());
        // ZP12's children's birth dates are open while question 14 is answered.
        if (auto* children = pages[0]->DlgItem<QCheckBox>(1067); children && form == 0)
            children->click();

        for (const char* slip : {"32.03.1985", "32031985", "41.12.1990"}) {
            SCOPED_TRACE(slip);
            dialogs->path = QString::fromStdString(dir.file(std::string("slip") + std::to_string(form) + ".xml"));
            std::vector<std::string> previous[2];
            QDate before(1971, 1, 2);
            for (int side = 0; side < 2; ++side) {
                showPage(side + 1);
                for (DatePicker* picker : datePickers(*pages[side])) {
                    before = before.addDays(97);
                    picker->setDate(before);
                    previous[side].push_back(before.toString(QStringLiteral("dd.MM.yyyy")).toStdString());
                    picker->setFocus(Qt::TabFocusReason);
                    TypeIntoFocus(QString::fromUtf8(slip));
                }
                std::sort(previous[side].begin(), previous[side].end());
            }
            ASSERT_GE(previous[0].size() + previous[1].size(), 5u);
            EXPECT_EQ(frame().statusBar()->currentMessage(), QStringLiteral("День пишут числом от 1 до 31."))
                << "the status line says why";

            dialogs->errors.clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
            ASSERT_EQ(dialogs->errors.size(), 1u) << "the save says which dates it kept";
            EXPECT_TRUE(dialogs->errors[0].contains(QStringLiteral("записана прежняя дата")));
            for (int side = 0; side < 2; ++side) {
                EXPECT_EQ(savedDates(dialogs->path, pages[side]->m_strPageName), previous[side]) << "page " << side + 1;
                for (DatePicker* picker : datePickers(*pages[side])) {
                    const QString question = pages[side]->QuestionOf(*picker);
                    SCOPED_TRACE(question.toStdString());
                    EXPECT_TRUE(picker->IsTyping());
                    EXPECT_EQ(picker->TypingEdit()->text(), QString::fromUtf8(slip)) << "in sight as typed";
                    EXPECT_EQ(picker->TypingEdit()->palette().color(QPalette::Base), CMarkedEdit::kMarkedColor);
                    const QString& problem = picker->TypingEdit()->Problem();
                    EXPECT_TRUE(problem.contains(QStringLiteral("День пишут числом от 1 до 31."))) << problem.toStdString();
                    const QString named = QStringLiteral("«%1»: «%2»").arg(question, QString::fromUtf8(slip));
                    EXPECT_TRUE(dialogs->errors[0].contains(named)) << dialogs->errors[0].toStdString();
                }
            }
        }
    }
}

// A date the file gives as no date, restored into each kind of date field:
// the field is marked as not entered, and printing asks first, naming it;
// printed anyway, the field is empty, never today's date.
TEST_F(VelkorDateSlips, ARefusedRestoredDateIsNotEnteredAndPrintingAsksFirst)
{
    const struct {
        int form;
        const char* page;
        const char* key;
        int id;
        const char* printField;
    } cases[] = {
        {0, "ZP12-1", "m_date4", 1004, "Field4"},      // a field that cannot be switched off
        {0, "ZP12-2", "m_date50", 1045, "Field50"},    // the application's own date
        {1, "ZP21-1", "m_date1", 1004, "F2"},
        {2, "ZP23-2", "m_date9", 1045, "F16_3_1"},
        {3, "ZP_DET_06-1", "m_date1", 1004, "F2"},
        {4, "ZP_DET_24-2", "m_date1", 1004, "F14"},
    };
    const std::string path = dir.file("refused.xml");
    dialogs->path = QString::fromStdString(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        chooseForm(c.form);
        const std::string body = std::string("<root><") + c.page + "><" + c.key + ">31.02.1985</" + c.key + "></" +
                                 c.page + "></root>";
        engine_testing::writeBytes(path, {body.begin(), body.end()});
        dialogs->errors.clear();
        action(ID_RESTORE_FROM_FILE)->trigger();
        ASSERT_EQ(dialogs->errors.size(), 1u);
        EXPECT_TRUE(dialogs->errors[0].contains(QStringLiteral("«31.02.1985»"))) << dialogs->errors[0].toStdString();

        CPrnFormDef& page = *(c.page[std::strlen(c.page) - 1] == '1' ? view().Page1() : view().Page2());
        auto* picker = page.DlgItem<DatePicker>(c.id);
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->IsNotEntered());
        EXPECT_EQ(picker->date(), QDate());
        EXPECT_EQ(picker->DateEdit()->palette().color(QPalette::Base), CMarkedEdit::kMarkedColor);

        dialogs->questions.clear();
        dialogs->printAnyway = false;
        log->calls.clear();
        action(ID_PRINT_APPLICATION)->trigger();
        ASSERT_EQ(dialogs->questions.size(), 1u) << "asked before printing";
        EXPECT_TRUE(dialogs->questions[0].contains(QStringLiteral("Не введены даты")));
        EXPECT_TRUE(dialogs->questions[0].contains(QStringLiteral("«%1»").arg(page.QuestionOf(*picker))))
            << dialogs->questions[0].toStdString();
        EXPECT_EQ(std::count_if(log->calls.begin(), log->calls.end(),
                                [](const std::string& call) { return call.rfind("print", 0) == 0; }),
                  0)
            << "going back prints nothing";

        dialogs->printAnyway = true;
        log->calls.clear();
        action(ID_PRINT_APPLICATION)->trigger();
        const std::string field = std::string(" ") + c.printField + "=";
        const auto values = std::find_if(log->calls.begin(), log->calls.end(), [&](const std::string& call) {
            return call.find(field) != std::string::npos;
        });
        ASSERT_NE(values, log->calls.end());
        const std::size_t at = values->find(field) + field.size();
        EXPECT_TRUE(at == values->size() || (*values)[at] == ' ') << "printed empty, not " << values->substr(at, 12);

        // The operator's date takes the mark down, and printing asks no more
        // about the field (ZP12's other dates the file left out still are).
        picker->setFocus(Qt::TabFocusReason);
        TypeIntoFocus(QStringLiteral("12.03.1985"));
        PressInFocus(Qt::Key_Return);
        EXPECT_FALSE(picker->IsNotEntered());
        EXPECT_EQ(picker->date(), QDate(1985, 3, 12));
        dialogs->questions.clear();
        action(ID_PRINT_APPLICATION)->trigger();
        EXPECT_TRUE(dialogs->questions.empty() ||
                    !dialogs->questions[0].contains(QStringLiteral("«%1»").arg(page.QuestionOf(*picker))));
    }
}

} // namespace
