#include "field_text.h"

#include <common/cp1251_table.h>

#include <QChar>
#include <QStringList>

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace velkor {

namespace {

// Beyond this many characters left out, the sentence names these and says
// how many more.
constexpr std::size_t kNamedAtMost = 5;

bool isLineBreak(char32_t c)
{
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

constexpr char32_t kSoftHyphen = 0xAD;

// Characters of no text: controls, and the soft hyphen, which shows in no
// field and on no sheet, yet would ride along in the file and the barcode.
bool isNotText(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == kSoftHyphen;
}

bool holds(char32_t c)
{
    // A surrogate left unpaired (a clipboard can carry one) is no character,
    // and the code page has none.
    return c == u'\t' || (!isNotText(c) && common::unicodeToCp1251(c) >= 0);
}

// The character (code point) at `i` and the UTF-16 units it takes; a
// surrogate left unpaired is a character of its own.
std::pair<char32_t, qsizetype> characterAt(QStringView text, qsizetype i)
{
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(text[i], text[i + 1]), 2};
    return {text[i].unicode(), 1};
}

// Past this many marks after one letter the marks compose with nothing the
// code page has (the limit of Unicode's stream-safe text format).
constexpr int kMarksAtMost = 30;

// `text` composed, a starter and the marks after it at a time. A letter of
// the code page is a starter and its one mark, so each comes out as the
// whole text's NFC gives it, at a cost in proportion to the text: Qt's
// normalization of a whole text costs more the more it decomposes, and
// reorders a run of marks in time that grows with its square.
QString composed(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype start = 0; start < text.size();) {
        const auto [starter, starterUnits] = characterAt(text, start);
        qsizetype end = start + starterUnits;
        for (int marks = 0; end < text.size() && marks < kMarksAtMost; ++marks) {
            const auto [c, units] = characterAt(text, end);
            if (QChar::combiningClass(c) == 0)
                break;
            end += units;
        }
        const QStringView part = QStringView(text).sliced(start, end - start);
        if (part.size() == 1 && QChar::decompositionTag(starter) != QChar::Canonical)
            result.append(part);
        else
            result.append(part.toString().normalized(QString::NormalizationForm_C));
        start = end;
    }
    return result;
}

// A character as a sentence names it: in quotes where it shows, by its code
// where it would show as nothing or as a blank.
QString nameOf(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    const bool shows = QChar::isPrint(c) && category != QChar::Separator_Space && category != QChar::Mark_NonSpacing &&
                       category != QChar::Mark_Enclosing && category != QChar::Other_Format;
    if (shows)
        return QStringLiteral("«%1»").arg(QStringView(QChar::fromUcs4(c)));
    return QStringLiteral("U+%1").arg(QString::number(c, 16).toUpper().rightJustified(4, u'0'));
}

QString namesOf(const std::vector<char32_t>& characters)
{
    QStringList names;
    for (std::size_t i = 0; i < std::min(characters.size(), kNamedAtMost); ++i)
        names.append(nameOf(characters[i]));
    QString text = names.join(QStringLiteral(", "));
    if (characters.size() > kNamedAtMost)
        text += QStringLiteral(" и ещё %1").arg(characters.size() - kNamedAtMost);
    return text;
}

} // namespace

AdmittedText AdmitFieldText(const QString& given, FieldLines lines)
{
    const QString text = composed(given);
    AdmittedText admitted;
    admitted.text.reserve(text.size());
    std::unordered_set<char32_t> named;
    for (qsizetype i = 0; i < text.size();) {
        auto [c, units] = characterAt(text, i);
        if (isLineBreak(c)) {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                units = 2;
            if (lines == FieldLines::Multi) {
                admitted.text.append(QStringView(text).sliced(i, units));
            } else {
                admitted.text.append(u' ');
                ++admitted.breaksToBlanks;
            }
        } else if (holds(c)) {
            admitted.text.append(QStringView(text).sliced(i, units));
        } else if (named.insert(c).second) {
            admitted.refused.push_back(c);
        }
        i += units;
    }
    return admitted;
}

QStringList ChangesSentences(const AdmittedText& admitted)
{
    std::vector<char32_t> controls;
    std::vector<char32_t> outsideCodePage;
    for (const char32_t c : admitted.refused)
        (isNotText(c) ? controls : outsideCodePage).push_back(c);

    QStringList sentences;
    if (controls.size() == 1)
        sentences.append(QStringLiteral("Управляющий символ %1 не принят: это не знак текста.").arg(namesOf(controls)));
    else if (!controls.empty())
        sentences.append(
            QStringLiteral("Управляющие символы %1 не приняты: это не знаки текста.").arg(namesOf(controls)));
    if (outsideCodePage.size() == 1)
        sentences.append(QStringLiteral("Символ %1 не принят: его нет в кодовой странице Windows-1251, и на бланке он "
                                        "не напечатается.")
                             .arg(namesOf(outsideCodePage)));
    else if (!outsideCodePage.empty())
        sentences.append(QStringLiteral("Символы %1 не приняты: их нет в кодовой странице Windows-1251, и на бланке "
                                        "они не напечатаются.")
                             .arg(namesOf(outsideCodePage)));
    if (admitted.breaksToBlanks == 1)
        sentences.append(QStringLiteral("Перевод строки заменён пробелом: поле однострочное."));
    else if (admitted.breaksToBlanks > 1)
        sentences.append(
            QStringLiteral("Переводы строки (%1) заменены пробелами: поле однострочное.").arg(admitted.breaksToBlanks));
    return sentences;
}

TextReplacement ReplacementOf(const QString& now, qsizetype from, qsizetype to, const QString& target)
{
    qsizetype same = 0;
    while (same < now.size() && same < target.size() && now[same] == target[same])
        ++same;
    from = std::min(from, same);
    same = 0;
    while (same < now.size() - from && same < target.size() - from &&
           now[now.size() - 1 - same] == target[target.size() - 1 - same])
        ++same;
    to = std::max(to, now.size() - same);
    return {from, to - from, target.mid(from, target.size() - from - (now.size() - to))};
}

QString TooLongSentence(qsizetype length)
{
    return QStringLiteral("Текст не принят: в поле помещается не более %1 знаков, а с ним было бы %2.")
        .arg(kOneLineMaxLength)
        .arg(length);
}

} // namespace velkor
