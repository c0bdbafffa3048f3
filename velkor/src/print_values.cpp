#include "print_values.h"

#include "print_format.h"

#include <common/cp1251.h>

namespace velkor {

void PrintValues::RemoveAll()
{
    names_.clear();
    values_.clear();
    problem_.clear();
}

void PrintValues::Add(std::string_view name, std::string value)
{
    names_.emplace_back(name);
    values_.push_back(std::move(value));
}

std::string PrintValues::Encode(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    common::Cp1251Text converted = common::utf8ToCp1251(std::string_view(utf8.constData(), utf8.size()));
    if (!converted.ok() && problem_.isEmpty()) {
        // QString always gives valid UTF-8, so the issue is a missing character.
        const QString character = QString::fromUcs4(&converted.issueCodePoint, 1);
        problem_ = QStringLiteral("Символ «%1» в тексте «%2» нельзя напечатать: "
                                  "его нет в кодовой странице Windows-1251. Исправьте текст и повторите печать.")
                       .arg(character, text);
    }
    return std::move(converted.bytes);
}

void PrintValues::AddText(std::string_view name, const QString& text)
{
    Add(name, Encode(text));
}

void PrintValues::AddAnswer(std::string_view firstName, std::string_view restName, bool yes,
                            const QString& explanation, int cellWidth)
{
    std::string answer = YesNoAnswer(yes, yes ? Encode(explanation) : std::string());
    std::string firstCell;
    TakeLeadingWords(answer, firstCell, cellWidth);
    Add(firstName, std::move(firstCell));
    if (!restName.empty())
        Add(restName, std::move(answer));
}

} // namespace velkor
