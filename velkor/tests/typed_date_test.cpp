// A typed date is read as the day, the month and the year in turn, whole or
// begun, and a text that cannot become a date is told apart from one that
// is not finished yet.

#include "typed_date.h"

#include <gtest/gtest.h>

namespace {

using velkor::ReadTypedDate;
using State = velkor::TypedDate::State;

TEST(VelkorTypedDate, WholeDatesInEveryTypedForm)
{
    const struct {
        const char* typed;
        QDate date;
    } cases[] = {
        {"12031985", {1985, 3, 12}},
        {"12.03.1985", {1985, 3, 12}},
        {"12 марта 1985", {1985, 3, 12}},
        {"12 МАРТА 1985 г.", {1985, 3, 12}},
        {"12 март 1985", {1985, 3, 12}},
        {"12 мар. 1985", {1985, 3, 12}},
        {"12марта1985г", {1985, 3, 12}},
        {"1.3.1985", {1985, 3, 1}},
        {"1/3/1985", {1985, 3, 1}},
        {"  5-11-2008 ", {2008, 11, 5}},
        // A day from 4 and a month from 2 have one digit when none follows.
        {"5112008", {2008, 11, 5}},
        {"0531985", {1985, 3, 5}},
        {"29022000", {2000, 2, 29}},
        {"31 дек 9999", {9999, 12, 31}},
        {"1 мая 0100", {100, 5, 1}},
        {"1 июн 2020", {2020, 6, 1}},
        {"4111990", {1990, 11, 4}},
        {"4.1.1990", {1990, 1, 4}},
    };
    for (const auto& c : cases) {
        const velkor::TypedDate typed = ReadTypedDate(QString::fromUtf8(c.typed));
        EXPECT_EQ(typed.state, State::Acceptable) << c.typed << ": " << typed.problem.toStdString();
        EXPECT_EQ(typed.date, c.date) << c.typed;
    }
}

TEST(VelkorTypedDate, TheBeginningOfADateWaitsForTheRest)
{
    for (const char* typed : {"", " ", "1", "0", "3", "31", "12.", "120", "1203", "12 0", "12 м", "12 ма",
                              "30 ию", "12 марта", "12 марта 19", "1203198", "12.03.85", "29 02 190"}) {
        const velkor::TypedDate read = ReadTypedDate(QString::fromUtf8(typed));
        EXPECT_EQ(read.state, State::Intermediate) << typed << ": " << read.problem.toStdString();
    }
}

// Each of these is refused at its last character, with a reason.
TEST(VelkorTypedDate, WhatCannotBecomeADateIsRefusedWithAReason)
{
    const struct {
        const char* typed;
        const char* reason;
    } cases[] = {
        {"3102", "Такой даты нет: 31 февраля."},
        {"31021985", "Такой даты нет: 31 февраля."},
        {"31 июн", "Такой даты нет: 31 июня."},
        {"29021985", "Такой даты нет: 29 февраля 1985 г."},
        {"32", "День пишут числом от 1 до 31."},
        {"00", "День пишут числом от 1 до 31."},
        {"0.", "День пишут числом от 1 до 31."},
        {"м", "День пишут числом от 1 до 31."},
        {"1213", "Месяц пишут числом от 1 до 12 или словом."},
        {"12 00", "Месяц пишут числом от 1 до 12 или словом."},
        {"12 ?", "Месяц пишут числом от 1 до 12 или словом."},
        {"12 мк", "Нет месяца, название которого начинается с «мк»."},
        {"12 ма 1985", "«ма» — начало названий разных месяцев: допишите название."},
        {"12 марта x", "Год пишут четырьмя цифрами."},
        {"12.03.85.", "Год пишут четырьмя цифрами."},
        {"120319851", "Год пишут четырьмя цифрами."},
        {"12.03.0099", "Год пишут числом от 100 до 9999."},
        // Two digits closed by a separator are one number: the day 41, not 4 January.
        {"41.", "День пишут числом от 1 до 31."},
        {"41.12.1990", "День пишут числом от 1 до 31."},
        {"93.1", "День пишут числом от 1 до 31."},
        {"12.03.1985 года", "После года можно написать только «г.»."},
        {"12.03.1985 г. ?", "После года можно написать только «г.»."},
    };
    for (const auto& c : cases) {
        const velkor::TypedDate typed = ReadTypedDate(QString::fromUtf8(c.typed));
        EXPECT_EQ(typed.state, State::Invalid) << c.typed;
        EXPECT_EQ(typed.problem.toStdString(), c.reason) << c.typed;
        EXPECT_FALSE(typed.date.isValid()) << c.typed;
    }
}

// Seven digits fit two dates when the day's second digit can begin the
// month: "2121985" is 21.02.1985 and 2.12.1985. Such a text is refused with
// both readings; one the field's range keeps to a single date is taken, and
// so is a text with the day and the month apart.
TEST(VelkorTypedDate, ADayAndAMonthRunTogetherThatReadTwoWaysAreRefused)
{
    const velkor::DateRange any;
    const velkor::DateRange spring{QDate(1985, 1, 1), QDate(1985, 11, 30)};
    const struct {
        const char* typed;
        const velkor::DateRange& range;
        QDate taken;        // null: refused
        const char* reason; // when refused
    } cases[] = {
        {"2121985", any, {}, "Можно прочитать и как 21.02.1985, и как 02.12.1985: отделите день от месяца точкой."},
        {"1121985", any, {}, "Можно прочитать и как 11.02.1985, и как 01.12.1985: отделите день от месяца точкой."},
        {"1022000", any, {}, "Можно прочитать и как 10.02.2000, и как 01.02.2000: отделите день от месяца точкой."},
        {"3091985", any, {}, "Можно прочитать и как 30.09.1985, и как 03.09.1985: отделите день от месяца точкой."},
        {"212.1985", any, {}, "Можно прочитать и как 21.02.1985, и как 02.12.1985: отделите день от месяца точкой."},
        {"2121985 г.", any, {}, "Можно прочитать и как 21.02.1985, и как 02.12.1985: отделите день от месяца точкой."},
        {"3121985", any, {}, "Такой даты нет: 31 февраля."},
        {"2121985", spring, {1985, 2, 21}, ""},
        {"21.2.1985", any, {1985, 2, 21}, ""},
        {"2.12.1985", any, {1985, 12, 2}, ""},
        {"2921996", any, {1996, 2, 29}, ""},
        {"4121985", any, {1985, 12, 4}, ""},
    };
    for (const auto& c : cases) {
        const velkor::TypedDate typed = ReadTypedDate(QString::fromUtf8(c.typed), c.range);
        EXPECT_EQ(typed.state, c.taken.isNull() ? State::Invalid : State::Acceptable) << c.typed;
        EXPECT_EQ(typed.date, c.taken) << c.typed;
        EXPECT_EQ(typed.problem.toStdString(), c.reason) << c.typed;
    }
    // Not while the year is still being typed.
    for (const char* begun : {"212", "2121", "212198"})
        EXPECT_EQ(ReadTypedDate(QString::fromUtf8(begun)).state, State::Intermediate) << begun;
}

// A date with blanks fills at most 40 characters; a longer text, such as one
// pasted with more after the date, is no date however it begins.
TEST(VelkorTypedDate, ATextLongerThanAnyDateIsRefused)
{
    const QString date = QStringLiteral("12.03.1985");
    EXPECT_EQ(ReadTypedDate(date.leftJustified(40)).state, State::Acceptable);
    const velkor::TypedDate longer = ReadTypedDate(date.leftJustified(40) + QStringLiteral("г."));
    EXPECT_EQ(longer.state, State::Invalid);
    EXPECT_EQ(longer.problem, QStringLiteral("Дата не бывает длиннее 40 знаков."));
}

// A field's range refuses a year as soon as its first digits leave it, and a
// date past its ends once it is whole.
TEST(VelkorTypedDate, AFieldsRangeBoundsItsDates)
{
    const velkor::DateRange births{QDate(1900, 1, 1), QDate(2026, 12, 15)};
    const struct {
        const char* typed;
        State state;
        const char* reason;
    } cases[] = {
        {"18.12.1", State::Intermediate, ""},
        {"18.12.20", State::Intermediate, ""},
        {"18.12.0", State::Invalid, "Год пишут числом от 1900 до 2026."},
        {"18 декабря 0212", State::Invalid, "Год пишут числом от 1900 до 2026."},
        {"18.12.203", State::Invalid, "Год пишут числом от 1900 до 2026."},
        {"18.12.1899", State::Invalid, "Год пишут числом от 1900 до 2026."},
        {"15.12.2026", State::Acceptable, ""},
        {"16.12.2026", State::Invalid, "Дата не может быть позже 15.12.2026."},
        {"01.01.1900", State::Acceptable, ""},
    };
    for (const auto& c : cases) {
        const velkor::TypedDate typed = ReadTypedDate(QString::fromUtf8(c.typed), births);
        EXPECT_EQ(typed.state, c.state) << c.typed << ": " << typed.problem.toStdString();
        EXPECT_EQ(typed.problem.toStdString(), c.reason) << c.typed;
    }
}

} // namespace
