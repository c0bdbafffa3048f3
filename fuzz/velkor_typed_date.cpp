// What the operator types into a date field, as UTF-8, read for a field that
// takes any date and for one that takes the dates of a birth: a text taken
// as a date is a date of the field's range that exists and reads back the
// same from its stored form; a text not refused has no refused beginning, so
// the field never refuses a keystroke on the way to a date it would take,
// and a text refused stays refused whatever is typed after it.

#include "stored_values.h"
#include "typed_date.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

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
    return 0;
}
