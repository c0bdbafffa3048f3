#pragma once
// The day the program's tests run on, whatever day it is: the program reads
// today through velkor::Today(), which the tests' environment points here
// (qt_environment.cpp). A test names another day, 29 February or the last
// day of a year, and moves the clock on past midnight.

#include <QDate>

namespace velkor_test {

// An ordinary day, far from a year's end and from February.
inline QDate& TestDay()
{
    static QDate day(2027, 6, 17);
    return day;
}

// Today is `day` for the life of the object.
class TodayIs {
public:
    explicit TodayIs(const QDate& day) : before_(TestDay()) { TestDay() = day; }
    ~TodayIs() { TestDay() = before_; }
    TodayIs(const TodayIs&) = delete;
    TodayIs& operator=(const TodayIs&) = delete;

    // Midnight passes: today becomes the next day.
    void NextDay() { TestDay() = TestDay().addDays(1); }

private:
    QDate before_;
};

} // namespace velkor_test
