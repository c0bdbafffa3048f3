#pragma once
// The date edit of a date field (date_picker.h), held to the field's range.
//
// The range is asked for anew before each step and before the calendar
// opens, for it can end today and the day changes under a program left
// open. A step of the keys or the wheel that would take the date out of
// the range leaves the date as it was. Qt's own step would bring such a
// date back one part at a time, and a part it changed on the way stayed
// changed: 29.02.2028 a year on is 28.02.2029, and brought back into 2028
// it was 28.02.2028, another date.

#include "typed_date.h"

#include <QDateEdit>

#include <functional>

namespace velkor {

class RangedDateEdit : public QDateEdit {
    Q_OBJECT
public:
    RangedDateEdit(std::function<DateRange()> range, QWidget* parent);

    // Bounds the edit by the range of this moment. A date it shows that
    // the range no longer holds (the clock set back) stays within them,
    // as Qt would otherwise move it to the nearer end unasked.
    void FollowRange();

    void stepBy(int steps) override;

protected:
    // Both may open the calendar, which offers the dates of the bounds.
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<DateRange()> range_;
};

} // namespace velkor
