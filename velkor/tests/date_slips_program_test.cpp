// Dates in the five applications as the operator meets them: a date typed,
// pasted, stepped or restored into any date field is saved, printed and
// shown as it came, or refused or marked in sight with the reason, never as
// another date; a date the restored file gives as none the field can hold is
// never printed as today's.

#include "program_fixture.h"

#include "date_typing_edit.h"
#include "keyboard_support.h"
#include "marked_edit.h"
#include "page_support.h"
#include "paste_support.h"
#include "test_day.h"
#include "today.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>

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

    using Pages = std::array<CPrnFormDef*, 2>;

    // Chooses application `form`, ZP12's children's birth dates open (they
    // stay shut until question 14 is answered); the file to save into is
    // `file` of the scratch folder.
    Pages openForm(int form, const std::string& file)
    {
        chooseForm(form);
        if (auto* children = view().Page1()->DlgItem<QCheckBox>(1067); children && form == 0)
            children->click();
        dialogs->path = QString::fromStdString(dir.file(file));
        return {view().Page1(), view().Page2()};
    }

    // Gives every enabled date field of both pages a date of its own in the
    // 1970s and then does `then` to it; the dates as the file stores them,
    // sorted.
    std::array<std::vector<std::string>, 2> giveEachFieldADate(const Pages& pages,
                                                               const std::function<void(DatePicker&)>& then)
    {
        std::array<std::vector<std::string>, 2> given;
        QDate date(1971, 1, 2);
        for (int side = 0; side < 2; ++side) {
            showPage(side + 1);
            for (DatePicker* picker : datePickers(*pages[side])) {
                date = date.addDays(97);
                picker->setDate(date);
                given[side].push_back(date.toString(QStringLiteral("dd.MM.yyyy")).toStdString());
                then(*picker);
            }
            std::sort(given[side].begin(), given[side].end());
        }
        return given;
    }

    // Saves, and compares the dates each page's element holds with `dates`.
    void expectSavedDates(const Pages& pages, std::array<std::vector<std::string>, 2> dates)
    {
        action(ID_SAVE_TO_FILE)->trigger();
        for (int side = 0; side < 2; ++side) {
            std::sort(dates[side].begin(), dates[side].end());
            EXPECT_EQ(savedDates(dialogs->path, pages[side]->m_strPageName), dates[side]) << "page " << side + 1;
        }
    }

    // What the application printed, in UTF-8.
    std::string printed()
    {
        log->calls.clear();
        action(ID_PRINT_APPLICATION)->trigger();
        std::string text;
        for (const std::string& call : log->calls)
            text += common::cp1251ToUtf8(call) + "\n";
        return text;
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
        const Pages pages = openForm(form, "slip" + std::to_string(form) + ".xml");
        ASSERT_TRUE(pages[0] && pages[1]);
        SCOPED_TRACE(pages[0]->m_strPageName.toStdString());

        for (const char* slip : {"32.03.1985", "32031985", "41.12.1990"}) {
            SCOPED_TRACE(slip);
            const std::array<std::vector<std::string>, 2> previous = giveEachFieldADate(pages, [&](DatePicker& picker) {
                picker.setFocus(Qt::TabFocusReason);
                TypeIntoFocus(QString::fromUtf8(slip));
            });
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

// 31 February pasted by each road into every date field of both pages of
// each application stays in sight, refused with the reason, and the field
// saves the date it had; 12 March pasted whole is the date shown, saved and
// printed, never the 28th of February that the date edit made of the first.
TEST_F(VelkorDateSlips, APasteInAnyDateFieldOfEachApplicationIsSavedAsPastedOrRefused)
{
    for (int form = 0; form < 5; ++form) {
        const Pages pages = openForm(form, "pasted" + std::to_string(form) + ".xml");
        ASSERT_TRUE(pages[0] && pages[1]);
        SCOPED_TRACE(pages[0]->m_strPageName.toStdString());

        std::size_t road = 0;
        const auto pasteInto = [&](DatePicker& picker, const char* text) {
            const ClipboardText clipboard(QString::fromUtf8(text));
            picker.setFocus(Qt::TabFocusReason);
            // As a paste into the date edit itself would replace it all.
            picker.DateEdit()->selectAll();
            kPasteRoads[road++ % kPasteRoads.size()].paste(*picker.DateEdit());
        };
        const std::array<std::vector<std::string>, 2> previous = giveEachFieldADate(pages, [&](DatePicker& picker) {
            pasteInto(picker, "31 февраля 1985 г.");
            EXPECT_TRUE(picker.IsTyping());
            EXPECT_EQ(picker.TypingEdit()->text(), QStringLiteral("31 февраля 1985 г."));
            EXPECT_EQ(picker.TypingEdit()->Problem(), QStringLiteral("Такой даты нет: 31 февраля."));
        });
        expectSavedDates(pages, previous);
        EXPECT_EQ(printed().find("1985"), std::string::npos) << "each field prints the date it had, of the 1970s";

        std::array<std::vector<std::string>, 2> pasted;
        for (int side = 0; side < 2; ++side) {
            showPage(side + 1);
            for (DatePicker* picker : datePickers(*pages[side])) {
                picker->setFocus(Qt::TabFocusReason);
                PressInFocus(Qt::Key_Escape);
                pasteInto(*picker, "12 марта 1985 г.");
                PressInFocus(Qt::Key_Return);
                EXPECT_FALSE(picker->IsTyping());
                EXPECT_EQ(picker->DateEdit()->date(), QDate(1985, 3, 12)) << "shown";
                pasted[side].push_back("12.03.1985");
            }
        }
        expectSavedDates(pages, pasted);
        const std::string print = printed();
        EXPECT_TRUE(print.find("12.03.1985") != std::string::npos || print.find("=марта") != std::string::npos)
            << print;
        EXPECT_EQ(print.find("февраля"), std::string::npos) << print;
    }
}

// Every date field of each application stepped towards the end of its range
// by the step keys and the wheel, in each part of the date, stops there: a
// birth at today, an application's date a year ahead, no date before 1900.
// The date saved and printed is the one shown. So also on 29 February,
// when a year up from today once gave 28 February.
TEST_F(VelkorDateSlips, StepsInAnyDateFieldOfEachApplicationStopAtTheEndsOfItsRange)
{
    for (const QDate& day : {TestDay(), QDate(2028, 2, 29)}) {
        for (int form = 0; form < 5; ++form) {
            const TodayIs today(day);
            const Pages pages =
                openForm(form, "stepped" + std::to_string(form) + day.toString(Qt::ISODate).toStdString() + ".xml");
            ASSERT_TRUE(pages[0] && pages[1]);
            SCOPED_TRACE(pages[0]->m_strPageName.toStdString() + " on " + day.toString(Qt::ISODate).toStdString());

            std::array<std::vector<std::string>, 2> ends;
            int latest = 0;
            bool upwards = true;
            for (int side = 0; side < 2; ++side) {
                showPage(side + 1);
                for (DatePicker* picker : datePickers(*pages[side])) {
                    // Both ends, the field left at one of them, in turn the
                    // last and the first.
                    QDate end;
                    for (const bool up : {!upwards, upwards}) {
                        end = up ? picker->Range().last : picker->Range().first;
                        SCOPED_TRACE(pages[side]->QuestionOf(*picker).toStdString() + (up ? " up" : " down"));
                        picker->setFocus(Qt::TabFocusReason);
                        const std::function<void()> steps[] = {
                            [&] { PressInFocus(up ? Qt::Key_Up : Qt::Key_Down); },
                            [&] { PressInFocus(up ? Qt::Key_PageUp : Qt::Key_PageDown); },
                            [&] { TurnWheel(*picker->DateEdit(), up ? 5 : -5); },
                        };
                        for (const QDateTimeEdit::Section section :
                             {QDateTimeEdit::DaySection, QDateTimeEdit::MonthSection, QDateTimeEdit::YearSection}) {
                            for (const std::function<void()>& step : steps) {
                                picker->setDate(end);
                                picker->DateEdit()->setCurrentSection(section);
                                step();
                                EXPECT_EQ(picker->date(), end) << "section " << section << ", step " << &step - steps;
                            }
                        }
                    }
                    ends[side].push_back(end.toString(QStringLiteral("dd.MM.yyyy")).toStdString());
                    latest = std::max(latest, picker->Range().last.year());
                    upwards = !upwards;
                }
            }
            expectSavedDates(pages, ends);
            const std::string print = printed();
            static const QRegularExpression year(QStringLiteral("(?<![0-9])[0-9]{4}(?![0-9])"));
            for (const QRegularExpressionMatch& match : year.globalMatch(QString::fromStdString(print))) {
                const int printedYear = match.captured().toInt();
                EXPECT_TRUE(printedYear == 1900 || (printedYear >= velkor::Today().year() && printedYear <= latest))
                    << printedYear;
            }
        }
    }
}

// A date the file gives as no date, or as one the field cannot hold (a
// birth or an issue in the future or before 1900, an application's date
// more than a year ahead), restored into each kind of date field: the field
// is marked as not entered, and the restore names it with the file's text;
// printing asks first, naming it; printed anyway, the field is empty, never
// today's date nor the nearest date the field holds. The file stays as it
// was.
TEST_F(VelkorDateSlips, ARefusedRestoredDateIsNotEnteredAndPrintingAsksFirst)
{
    const struct {
        int form;
        const char* page;
        const char* key;
        int id;
        const char* printField;
        const char* stored;
        const char* also = ""; // more of the page element
    } cases[] = {
        {0, "ZP12-1", "m_date4", 1004, "Field4", "31.02.1985"},   // a field that cannot be switched off
        {0, "ZP12-2", "m_date50", 1045, "Field50", "31.02.1985"}, // the application's own date
        {1, "ZP21-1", "m_date1", 1004, "F2", "31.02.1985"},
        {2, "ZP23-2", "m_date9", 1045, "F16_3_1", "31.02.1985"},
        {3, "ZP_DET_06-1", "m_date1", 1004, "F2", "31.02.1985"},
        {4, "ZP_DET_24-2", "m_date1", 1004, "F14", "31.02.1985"},
        {0, "ZP12-1", "m_date13", 1012, "Field13", "05.04.0212"},                          // an issue date
        {0, "ZP12-1", "m_date35", 1024, "Field35", "07.08.2999", "<m_mark1>-1</m_mark1>"}, // a child's birth
        {0, "ZP12-2", "m_date50", 1045, "Field50", "01.01.3000"},
        {1, "ZP21-1", "m_date1", 1004, "F2", "01.01.0001"},
        {2, "ZP23-2", "m_date9", 1045, "F16_3_1", "31.12.1899"},
        {3, "ZP_DET_06-1", "m_date1", 1004, "F2", "07.08.2999"},
        {4, "ZP_DET_24-2", "m_date1", 1004, "F14", "05.04.0212"},
    };
    const std::string path = dir.file("refused.xml");
    dialogs->path = QString::fromStdString(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.key + " " + c.stored);
        chooseForm(c.form);
        const std::string body = std::string("<root><") + c.page + ">" + c.also + "<" + c.key + ">" + c.stored + "</" +
                                 c.key + "></" + c.page + "></root>";
        engine_testing::writeBytes(path, {body.begin(), body.end()});
        dialogs->errors.clear();
        action(ID_RESTORE_FROM_FILE)->trigger();
        ASSERT_EQ(dialogs->errors.size(), 1u);
        EXPECT_TRUE(dialogs->errors[0].startsWith(QStringLiteral("Данные восстановлены не полностью.")));
        EXPECT_TRUE(dialogs->errors[0].contains(QStringLiteral("»: «%1»").arg(QString::fromUtf8(c.stored))))
            << dialogs->errors[0].toStdString();

        CPrnFormDef& page = *(c.page[std::strlen(c.page) - 1] == '1' ? view().Page1() : view().Page2());
        auto* picker = page.DlgItem<DatePicker>(c.id);
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->IsNotEntered());
        EXPECT_TRUE(picker->NotEnteredReason().contains(QString::fromUtf8(c.stored)))
            << picker->NotEnteredReason().toStdString();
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
        EXPECT_EQ(engine_testing::readBytes(path), std::vector<unsigned char>(body.begin(), body.end()))
            << "the file as it was";

        // The operator's date takes the mark down, and printing asks no more
        // about the field (ZP12's other dates the file left out still are,
        // among them the other children's, under the same question).
        const qsizetype notEntered = page.NotEnteredDates().size();
        picker->setFocus(Qt::TabFocusReason);
        TypeIntoFocus(QStringLiteral("12.03.1985"));
        PressInFocus(Qt::Key_Return);
        EXPECT_FALSE(picker->IsNotEntered());
        EXPECT_EQ(picker->date(), QDate(1985, 3, 12));
        EXPECT_EQ(page.NotEnteredDates().size(), notEntered - 1);
        const QString question = QStringLiteral("«%1»").arg(page.QuestionOf(*picker));
        dialogs->questions.clear();
        action(ID_PRINT_APPLICATION)->trigger();
        if (!page.NotEnteredDates().contains(question)) {
            EXPECT_TRUE(dialogs->questions.empty() || !dialogs->questions[0].contains(question));
        }
    }
}

} // namespace
