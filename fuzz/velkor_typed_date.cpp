// What the operator types into a date field, as UTF-8: a text taken as a
// date is a date that exists and reads back the same from its stored form;
// every beginning of a text taken is at least the beginning of a date, so
// the field never refuses a keystroke on the way to a date it would take.

#include "stored_values.h"
#include "typed_date.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // A field holds one line; more than that says nothing new.
    if (size > 64)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const velkor::TypedDate typed = velkor::ReadTypedDate(text);
    if (typed.state == velkor::TypedDate::State::Invalid && typed.problem.isEmpty())
        std::abort();
    if (typed.state != velkor::TypedDate::State::Acceptable)
        return 0;
    if (!typed.date.isValid())
        std::abort();
    const velkor::TypedDate stored = velkor::ReadTypedDate(velkor::StoredDateText(typed.date));
    if (stored.state != velkor::TypedDate::State::Acceptable || stored.date != typed.date)
        std::abort();
    for (qsizetype length = 0; length < text.size(); ++length)
        if (velkor::ReadTypedDate(text.left(length)).state == velkor::TypedDate::State::Invalid)
            std::abort();
    return 0;
}
