#include "stored_values.h"

#include "print_format.h"

namespace velkor {

namespace {

// The value of `count` ASCII digits at `pos`, or -1.
int digitsAt(const QString& text, qsizetype pos, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text.at(pos + i);
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

QString StoredDateText(const QDate& date)
{
    // The print text of a whole date is ASCII, so it serves the file as well.
    return QString::fromLatin1(FormatWholeDate(date));
}

std::optional<QDate> ParseStoredDate(const QString& text)
{
    if (text.size() != 10 || text.at(2) != u'.' || text.at(5) != u'.')
        return std::nullopt;
    const int day = digitsAt(text, 0, 2);
    const int month = digitsAt(text, 3, 2);
    const int year = digitsAt(text, 6, 4);
    if (day < 0 || month < 0 || year < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString StoredChoiceText(bool yes)
{
    return yes ? QStringLiteral("-1") : QStringLiteral("0");
}

bool ParseStoredChoice(const QString& text)
{
    qsizetype pos = 0;
    while (pos < text.size() && text.at(pos).isSpace())
        ++pos;
    if (pos >= text.size() || text.at(pos) != u'-')
        return false;
    ++pos;
    // The leading integer is -1 only when the digits read 1 (leading zeros
    // allowed, as a C reader of integers takes them) and stop there.
    while (pos < text.size() && text.at(pos) == u'0')
        ++pos;
    if (pos >= text.size() || text.at(pos) != u'1')
        return false;
    ++pos;
    return pos >= text.size() || text.at(pos) < u'0' || text.at(pos) > u'9';
}

QString ToStoredLineBreaks(const QString& text)
{
    QString stored = text;
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    stored.replace(u'\r', u'\n');
    return stored;
}

QString FromStoredLineBreaks(const QString& text)
{
    QString restored = ToStoredLineBreaks(text);
    restored.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return restored;
}

} // namespace velkor
