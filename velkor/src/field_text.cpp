#include "field_text.h"

#include <common/cp1251.h>

#include <QChar>
#include <QStringList>

#include <algorithm>

namespace velkor {

namespace {

// Beyond this many characters left out, the sentence names these and says
// how many more.
constexpr std::size_t kNamedAtMost = 5;

bool isLineBreak(char32_t c)
{
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool inCodePage(char32_t c)
{
    if (c < 0x80)
        return true;
    // A surrogate left unpaired (a clipboard can carry one) converts to some
    // replacement character, which the code page may hold; it is none itself.
    if (QChar::isSurrogate(c))
        return false;
    // Not QString::fromUcs4, which reads U+FEFF as a byte order mark and
    // leaves nothing, which any code page holds.
    const QByteArray utf8 = QStringView(QChar::fromUcs4(c)).toUtf8();
    return common::utf8ToCp1251(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))).ok();
}

bool holds(char32_t c)
{
    return c == u'\t' || (!isControl(c) && inCodePage(c));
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

AdmittedText AdmitFieldText(const QString& text, FieldLines lines, int* cursor)
{
    AdmittedText admitted;
    admitted.text.reserve(text.size());
    int leftOutBeforeCursor = 0;
    // Only the units before the cursor move it, even of a pair it stands in.
    const auto leaveOut = [&](qsizetype at, qsizetype units) {
        if (cursor && at < *cursor)
            leftOutBeforeCursor += static_cast<int>(std::min<qsizetype>(units, *cursor - at));
    };
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        qsizetype units = pair ? 2 : 1;
        const char32_t c = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        if (isLineBreak(c)) {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                units = 2;
            if (lines == FieldLines::Multi) {
                admitted.text.append(text.mid(i, units));
            } else {
                admitted.text.append(u' ');
                ++admitted.breaksToBlanks;
                leaveOut(i + 1, units - 1);
            }
        } else if (holds(c)) {
            admitted.text.append(text.mid(i, units));
        } else {
            leaveOut(i, units);
            if (std::find(admitted.refused.begin(), admitted.refused.end(), c) == admitted.refused.end())
                admitted.refused.push_back(c);
        }
        i += units;
    }
    if (cursor)
        *cursor -= leftOutBeforeCursor;
    return admitted;
}

QString ChangesSentence(const AdmittedText& admitted)
{
    std::vector<char32_t> controls;
    std::vector<char32_t> outsideCodePage;
    for (const char32_t c : admitted.refused)
        (isControl(c) ? controls : outsideCodePage).push_back(c);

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
    return sentences.join(u' ');
}

QString TooLongSentence(qsizetype length)
{
    return QStringLiteral("Текст не принят: в поле помещается не более %1 знаков, а с ним было бы %2.")
        .arg(kOneLineMaxLength)
        .arg(length);
}

} // namespace velkor
