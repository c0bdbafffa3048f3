// What the operator types into a date field, as UTF-8, read for a field that
// takes any date and for one that takes the dates of a birth: a text taken
// as a date is a date of the field's range that exists and reads back the
// same from its stored form; a text not refused has no refused beginning, so
// the field never refuses a keystroke on the way to a date it would take,
// and a text refused stays refused whatever is typed after it. Digits alone
// are taken only when they fit one date of the range: every way of cutting
// them into a day and a month of one or two digits and a year of four is
// tried.

#include "stored_values.h"
#include "typed_date.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The dates of `range` that `digits` fit, cut into day, month and year.
int datesFitting(const QString& digits, const velkor::DateRange& range)
{
    int fitting = 0;
    for (int dayLength = 1; dayLength <= 2; ++dayLength) {
        const qsizetype monthLength = digits.size() - 4 - dayLength;
        if (monthLength < 1 || monthLength > 2)
            continue;
        const QDate date(digits.right(4).toInt(), digits.mid(dayLength, monthLength).toInt(),
                         digits.left(dayLength).toInt());
        if (date.isValid() && range.Refusal(date).isEmpty())
            ++fitting;
    }
    return fitting;
}

bool onlyDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void check(const QString& text, const velkor::DateRange& range)
{
    const velkor::TypedDate typed = velkor::ReadTypedDate(text, range);
    if (typed.state == velkor::TypedDate::State::Invalid) {
        if (typed.problem.isEmpty())
            std::abort();
        return;
    }
    for (qsizetype length = 0; length < text.size(); ++length)
        if (velkor::ReadTypedDate(text.left(length), range).state == velkor::TypedDate::State::Invalid)
            std::abort();
    if (typed.state != velkor::TypedDate::State::Acceptable)
        return;
    if (!typed.date.isValid() || typed.date < range.first || typed.date > range.last)
        std::abort();
    if (const QString digits = text.trimmed(); onlyDigits(digits) && datesFitting(digits, range) != 1)
        std::abort();
    const velkor::TypedDate stored = velkor::ReadTypedDate(velkor::StoredDateText(typed.date), range);
    if (stored.state != velkor::TypedDate::State::Acceptable || stored.date != typed.date)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // A field holds one line; more than that says nothing new.
    if (size > 64)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    check(text, {});
    check(text, {QDate(1900, 1, 1), QDate(2026, 12, 15)});
    // A birth date field on 29 February.
    check(text, {QDate(1900, 1, 1), QDate(2028, 2, 29)});
    return 0;
}
