#pragma once
// How field values are written as the text of their elements in the XML data
// file, and read back. Texts here are QStrings; the file is UTF-8.

#include <QDate>
#include <QString>

#include <optional>

namespace velkor {

// A date as stored: "%d.%m.%Y" (05.03.2008); "" for a switched-off date.
QString StoredDateText(const QDate& date);

// Reads exactly the stored form "dd.mm.yyyy", never by the user's locale, so
// 05.03.2008 is always 5 March. "" and every other text give nullopt.
std::optional<QDate> ParseStoredDate(const QString& text);

// A yes/no choice as stored: "-1" for yes, "0" for no.
QString StoredChoiceText(bool yes);

// Yes when the text's leading integer (optional blanks, sign, digits) is -1.
bool ParseStoredChoice(const QString& text);

// Line breaks as the file keeps them: CR LF (and a lone CR) become LF, the
// form an XML reader gives back anyway.
QString ToStoredLineBreaks(const QString& text);

// Line breaks as the edits of a page hold them: every break, LF or one a
// file gives as CR LF or a lone CR by reference ("&#13;"), becomes CR LF.
QString FromStoredLineBreaks(const QString& text);

} // namespace velkor
