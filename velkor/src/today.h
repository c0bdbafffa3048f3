#pragma once
// The date the program takes for today: the system's local date, read anew
// at each call. A date field's range ends today or a year from today, and a
// program stays open past midnight, so nothing keeps the date it read once.
//
// Tests put a clock of their own in its place, to run on a day they name
// (29 February, the last minute before midnight) whatever day it is.

#include <QDate>

#include <functional>

namespace velkor {

QDate Today();

// Where Today() reads the date from; an empty function gives the system's
// clock back.
void SetTodayClock(std::function<QDate()> clock);

} // namespace velkor
