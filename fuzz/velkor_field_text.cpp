// libFuzzer entry: a text given to a text field by any road, as UTF-16 (the
// clipboard can carry lone surrogates) after two bytes: where the text
// splits into a field's text and an input, and where in the field's text
// the input goes. What a field of either kind takes holds only Windows-1251
// characters, no control character but the tab and no soft hyphen, and
// line breaks only in a multi-line field; where no sentence is due it is the
// text composed; it is taken again unchanged; one
// replacement around where the input went makes the field's text the one
// with the input; and the text the field then gives is the one its data
// file keeps and reads back and its print carries.

#include "fuzz_support.h"

#include <field_text.h>
#include <print_values.h>
#include <stored_values.h>
#include <xml_data_file.h>

#include <common/cp1251.h>

#include <QString>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

bool isBreak(char32_t c)
{
    return c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029;
}

void require(bool holds)
{
    if (!holds)
        std::abort();
}

// Each character of `text` is one a field of `lines` holds.
void requireHeld(const QString& text, velkor::FieldLines lines)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = text.at(i).unicode();
        if (isBreak(c)) {
            require(lines == velkor::FieldLines::Multi);
            continue;
        }
        require(c == u'\t' || (c >= 0x20 && (c < 0x7F || c > 0x9F) && c != 0xAD));
        const QByteArray utf8 = text.mid(i, 1).toUtf8();
        require(common::utf8ToCp1251(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))).ok());
    }
}

// The text the edit gives for what it took: a multi-line editor turns each
// break into a line of its own, given back as CR LF.
QString fieldText(QString admitted, velkor::FieldLines lines)
{
    if (lines == velkor::FieldLines::Single)
        return admitted;
    admitted.replace(QChar(0x2028), u'\n');
    admitted.replace(QChar(0x2029), u'\n');
    return velkor::FromStoredLineBreaks(admitted);
}

// The field holds `before` as the rule took it; `input` goes in at `at`.
void checkInput(const QString& before, const QString& input, int at, velkor::FieldLines lines)
{
    const QString held = velkor::AdmitFieldText(before, lines).text;
    const qsizetype from = at % (held.size() + 1);
    const QString target = velkor::AdmitFieldText(held.left(from) + input + held.mid(from), lines).text;
    const velkor::TextReplacement replacement = velkor::ReplacementOf(held, from, from, target);
    require(replacement.from <= from && from <= replacement.from + replacement.length);
    require(QString(held).replace(replacement.from, replacement.length, replacement.text) == target);
}

void check(const QString& text, velkor::FieldLines lines)
{
    const velkor::AdmittedText admitted = velkor::AdmitFieldText(text, lines);
    requireHeld(admitted.text, lines);
    require(admitted.text.size() <= text.size());
    require(admitted.Changed() || admitted.text == text.normalized(QString::NormalizationForm_C));
    require(velkor::ChangesSentences(admitted).isEmpty() == !admitted.Changed());
    const velkor::AdmittedText again = velkor::AdmitFieldText(admitted.text, lines);
    require(!again.Changed() && again.text == admitted.text);

    const QString shown = fieldText(admitted.text, lines);
    velkor::PrintValues values;
    const std::string printed = values.Encode(shown);
    require(values.Ok() && QString::fromStdString(common::cp1251ToUtf8(printed)) == shown);

    velkor::XmlDataFile file;
    velkor::XmlDataFile::SetFieldText(file.FindOrAppendField(QStringLiteral("ZP21-1"), QStringLiteral("m_text1")),
                                      shown);
    const QString path = QString::fromStdString((fuzz::runFolder() / "field.xml").string());
    QString error;
    require(file.Save(path, error));
    velkor::XmlDataFile read;
    require(read.Load(path, error) == velkor::XmlDataFile::LoadResult::Loaded);
    const std::optional<QString> stored = read.FieldText(QStringLiteral("ZP21-1"), QStringLiteral("m_text1"));
    require(velkor::FromStoredLineBreaks(stored.value_or(QString())) == shown);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::quietConsole();
    // A field's text of a few lines; more says nothing new.
    if (size < 2 || size > 4096)
        return 0;
    std::u16string units((size - 2) / 2, u'\0');
    std::memcpy(units.data(), data + 2, units.size() * sizeof(char16_t));
    const QString text = QString::fromStdU16String(units);
    const qsizetype split = data[0] % (text.size() + 1);
    for (const velkor::FieldLines lines : {velkor::FieldLines::Single, velkor::FieldLines::Multi}) {
        check(text, lines);
        checkInput(text.left(split), text.mid(split), data[1], lines);
    }
    return 0;
}
