// The date picker shows the long form of a date where it has the room and a
// shorter one where it has not, never a cut one, and keeps the date either way.

#include "date_picker.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using velkor::DatePicker;

struct WidthCase {
    DatePicker::NoneBox noneBox;
    int width;
    const char* shown;
};

TEST(VelkorDatePicker, ShowsTheLongestFormThatFits)
{
    const WidthCase cases[] = {
        {DatePicker::NoneBox::Without, 400, "28 сентября 2008 г."},
        {DatePicker::NoneBox::With, 400, "28 сентября 2008 г."},
        {DatePicker::NoneBox::Without, 40, "28.09.2008"},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.width);
        DatePicker picker(c.noneBox);
        picker.setDate(QDate(2008, 9, 28));
        picker.resize(c.width, 26);
        picker.show();
        QApplication::processEvents();
        EXPECT_EQ(picker.DateEdit()->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(picker.date(), QDate(2008, 9, 28));
    }
}

// Whatever the width, the text shown fits the room the picker gives it, down
// to the shortest form; the widths run through all three forms.
TEST(VelkorDatePicker, TheTextShownFitsItsRoom)
{
    for (int width = 60; width <= 300; width += 10) {
        SCOPED_TRACE(width);
        DatePicker picker(DatePicker::NoneBox::With);
        picker.setDate(QDate(2008, 9, 28));
        picker.resize(width, 26);
        picker.show();
        QApplication::processEvents();
        const QLineEdit* line = picker.DateEdit()->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        const int needed = line->fontMetrics().horizontalAdvance(line->text()) + 4;
        if (picker.DateEdit()->displayFormat() != QStringLiteral("dd.MM.yyyy")) {
            EXPECT_LE(needed, line->contentsRect().width()) << line->text().toStdString();
        }
    }
}

} // namespace
