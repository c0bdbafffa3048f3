#include "common/cp1251.h"

#include "common/cp1251_table.h"
#include "common/utf8.h"

namespace common {

namespace {

void noteFirstIssue(Cp1251Text& out, TextIssue issue, std::size_t offset, std::size_t charIndex, char32_t cp)
{
    if (!out.ok())
        return;
    out.issue = issue;
    out.issueOffset = offset;
    out.issueCharIndex = charIndex;
    out.issueCodePoint = cp;
}

} // namespace

Cp1251Text utf8ToCp1251(std::string_view utf8, char replacement)
{
    Cp1251Text out;
    out.bytes.reserve(utf8.size());
    std::size_t charIndex = 0;
    for (std::size_t pos = 0; pos < utf8.size(); ++charIndex) {
        const Utf8Step step = decodeUtf8At(utf8.data(), utf8.size(), pos);
        if (!step.valid) {
            noteFirstIssue(out, TextIssue::InvalidUtf8, pos, charIndex, 0);
            out.bytes.push_back(replacement);
        } else if (const int byte = unicodeToCp1251(step.codePoint); byte < 0) {
            noteFirstIssue(out, TextIssue::NoCp1251Form, pos, charIndex, step.codePoint);
            out.bytes.push_back(replacement);
        } else {
            out.bytes.push_back(static_cast<char>(byte));
        }
        pos += step.length;
    }
    return out;
}

std::string cp1251ToUtf8(std::string_view cp1251)
{
    std::string out;
    out.reserve(cp1251.size() * 2);
    char buffer[4];
    for (const char c : cp1251) {
        const std::size_t n = encodeUtf8(cp1251ToUnicode(static_cast<unsigned char>(c)), buffer);
        out.append(buffer, n);
    }
    return out;
}

} // namespace common
