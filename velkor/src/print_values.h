#pragma once
// The (print field name, value) pairs a page hands to the printing library,
// in the engine's Windows-1251. The two lists stay parallel by index.
//
// The pages read the operator's text as QString; Encode turns it into
// Windows-1251 and remembers the first character that code page cannot hold,
// so the print can be refused with a clear message instead of printing a
// replacement character in its place.

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace velkor {

class PrintValues {
public:
    void RemoveAll();

    // Both texts are Windows-1251.
    void Add(std::string_view name, std::string value);

    // The operator's text in Windows-1251. A character that code page lacks
    // stands as '?', and the first such text is kept for Problem().
    std::string Encode(const QString& text);

    // Add(name, Encode(text)).
    void AddText(std::string_view name, const QString& text);

    // A yes/no question: its working text ("ДА " and the explanation, or
    // "НЕТ ") cut into whole words for the first cell of `cellWidth`
    // characters, the rest to `restName` (no rest cell when it is empty). The
    // explanation of a "нет" is not printed, so it is not encoded either: a
    // character it holds is no reason to refuse the print.
    void AddAnswer(std::string_view firstName, std::string_view restName, bool yes, const QString& explanation,
                   int cellWidth);

    const std::vector<std::string>& Names() const { return names_; }
    const std::vector<std::string>& Values() const { return values_; }
    std::size_t Count() const { return names_.size(); }

    // Empty while every text could be encoded; otherwise a sentence for the
    // operator naming the character and the text it stands in.
    const QString& Problem() const { return problem_; }
    bool Ok() const { return problem_.isEmpty(); }

private:
    std::vector<std::string> names_;
    std::vector<std::string> values_;
    QString problem_;
};

} // namespace velkor
