// The date picker shows the long form of a date where it has the room and a
// shorter one where it has not, and keeps the date and the part being edited.
// A date typed into it is taken whole or not at all.

#include "date_picker.h"
#include "date_typing_edit.h"
#include "keyboard_support.h"
#include "marked_edit.h"
#include "modal_support.h"
#include "paste_support.h"
#include "test_day.h"
#include "today.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using velkor::DatePicker;
using velkor::DateTypingEdit;

const QString kLong = QStringLiteral("d MMMM yyyy 'г.'");
const QString kMiddle = QStringLiteral("d MMMM yyyy");
const QString kShort = QStringLiteral("dd.MM.yyyy");

void Show(DatePicker& picker, int width)
{
    picker.resize(width, 26);
    picker.show();
    QApplication::processEvents();
}

// The widest text a form can show: a two-digit day of the widest month.
int WidestText(const QDateEdit& edit, const QString& format)
{
    int widest = 0;
    for (int month = 1; month <= 12; ++month)
        widest = std::max(widest, edit.fontMetrics().horizontalAdvance(edit.locale().toString(QDate(2000, month, 28), format)));
    return widest;
}

TEST(VelkorDatePicker, WideAndNarrowPickersShowTheLongAndTheShortForm)
{
    for (DatePicker::NoneBox noneBox : {DatePicker::NoneBox::Without, DatePicker::NoneBox::With}) {
        DatePicker wide(noneBox);
        wide.setDate(QDate(2008, 9, 28));
        Show(wide, 400);
        EXPECT_EQ(wide.DateEdit()->text(), QStringLiteral("28 сентября 2008 г."));

        DatePicker narrow(noneBox);
        narrow.setDate(QDate(2008, 9, 28));
        Show(narrow, 40);
        EXPECT_EQ(narrow.DateEdit()->text(), QStringLiteral("28.09.2008"));
        EXPECT_EQ(narrow.date(), QDate(2008, 9, 28));
        EXPECT_LE(narrow.DateEdit()->geometry().right(), narrow.width()) << "the edit stays inside its picker";
    }
}

// Growing a picker goes from the short form through the middle one to the
// long one, and a long or middle form always has room for its widest date.
TEST(VelkorDatePicker, EachWidthShowsTheLongestFormThatFits)
{
    std::vector<QString> seen;
    for (int width = 40; width <= 400; width += 5) {
        SCOPED_TRACE(width);
        DatePicker picker(DatePicker::NoneBox::With);
        picker.setDate(QDate(2008, 2, 28));
        Show(picker, width);
        const QString format = picker.DateEdit()->displayFormat();
        if (seen.empty() || seen.back() != format)
            seen.push_back(format);
        const QLineEdit* line = picker.DateEdit()->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        if (format != kShort) {
            EXPECT_LT(WidestText(*picker.DateEdit(), format), line->contentsRect().width());
        }
        EXPECT_EQ(picker.date(), QDate(2008, 2, 28));
    }
    EXPECT_EQ(seen, (std::vector<QString>{kShort, kMiddle, kLong}));
}

TEST(VelkorDatePicker, AChangeOfFormKeepsThePartBeingEdited)
{
    DatePicker picker(DatePicker::NoneBox::Without);
    Show(picker, 400);
    picker.DateEdit()->setCurrentSection(QDateTimeEdit::YearSection);
    Show(picker, 40);
    ASSERT_EQ(picker.DateEdit()->displayFormat(), kShort);
    EXPECT_EQ(picker.DateEdit()->currentSection(), QDateTimeEdit::YearSection);
}

// A picker with a line edit after it in an active window, so that keys
// reach whichever control has the focus, as the operator's do.
class TypedDate : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QHBoxLayout(&window);
        picker = new DatePicker(DatePicker::NoneBox::With);
        next = new QLineEdit;
        layout->addWidget(picker, 1);
        layout->addWidget(next);
        window.resize(500, 40);
        picker->setDate(kBefore);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        picker->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), picker->DateEdit());
    }

    static void Type(const QString& text) { velkor_test::TypeIntoFocus(text); }
    static void Press(Qt::Key key) { velkor_test::PressInFocus(key); }

    bool Refused() const
    {
        const DateTypingEdit& typing = *picker->TypingEdit();
        return !typing.Problem().isEmpty() &&
               typing.palette().color(QPalette::Base) == velkor::CMarkedEdit::kMarkedColor;
    }

    const QDate kBefore{2008, 9, 28};
    QWidget window;
    DatePicker* picker = nullptr;
    QLineEdit* next = nullptr;
};

TEST_F(TypedDate, DigitsOrAMonthNameFillDayMonthAndYear)
{
    for (const char* typed : {"12031985", "12.03.1985", "12 марта 1985", "12 МАР 1985 г."}) {
        SCOPED_TRACE(typed);
        picker->setDate(kBefore);
        picker->setFocus(Qt::TabFocusReason);
        Type(QString::fromUtf8(typed));
        EXPECT_TRUE(picker->IsTyping());
        EXPECT_EQ(picker->TypingEdit()->text(), QString::fromUtf8(typed)) << "shown as typed";
        EXPECT_FALSE(Refused());
        Press(Qt::Key_Tab);
        EXPECT_FALSE(picker->IsTyping());
        EXPECT_EQ(picker->date(), QDate(1985, 3, 12));
        EXPECT_EQ(picker->DateEdit()->text(), QStringLiteral("12 марта 1985 г."));
        EXPECT_EQ(QApplication::focusWidget(), next) << "Tab goes on to the next control";
    }
}

// Enter takes the date and leaves the field where it was, for the arrows;
// Esc drops what was typed.
TEST_F(TypedDate, EnterTakesTheDateAndEscKeepsTheOldOne)
{
    Type(QStringLiteral("1.3.1985"));
    Press(Qt::Key_Return);
    EXPECT_EQ(picker->date(), QDate(1985, 3, 1));
    EXPECT_EQ(QApplication::focusWidget(), picker->DateEdit());
    Press(Qt::Key_Up);
    EXPECT_EQ(picker->date(), QDate(1985, 3, 2)) << "the arrows step the day";

    Type(QStringLiteral("05.11.2008"));
    Press(Qt::Key_Escape);
    EXPECT_FALSE(picker->IsTyping());
    EXPECT_EQ(picker->date(), QDate(1985, 3, 2));
    EXPECT_EQ(QApplication::focusWidget(), picker->DateEdit());
}

// 31 February is refused at the keystroke that makes it, in the marked
// colour with the reason, and stays refused and in sight whatever is typed
// after it: no date is ever made of it, and it cannot be carried away by
// Tab or Enter. Esc gives it up.
TEST_F(TypedDate, WhatCannotBeADateIsRefusedVisiblyAndNoOtherDateTaken)
{
    Type(QStringLiteral("3102"));
    EXPECT_EQ(picker->TypingEdit()->text(), QStringLiteral("3102")) << "the refused key stays in sight";
    EXPECT_TRUE(Refused());
    EXPECT_EQ(picker->TypingEdit()->Problem(), QStringLiteral("Такой даты нет: 31 февраля."));
    const QImage shot = window.grab().toImage();
    velkor_test::KeepShot(shot, "date-refused");
    const QPoint inside = picker->TypingEdit()->mapTo(&window, QPoint(picker->TypingEdit()->width() - 3, 3));
    EXPECT_EQ(QColor(shot.pixel(inside * shot.devicePixelRatio())), velkor::CMarkedEdit::kMarkedColor);

    Type(QStringLiteral("1985"));
    EXPECT_EQ(picker->TypingEdit()->text(), QStringLiteral("31021985"));
    EXPECT_TRUE(Refused()) << "the keys after a refused one do not take the refusal down";
    EXPECT_EQ(picker->TypingEdit()->Problem(), QStringLiteral("Такой даты нет: 31 февраля."));
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        Press(key);
        EXPECT_TRUE(picker->IsTyping()) << key;
        EXPECT_TRUE(Refused()) << key;
        EXPECT_EQ(picker->date(), kBefore);
    }
    Press(Qt::Key_Escape);
    EXPECT_FALSE(picker->IsTyping());
    EXPECT_FALSE(Refused());
    EXPECT_EQ(picker->date(), kBefore);
    EXPECT_EQ(picker->DateEdit()->date(), kBefore);
}

// Typing slips as an operator makes them, each refused at its slip and
// never read as another date; corrected, the text is taken.
TEST_F(TypedDate, ASlipStaysRefusedUntilCorrected)
{
    const struct {
        const char* typed;
        const char* reason;
        int backspaces;
        const char* correction;
        QDate corrected;
    } cases[] = {
        {"32.03.1985", "День пишут числом от 1 до 31.", 9, "1.03.1985", {1985, 3, 31}},
        {"32031985", "День пишут числом от 1 до 31.", 7, "1031985", {1985, 3, 31}},
        {"41.12.1990", "День пишут числом от 1 до 31.", 10, "14.12.1990", {1990, 12, 14}},
        {"18.12.0212", "Год пишут числом от 1900 до ", 4, "2012", {2012, 12, 18}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        picker->setDate(kBefore);
        picker->setFocus(Qt::TabFocusReason);
        Type(QString::fromUtf8(c.typed));
        EXPECT_EQ(picker->TypingEdit()->text(), QString::fromUtf8(c.typed));
        EXPECT_TRUE(Refused());
        EXPECT_TRUE(picker->TypingEdit()->Problem().startsWith(QString::fromUtf8(c.reason)))
            << picker->TypingEdit()->Problem().toStdString();
        Press(Qt::Key_Return);
        EXPECT_TRUE(picker->IsTyping());
        EXPECT_EQ(picker->date(), kBefore);

        for (int i = 0; i < c.backspaces; ++i)
            Press(Qt::Key_Backspace);
        Type(QString::fromUtf8(c.correction));
        EXPECT_FALSE(Refused()) << picker->TypingEdit()->text().toStdString();
        Press(Qt::Key_Return);
        EXPECT_FALSE(picker->IsTyping());
        EXPECT_EQ(picker->date(), c.corrected);
    }
}

// The dates a field takes are those it can plausibly hold: no birth or issue
// after today, a filing date up to a year ahead, nothing before 1900.
TEST(VelkorDatePicker, EachKindOfFieldTakesItsPlausibleDates)
{
    const QDate today = velkor::Today();
    using Holds = DatePicker::Holds;
    const struct {
        Holds holds;
        QDate date;
        bool taken;
    } cases[] = {
        {Holds::PastEvent, today, true},
        {Holds::PastEvent, today.addDays(1), false},
        {Holds::PastEvent, QDate(1900, 1, 1), true},
        {Holds::PastEvent, QDate(1899, 12, 31), false},
        {Holds::Filing, today.addYears(1), true},
        {Holds::Filing, today.addYears(1).addDays(1), false},
        {Holds::Filing, QDate(212, 12, 18), false},
    };
    for (const auto& c : cases) {
        const QString typed = c.date.toString(QStringLiteral("dd.MM.yyyy"));
        SCOPED_TRACE(typed.toStdString());
        const velkor::TypedDate read = velkor::ReadTypedDate(typed, DatePicker::RangeFor(c.holds));
        EXPECT_EQ(read.state == velkor::TypedDate::State::Acceptable, c.taken) << read.problem.toStdString();
    }
}

// Leaving an unfinished date by the mouse keeps the old date and says so;
// the typing stays in sight, and the operator coming back finishes it.
TEST_F(TypedDate, AnUnfinishedDateLeftBehindKeepsTheOldDateAndSaysSo)
{
    Type(QStringLiteral("1203"));
    next->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(picker->IsTyping()) << "what was typed stays in sight";
    EXPECT_EQ(picker->TypingEdit()->text(), QStringLiteral("1203"));
    EXPECT_EQ(picker->date(), kBefore);
    EXPECT_TRUE(Refused());
    const QString problem = picker->TypingEdit()->Problem();
    EXPECT_TRUE(problem.startsWith(QStringLiteral("«1203» — не дата: дата не дописана."))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("В поле осталась прежняя дата"))) << problem.toStdString();
    EXPECT_EQ(picker->PendingText(), QStringLiteral("1203"));

    picker->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), picker->TypingEdit()) << "back in the field, the keys go on with it";
    Type(QStringLiteral("1985"));
    picker->TakeTypedDate();
    EXPECT_FALSE(picker->IsTyping());
    EXPECT_EQ(picker->date(), QDate(1985, 3, 12)) << "a whole date is taken when the page asks";
}

// A field marked as not entered has no date until the operator gives it
// one, by the arrows or by typing.
TEST_F(TypedDate, ANotEnteredFieldHasNoDateUntilOneIsGiven)
{
    for (const bool byArrow : {true, false}) {
        SCOPED_TRACE(byArrow ? "arrow" : "typed");
        picker->setDate(kBefore);
        picker->MarkNotEntered(QStringLiteral("Дата не введена."));
        EXPECT_EQ(picker->date(), QDate());
        EXPECT_EQ(picker->DateEdit()->palette().color(QPalette::Base), velkor::CMarkedEdit::kMarkedColor);
        picker->setFocus(Qt::TabFocusReason);
        if (byArrow) {
            Press(Qt::Key_Up);
        } else {
            Type(QStringLiteral("01.02.2003"));
            Press(Qt::Key_Return);
        }
        EXPECT_FALSE(picker->IsNotEntered());
        EXPECT_TRUE(picker->date().isValid());
        EXPECT_NE(picker->DateEdit()->palette().color(QPalette::Base), velkor::CMarkedEdit::kMarkedColor);
    }
}

// Text pasted into the date, by the keys or by the context menu, or given by
// an input method, is read as though it were typed: in sight, taken when it
// is a date of the field and otherwise refused with the reason, never turned
// into another date (31 February into the 28th, a birth in 2999 into today).
TEST_F(TypedDate, TextPastedByEachRoadIsReadAsTyped)
{
    std::vector<velkor_test::PasteRoad> roads(velkor_test::kPasteRoads.begin(), velkor_test::kPasteRoads.end());
    roads.push_back({"an input method", [](QWidget& control) {
                         QInputMethodEvent input;
                         input.setCommitString(QApplication::clipboard()->text());
                         QApplication::sendEvent(&control, &input);
                     }});
    const struct {
        const char* pasted;
        QDate taken;        // null: refused
        const char* reason; // the beginning of the refusal
    } texts[] = {
        {"12 марта 1985 г.", {1985, 3, 12}, ""},
        {" 05.11.2008\n", {2008, 11, 5}, ""},
        {"31 февраля 1985 г.", {}, "Такой даты нет: 31 февраля."},
        {"31 апреля 1985 г.", {}, "Такой даты нет: 31 апреля."},
        {"12 марта 2999 г.", {}, "Год пишут числом от 1900 до "},
        {"5 апреля 0212 г.", {}, "Год пишут числом от 1900 до "},
        {"2121985", {}, "Можно прочитать и как 21.02.1985, и как 02.12.1985"},
        // A date, blanks up to the 40th character, and more: the whole is no date.
        {"12.03.1985                              г.", {}, "Дата не бывает длиннее 40 знаков."},
    };
    for (const velkor_test::PasteRoad& road : roads) {
        for (const auto& text : texts) {
            SCOPED_TRACE(std::string(road.name) + ": " + text.pasted);
            const velkor_test::ClipboardText clipboard(QString::fromUtf8(text.pasted));
            picker->setDate(kBefore);
            picker->setFocus(Qt::TabFocusReason);
            // As a paste into the date edit itself would replace it all.
            picker->DateEdit()->selectAll();
            road.paste(*picker->DateEdit());
            EXPECT_TRUE(picker->IsTyping());
            EXPECT_EQ(picker->TypingEdit()->text(), QString::fromUtf8(text.pasted).trimmed()) << "in sight as pasted";
            EXPECT_EQ(picker->DateEdit()->date(), kBefore) << "the date edit takes none of it";
            EXPECT_EQ(Refused(), text.taken.isNull());
            const QString& problem = picker->TypingEdit()->Problem();
            EXPECT_TRUE(text.taken.isNull() ? problem.startsWith(QString::fromUtf8(text.reason)) : problem.isEmpty())
                << problem.toStdString();
            Press(Qt::Key_Return);
            EXPECT_EQ(picker->date(), text.taken.isNull() ? kBefore : text.taken);
            EXPECT_EQ(picker->IsTyping(), text.taken.isNull()) << "a refused text stays until given up";
            Press(Qt::Key_Escape);
        }
    }
}

// A middle click pastes the selection where the platform keeps one (X11),
// and then as typed; it never puts text into the date edit itself. The date
// edit takes no drops.
TEST_F(TypedDate, AMiddleClickPastesTheSelectionAsTypedAndTheDateTakesNoDrop)
{
    const bool selection = QApplication::clipboard()->supportsSelection();
    const velkor_test::ClipboardText clipboard(QStringLiteral("31 февраля 1985 г."), QClipboard::Selection);
    auto* line = picker->DateEdit()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    QTest::mouseClick(line, Qt::MiddleButton, {}, QPoint(5, 5));
    EXPECT_EQ(picker->DateEdit()->date(), kBefore);
    EXPECT_EQ(line->text(), QStringLiteral("28 сентября 2008 г."));
    EXPECT_EQ(picker->IsTyping(), selection);
    if (selection) {
        EXPECT_EQ(picker->TypingEdit()->text(), QStringLiteral("31 февраля 1985 г."));
        EXPECT_TRUE(Refused());
    }
    for (const QWidget* widget = line; widget; widget = widget->parentWidget())
        EXPECT_FALSE(widget->acceptDrops()) << widget->metaObject()->className();
}

const auto kWheel = [](int notches) { return [notches](QDateEdit& edit) { velkor_test::TurnWheel(edit, notches); }; };
const auto kKeys = [](Qt::Key key) { return [key](QDateEdit& edit) { QTest::keyClick(&edit, key); }; };

// The roads that step a part of the date, up and down.
const struct StepRoad {
    const char* name;
    std::function<void(QDateEdit&)> up;
    std::function<void(QDateEdit&)> down;
} kStepRoads[] = {
    {"Up and Down", kKeys(Qt::Key_Up), kKeys(Qt::Key_Down)},
    {"PageUp and PageDown", kKeys(Qt::Key_PageUp), kKeys(Qt::Key_PageDown)},
    {"the wheel", kWheel(3), kWheel(-3)},
};

constexpr QDateTimeEdit::Section kSections[] = {QDateTimeEdit::DaySection, QDateTimeEdit::MonthSection,
                                                QDateTimeEdit::YearSection};

// The calendar, the step keys and the wheel stop at the ends of the field's
// range, in every part of the date: a birth is never stepped past today nor
// before 1900, a filing date never more than a year ahead. So on any day:
// on 29 February a year up from today once made 28 February of the same
// year, and on 31 December the range ends with the year.
TEST(VelkorDatePicker, StepsAndTheCalendarKeepToTheFieldsRange)
{
    for (const QDate& day : {velkor_test::TestDay(), QDate(2028, 2, 29), QDate(2027, 12, 31), QDate(2028, 3, 1)}) {
        const velkor_test::TodayIs today(day);
        for (const DatePicker::Holds holds : {DatePicker::Holds::PastEvent, DatePicker::Holds::Filing}) {
            DatePicker picker(DatePicker::NoneBox::With, nullptr, holds);
            Show(picker, 300);
            const velkor::DateRange range = DatePicker::RangeFor(holds);
            QCalendarWidget* calendar = picker.DateEdit()->calendarWidget();
            ASSERT_NE(calendar, nullptr);
            EXPECT_EQ(calendar->minimumDate(), range.first) << "the calendar offers only the field's dates";
            EXPECT_EQ(calendar->maximumDate(), range.last);
            for (const StepRoad& road : kStepRoads) {
                for (const QDateTimeEdit::Section section : kSections) {
                    SCOPED_TRACE(day.toString(Qt::ISODate).toStdString() + ", " + road.name + " in section " +
                                 std::to_string(section));
                    picker.setDate(range.last);
                    picker.DateEdit()->setCurrentSection(section);
                    road.up(*picker.DateEdit());
                    EXPECT_EQ(picker.date(), range.last);
                    picker.setDate(range.first);
                    picker.DateEdit()->setCurrentSection(section);
                    road.down(*picker.DateEdit());
                    EXPECT_EQ(picker.date(), range.first);
                }
            }
            // A pick in the calendar past its last date is none.
            picker.setDate(range.last);
            calendar->setSelectedDate(range.last.addDays(1));
            emit calendar->clicked(range.last.addDays(1));
            EXPECT_EQ(picker.date(), range.last);
        }
    }
}

// A step that would take the date out of the field's range keeps the date,
// whichever part it steps; one that stays within moves it as before, a day
// that the new month lacks becoming its last.
TEST(VelkorDatePicker, AStepThatWouldLeaveTheRangeKeepsTheDate)
{
    using Holds = DatePicker::Holds;
    using Section = QDateTimeEdit::Section;
    const struct {
        QDate today;
        Holds holds;
        QDate from;
        Section section;
        int notches; // on the wheel; the keys step by 1 and by 10 the same way
        QDate up;    // after one notch and after Up
    } cases[] = {
        // Up a year from 29 February is 28 February of the next year, past today.
        {{2028, 2, 29}, Holds::PastEvent, {2028, 2, 29}, QDateTimeEdit::YearSection, 1, {2028, 2, 29}},
        {{2028, 2, 29}, Holds::PastEvent, {2027, 3, 15}, QDateTimeEdit::YearSection, 1, {2027, 3, 15}},
        {{2028, 2, 29}, Holds::PastEvent, {2027, 2, 28}, QDateTimeEdit::YearSection, 1, {2028, 2, 28}},
        {{2028, 2, 29}, Holds::PastEvent, {2028, 1, 31}, QDateTimeEdit::MonthSection, 1, {2028, 2, 29}},
        {{2028, 2, 29}, Holds::Filing, {2028, 2, 29}, QDateTimeEdit::YearSection, 1, {2029, 2, 28}},
        {{2028, 2, 29}, Holds::Filing, {2029, 2, 28}, QDateTimeEdit::YearSection, 1, {2029, 2, 28}},
        {{2025, 6, 17}, Holds::PastEvent, {2025, 6, 10}, QDateTimeEdit::DaySection, 1, {2025, 6, 11}},
        {{2025, 6, 17}, Holds::PastEvent, {2025, 5, 20}, QDateTimeEdit::MonthSection, 1, {2025, 5, 20}},
    };
    for (const auto& c : cases) {
        const velkor_test::TodayIs today(c.today);
        DatePicker picker(DatePicker::NoneBox::With, nullptr, c.holds);
        Show(picker, 300);
        for (const StepRoad& road :
             {StepRoad{"Up", kKeys(Qt::Key_Up), {}}, StepRoad{"the wheel", kWheel(c.notches), {}}}) {
            SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " section " + std::to_string(c.section) + " by " +
                         road.name);
            picker.setDate(c.from);
            picker.DateEdit()->setCurrentSection(c.section);
            road.up(*picker.DateEdit());
            EXPECT_EQ(picker.date(), c.up);
        }
    }
    // Ten steps at once that would leave the range keep the date too, where
    // they once went to the range's end in that part.
    const velkor_test::TodayIs today(QDate(2025, 6, 17));
    DatePicker picker(DatePicker::NoneBox::With);
    Show(picker, 300);
    for (const Section section : {QDateTimeEdit::DaySection, QDateTimeEdit::YearSection}) {
        const QDate from = section == QDateTimeEdit::DaySection ? QDate(2025, 6, 10) : QDate(2020, 6, 10);
        picker.setDate(from);
        picker.DateEdit()->setCurrentSection(section);
        QTest::keyClick(picker.DateEdit(), Qt::Key_PageUp);
        EXPECT_EQ(picker.date(), from) << section;
    }
}

// A program left open past midnight takes the new day's today in a field
// whose range ends today, and a year from it in a filing date: restored,
// stepped to, and offered in the calendar.
TEST(VelkorDatePicker, TheRangeFollowsTheClockPastMidnight)
{
    velkor_test::TodayIs today(QDate(2027, 12, 31));
    DatePicker birth(DatePicker::NoneBox::With);
    DatePicker filing(DatePicker::NoneBox::With, nullptr, DatePicker::Holds::Filing);
    Show(birth, 300);
    const QDate newDay(2028, 1, 1);
    birth.setDate(newDay);
    ASSERT_TRUE(birth.IsNotEntered()) << "before midnight it is no birth date";

    today.NextDay();
    birth.setDate(newDay);
    EXPECT_FALSE(birth.IsNotEntered());
    EXPECT_EQ(birth.date(), newDay) << "restored";
    filing.setDate(QDate(2029, 1, 1));
    EXPECT_EQ(filing.date(), QDate(2029, 1, 1)) << "a year from the new day";

    birth.setDate(QDate(2027, 1, 1));
    birth.DateEdit()->setCurrentSection(QDateTimeEdit::YearSection);
    QTest::keyClick(birth.DateEdit(), Qt::Key_Up);
    EXPECT_EQ(birth.date(), newDay) << "stepped";

    QTest::keyClick(birth.DateEdit(), Qt::Key_F4);
    QCalendarWidget* calendar = birth.DateEdit()->calendarWidget();
    EXPECT_EQ(calendar->maximumDate(), newDay) << "offered in the calendar";
    calendar->window()->hide();
}

// A date typed before midnight and confirmed after it counts by the new day.
TEST_F(TypedDate, ADateTypedBeforeMidnightIsTakenByTheNewDay)
{
    velkor_test::TodayIs today(QDate(2027, 12, 31));
    Type(QStringLiteral("01.01.2028"));
    ASSERT_TRUE(Refused()) << "before midnight it is no birth date";
    today.NextDay();
    Press(Qt::Key_Return);
    EXPECT_FALSE(picker->IsTyping());
    EXPECT_EQ(picker->date(), QDate(2028, 1, 1));
}

// A date given to a field that cannot hold it (a restored file's) is not
// moved to the nearest date the field takes: the field holds no date and is
// marked as not entered, saying why.
TEST(VelkorDatePicker, ADateOutsideTheFieldsRangeIsNotTakenButMarked)
{
    using Holds = DatePicker::Holds;
    const QDate today = velkor::Today();
    const struct {
        Holds holds;
        QDate given;
        const char* reason;
    } cases[] = {
        {Holds::PastEvent, {2999, 8, 7}, "Дата не может быть позже "},
        {Holds::PastEvent, today.addDays(1), "Дата не может быть позже "},
        {Holds::PastEvent, {212, 4, 5}, "Дата не может быть раньше 01.01.1900."},
        {Holds::PastEvent, {1, 1, 1}, "Дата не может быть раньше 01.01.1900."},
        {Holds::Filing, today.addYears(1).addDays(1), "Дата не может быть позже "},
        {Holds::Filing, {1899, 12, 31}, "Дата не может быть раньше 01.01.1900."},
    };
    for (const DatePicker::NoneBox noneBox : {DatePicker::NoneBox::With, DatePicker::NoneBox::Without}) {
        for (const auto& c : cases) {
            const QString given = c.given.toString(QStringLiteral("dd.MM.yyyy"));
            SCOPED_TRACE(given.toStdString());
            DatePicker picker(noneBox, nullptr, c.holds);
            picker.setDate(c.given);
            EXPECT_EQ(picker.date(), QDate());
            EXPECT_TRUE(picker.IsNotEntered());
            EXPECT_TRUE(picker.NotEnteredReason().contains(given)) << picker.NotEnteredReason().toStdString();
            EXPECT_TRUE(picker.NotEnteredReason().contains(QString::fromUtf8(c.reason)))
                << picker.NotEnteredReason().toStdString();
            EXPECT_EQ(picker.DateEdit()->palette().color(QPalette::Base), velkor::CMarkedEdit::kMarkedColor);
        }
    }
}

// A switched-off date shows today's date greyed, never one that went
// before; switched on again it is today.
TEST_F(TypedDate, ASwitchedOffDateShowsTodayNotTheDateBefore)
{
    picker->setDate(QDate());
    EXPECT_FALSE(picker->SwitchBox()->isChecked());
    EXPECT_FALSE(picker->DateEdit()->isEnabled());
    EXPECT_EQ(picker->DateEdit()->date(), velkor::Today());
    picker->SwitchBox()->click();
    EXPECT_EQ(picker->date(), velkor::Today());
}

} // namespace
