#include "ranged_date_edit.h"

#include <algorithm>
#include <utility>

namespace velkor {

namespace {

// The date a step gives as Qt makes it over the whole calendar: the part
// under the cursor moves within its own bounds (a day from 1 to 31, a
// month within its year), and a day the new month lacks becomes its last.
QDate steppedDate(const QDate& date, QDateTimeEdit::Section section, int steps)
{
    int day = date.day();
    int month = date.month();
    int year = date.year();
    switch (section) {
    case QDateTimeEdit::DaySection: day = std::clamp(day + steps, 1, 31); break;
    case QDateTimeEdit::MonthSection: month = std::clamp(month + steps, 1, 12); break;
    case QDateTimeEdit::YearSection: year += steps; break;
    default: return date;
    }
    return {year, month, std::min(day, QDate(year, month, 1).daysInMonth())};
}

} // namespace

RangedDateEdit::RangedDateEdit(std::function<DateRange()> range, QWidget* parent)
    : QDateEdit(parent), range_(std::move(range))
{
    FollowRange();
}

void RangedDateEdit::FollowRange()
{
    const DateRange range = range_();
    const QDate first = std::min(range.first, date());
    const QDate last = std::max(range.last, date());
    // Setting the same bounds again would drop the day the steps remember
    // (31 January, a month on, 28 February, and a month on 31 March).
    if (minimumDate() != first || maximumDate() != last)
        setDateRange(first, last);
}

void RangedDateEdit::stepBy(int steps)
{
    FollowRange();
    // Qt's step may give back a day a shorter month cut before (31 January,
    // a month on 28 February, a month on 31 March): the date foreseen here
    // with a later day, or, when that lies past the range, the date kept.
    if (!range_().Refusal(steppedDate(date(), currentSection(), steps)).isEmpty())
        return;
    QDateEdit::stepBy(steps);
}

void RangedDateEdit::keyPressEvent(QKeyEvent* event)
{
    FollowRange();
    QDateEdit::keyPressEvent(event);
}

void RangedDateEdit::mousePressEvent(QMouseEvent* event)
{
    FollowRange();
    QDateEdit::mousePressEvent(event);
}

} // namespace velkor
