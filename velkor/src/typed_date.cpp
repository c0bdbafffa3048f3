#include "typed_date.h"

#include "print_format.h"

#include <common/cp1251.h>

#include <algorithm>
#include <array>
#include <vector>

namespace velkor {

namespace {

using State = TypedDate::State;

// Months by the name that stands alone ("март"); the genitive ("марта")
// comes from the print's table.
constexpr std::array<const char*, 12> kMonthsNominative = {
    "январь", "февраль", "март",     "апрель",  "май",    "июнь",
    "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь",
};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isSeparator(QChar c)
{
    return c == u' ' || c == u'.' || c == u',' || c == u'/' || c == u'-';
}

QString genitive(int month)
{
    return QString::fromStdString(common::cp1251ToUtf8(GetMonthGenitive(month)));
}

// Whether some year has this day in this month (2000 was a leap year).
bool dayFits(int day, int month)
{
    return day <= QDate(2000, month, 1).daysInMonth();
}

// The months whose names, standing alone or in the genitive, begin with `word`.
std::vector<int> monthsBeginningWith(const QString& word)
{
    const QString lower = word.toLower();
    std::vector<int> months;
    for (int month = 1; month <= 12; ++month) {
        if (QString::fromUtf8(kMonthsNominative[static_cast<std::size_t>(month - 1)]).startsWith(lower) ||
            genitive(month).startsWith(lower))
            months.push_back(month);
    }
    return months;
}

TypedDate invalid(const QString& problem)
{
    return {State::Invalid, {}, problem};
}

TypedDate unfinished()
{
    return {};
}

class Reader {
public:
    explicit Reader(const QString& text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    bool AtDigit() const { return !AtEnd() && isDigit(text_.at(pos_)); }
    bool AtLetter() const { return !AtEnd() && text_.at(pos_).isLetter(); }

    void SkipSpaces()
    {
        while (!AtEnd() && text_.at(pos_) == u' ')
            ++pos_;
    }

    bool AtSeparator() const { return !AtEnd() && isSeparator(text_.at(pos_)); }
    qsizetype Pos() const { return pos_; }

    void SkipSeparators()
    {
        while (!AtEnd() && isSeparator(text_.at(pos_)))
            ++pos_;
    }

    // Up to `most` digits; a first digit above `alone` is a number by itself.
    QString Number(int most, QChar alone)
    {
        const qsizetype begin = pos_;
        while (AtDigit() && pos_ - begin < most) {
            ++pos_;
            if (pos_ - begin == 1 && text_.at(begin) > alone)
                break;
        }
        return text_.mid(begin, pos_ - begin);
    }

    QString Letters()
    {
        const qsizetype begin = pos_;
        while (AtLetter())
            ++pos_;
        return text_.mid(begin, pos_ - begin);
    }

private:
    const QString& text_;
    qsizetype pos_ = 0;
};

// A day or a month of one or two digits is whole when it has all its digits,
// when its first digit allows no second, or when anything but the end of
// the text follows it.
bool wholeNumber(const Reader& in, const QString& digits, int most, QChar alone)
{
    return digits.size() == most || digits.at(0) > alone || !in.AtEnd();
}

// Whether some year of `range` begins with `digits` (fewer than four).
bool yearCanFollow(const QString& digits, const DateRange& range)
{
    int span = 1;
    for (qsizetype i = digits.size(); i < 4; ++i)
        span *= 10;
    const int lowest = digits.toInt() * span;
    return lowest <= range.last.year() && lowest + span - 1 >= range.first.year();
}

QString dayMonthYear(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// Longer than any date written out in words, with room for spaces; a text
// past it is no date, however it begins.
constexpr qsizetype kLongestText = 40;

// The other reading of a two-digit day run together with a one-digit month:
// the day's first digit alone, its second beginning the month ("21" "2" is
// also "2" "12"). Null when that is no date.
QDate otherReading(const QString& dayDigits, int month, int year)
{
    const int otherMonth = (dayDigits.at(1).unicode() - u'0') * 10 + month;
    if (otherMonth < 1 || otherMonth > 12)
        return {};
    return QDate(year, otherMonth, dayDigits.at(0).unicode() - u'0');
}

} // namespace

QString DateRange::Refusal(const QDate& date) const
{
    if (!date.isValid())
        return QStringLiteral("Такой даты нет.");
    if (date > last)
        return QStringLiteral("Дата не может быть позже %1.").arg(dayMonthYear(last));
    if (date < first)
        return QStringLiteral("Дата не может быть раньше %1.").arg(dayMonthYear(first));
    return {};
}

TypedDate ReadTypedDate(const QString& text, const DateRange& range)
{
    const QString dayProblem = QStringLiteral("День пишут числом от 1 до 31.");
    const QString monthProblem = QStringLiteral("Месяц пишут числом от 1 до 12 или словом.");
    const QString yearProblem = QStringLiteral("Год пишут четырьмя цифрами.");
    const QString yearRangeProblem =
        QStringLiteral("Год пишут числом от %1 до %2.").arg(range.first.year()).arg(range.last.year());

    if (text.size() > kLongestText)
        return invalid(QStringLiteral("Дата не бывает длиннее %1 знаков.").arg(kLongestText));
    Reader in(text);
    in.SkipSpaces();
    if (in.AtEnd())
        return unfinished();

    const QString dayDigits = in.Number(2, u'3');
    if (dayDigits.isEmpty())
        return invalid(dayProblem);
    const int day = dayDigits.toInt();
    if (!wholeNumber(in, dayDigits, 2, u'3'))
        return unfinished();
    if (day < 1 || day > 31)
        return invalid(dayProblem);
    const qsizetype afterDay = in.Pos();
    in.SkipSeparators();
    if (in.AtEnd())
        return unfinished();

    int month = 0;
    // A day and a month of digits with no separator between them.
    bool runTogether = false;
    QString monthDigits;
    if (in.AtDigit()) {
        runTogether = in.Pos() == afterDay;
        monthDigits = in.Number(2, u'1');
        if (!wholeNumber(in, monthDigits, 2, u'1'))
            return unfinished();
        // "41." is the day 41 typed with its separator, not 4 January: two
        // digits run together and closed by a separator are one number.
        if (runTogether && dayDigits.size() == 1 && monthDigits.size() == 1 && in.AtSeparator())
            return invalid(dayProblem);
        month = monthDigits.toInt();
        if (month < 1 || month > 12)
            return invalid(monthProblem);
    } else if (in.AtLetter()) {
        const QString word = in.Letters();
        std::vector<int> months = monthsBeginningWith(word);
        if (months.empty())
            return invalid(QStringLiteral("Нет месяца, название которого начинается с «%1».").arg(word));
        const auto tooShort = [day](int m) { return !dayFits(day, m); };
        if (std::all_of(months.begin(), months.end(), tooShort))
            return invalid(QStringLiteral("Такой даты нет: %1 %2.").arg(day).arg(genitive(months.front())));
        std::erase_if(months, tooShort);
        if (in.AtEnd())
            return unfinished();
        if (months.size() > 1)
            return invalid(QStringLiteral("«%1» — начало названий разных месяцев: допишите название.").arg(word));
        month = months.front();
    } else {
        return invalid(monthProblem);
    }
    if (!dayFits(day, month))
        return invalid(QStringLiteral("Такой даты нет: %1 %2.").arg(day).arg(genitive(month)));
    in.SkipSeparators();
    if (in.AtEnd())
        return unfinished();

    const QString yearDigits = in.Number(4, u'9');
    if (yearDigits.size() < 4) {
        if (yearDigits.isEmpty() || !in.AtEnd())
            return invalid(yearProblem);
        return yearCanFollow(yearDigits, range) ? unfinished() : invalid(yearRangeProblem);
    }
    const int year = yearDigits.toInt();
    if (year < range.first.year() || year > range.last.year())
        return invalid(yearRangeProblem);
    const QDate date(year, month, day);
    if (!date.isValid())
        return invalid(QStringLiteral("Такой даты нет: %1 %2 %3 г.").arg(day).arg(genitive(month)).arg(year));
    if (const QString refusal = range.Refusal(date); !refusal.isEmpty())
        return invalid(refusal);
    if (runTogether && dayDigits.size() == 2 && monthDigits.size() == 1) {
        const QDate other = otherReading(dayDigits, month, year);
        if (other.isValid() && range.Refusal(other).isEmpty())
            return invalid(QStringLiteral("Можно прочитать и как %1, и как %2: отделите день от месяца точкой.")
                               .arg(dayMonthYear(date), dayMonthYear(other)));
    }

    // After the year only the abbreviation the field itself shows: "г.".
    in.SkipSeparators();
    if (in.AtLetter() && in.Letters().toLower() != QStringLiteral("г"))
        return invalid(QStringLiteral("После года можно написать только «г.»."));
    in.SkipSeparators();
    if (!in.AtEnd())
        return invalid(in.AtDigit() ? yearProblem : QStringLiteral("После года можно написать только «г.»."));
    return {State::Acceptable, date, {}};
}

} // namespace velkor
