// The date picker shows the long form of a date where it has the room and a
// shorter one where it has not, and keeps the date and the part being edited.
// A date typed into it is taken whole or not at all.

#include "date_picker.h"
#include "date_typing_edit.h"
#include "keyboard_support.h"
#include "marked_edit.h"
#include "modal_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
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
// colour with the reason; no date is ever made of it, and an unfinished
// date cannot be carried away by Tab or Enter.
TEST_F(TypedDate, WhatCannotBeADateIsRefusedVisiblyAndNoOtherDateTaken)
{
    Type(QStringLiteral("3102"));
    EXPECT_EQ(picker->TypingEdit()->text(), QStringLiteral("310"));
    EXPECT_TRUE(Refused());
    EXPECT_EQ(picker->TypingEdit()->Problem(), QStringLiteral("Такой даты нет: 31 февраля."));
    const QImage shot = window.grab().toImage();
    velkor_test::KeepShot(shot, "date-refused");
    const QPoint inside = picker->TypingEdit()->mapTo(&window, QPoint(picker->TypingEdit()->width() - 3, 3));
    EXPECT_EQ(QColor(shot.pixel(inside * shot.devicePixelRatio())), velkor::CMarkedEdit::kMarkedColor);

    Type(QStringLiteral("1985"));
    EXPECT_EQ(picker->TypingEdit()->text(), QStringLiteral("3101985")) << "31.01.985 wants a fourth year digit";
    EXPECT_FALSE(Refused()) << "a keystroke taken takes the refusal down";
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        Press(key);
        EXPECT_TRUE(picker->IsTyping()) << key;
        EXPECT_TRUE(Refused()) << key;
        EXPECT_EQ(picker->date(), kBefore);
    }
    Press(Qt::Key_Escape);
    EXPECT_EQ(picker->date(), kBefore);
    EXPECT_EQ(picker->DateEdit()->date(), kBefore);
}

// Leaving an unfinished date by the mouse, or having the page read the
// picker meanwhile, keeps the old date and says so.
TEST_F(TypedDate, AnUnfinishedDateLeftBehindKeepsTheOldDateAndSaysSo)
{
    Type(QStringLiteral("1203"));
    next->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(picker->IsTyping());
    EXPECT_EQ(picker->date(), kBefore);
    EXPECT_EQ(picker->TypingEdit()->Problem(), QStringLiteral("«1203» — не дата: в поле осталась прежняя дата."));

    picker->setFocus(Qt::TabFocusReason);
    Type(QStringLiteral("12031985"));
    picker->FinishTyping();
    EXPECT_EQ(picker->date(), QDate(1985, 3, 12)) << "a whole date is taken when the page asks";
}

// A switched-off date shows today's date greyed, never one that went
// before; switched on again it is today.
TEST_F(TypedDate, ASwitchedOffDateShowsTodayNotTheDateBefore)
{
    picker->setDate(QDate());
    EXPECT_FALSE(picker->SwitchBox()->isChecked());
    EXPECT_FALSE(picker->DateEdit()->isEnabled());
    EXPECT_EQ(picker->DateEdit()->date(), QDate::currentDate());
    picker->SwitchBox()->click();
    EXPECT_EQ(picker->date(), QDate::currentDate());
}

} // namespace
