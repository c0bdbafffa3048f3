#pragma once
// A date as the operator types it into a date field: day, month and year in
// turn, as digits with or without separators ("12031985", "12.03.1985",
// "1/3/1985") or with the month by its name, whole or begun ("12 марта
// 1985", "12 март 1985 г.", "12 мар 1985").
//
// Without a separator the day and the month take two digits, or one when no
// second could follow (a day from 4, a month from 2); the year takes four.
// The reading is strict: a text is never taken as some other date, and a
// text that cannot become a date stays so whatever is typed after it.
//
// A field takes the dates it can plausibly hold (a birth date is not in the
// future, no passport was issued in the year 212): a date outside the
// field's range is refused with the reason, as early as its year shows it.
// So is a text that two dates of the range fit: a day and a month run
// together as "2121985" (21.02 or 2.12).

#include <QDate>
#include <QString>

namespace velkor {

struct TypedDate {
    enum class State {
        Invalid,      // no further typing makes this a date
        Intermediate, // the beginning of a date
        Acceptable,   // a whole date that exists
    };
    State state = State::Intermediate;
    QDate date;      // when Acceptable
    QString problem; // when Invalid: why, in a sentence for the operator
};

// The dates a field takes, both ends included: the one rule of a date
// field, whether its date is typed, pasted, stepped, picked or restored.
struct DateRange {
    QDate first{100, 1, 1};
    QDate last{9999, 12, 31};

    // Why the field cannot hold `date`, in a sentence for the operator;
    // empty when it can.
    QString Refusal(const QDate& date) const;
};

TypedDate ReadTypedDate(const QString& text, const DateRange& range = {});

} // namespace velkor
