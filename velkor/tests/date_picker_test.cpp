// The date picker shows the long form of a date where it has the room and a
// shorter one where it has not, and keeps the date and the part being edited.

#include "date_picker.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using velkor::DatePicker;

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

} // namespace
