#include "profile_document.h"

#include <algorithm>

#include "common/cp1251_case.h"

namespace win_profile {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view unquote(std::string_view s)
{
    if (s.size() >= 2 && s.front() == s.back() && (s.front() == '"' || s.front() == '\''))
        return s.substr(1, s.size() - 2);
    return s;
}

bool holdsKey(LineKind kind) { return kind == LineKind::Entry || kind == LineKind::Bare; }

} // namespace

ParsedLine parseLine(std::string_view line)
{
    const std::string_view text = trim(line);
    if (text.empty())
        return {};
    if (text.front() == ';')
        return {LineKind::Comment, {}, {}};
    if (text.front() == '[') {
        const std::string_view inner = text.substr(1);
        return {LineKind::Section, trim(inner.substr(0, inner.find(']'))), {}};
    }
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return {LineKind::Bare, text, {}};
    return {LineKind::Entry, trim(text.substr(0, eq)), unquote(trim(text.substr(eq + 1)))};
}

ProfileDocument::ProfileDocument(std::string_view bytes)
{
    // A new file gets the Windows ending; an existing one keeps its own.
    const std::size_t firstBreak = bytes.find('\n');
    const bool bareLf = firstBreak != std::string_view::npos && (firstBreak == 0 || bytes[firstBreak - 1] != '\r');
    newline_ = bareLf ? "\n" : "\r\n";

    lines_.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        Line line;
        if (lf == std::string_view::npos) {
            line.text = bytes;
            bytes = {};
        } else {
            const std::size_t textEnd = (lf > 0 && bytes[lf - 1] == '\r') ? lf - 1 : lf;
            line.text = bytes.substr(0, textEnd);
            line.ending = bytes.substr(textEnd, lf + 1 - textEnd);
            bytes.remove_prefix(lf + 1);
        }
        lines_.push_back(std::move(line));
    }
}

std::string ProfileDocument::bytes() const
{
    std::string out;
    for (const Line& line : lines_)
        out += line.text + line.ending;
    return out;
}

std::vector<std::string_view> ProfileDocument::sectionNames() const
{
    std::vector<std::string_view> names;
    for (const Line& line : lines_)
        if (const ParsedLine p = parseLine(line.text); p.kind == LineKind::Section)
            names.push_back(p.name);
    return names;
}

std::vector<std::string_view> ProfileDocument::keyNames(std::string_view section) const
{
    std::vector<std::string_view> names;
    if (const auto range = findSection(section))
        for (std::size_t i = range->header + 1; i < range->end; ++i)
            if (const ParsedLine p = parseLine(lines_[i].text); holdsKey(p.kind))
                names.push_back(p.name);
    return names;
}

std::optional<std::string_view> ProfileDocument::value(std::string_view section, std::string_view key) const
{
    const auto range = findSection(section);
    if (!range)
        return std::nullopt;
    const auto at = findKey(*range, key);
    if (!at)
        return std::nullopt;
    const ParsedLine p = parseLine(lines_[*at].text);
    if (p.kind != LineKind::Entry)
        return std::nullopt;
    return p.value;
}

void ProfileDocument::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    section = trim(section);
    key = trim(key);
    const auto range = findSection(section);
    if (!range) {
        if (!lines_.empty() && parseLine(lines_.back().text).kind != LineKind::Blank)
            insertLine(lines_.size(), "");
        insertLine(lines_.size(), "[" + std::string(section) + "]");
        insertLine(lines_.size(), std::string(key) + "=" + std::string(value));
        return;
    }
    if (const auto at = findKey(*range, key)) {
        // The file's own spelling of the key stays.
        Line& line = lines_[*at];
        line.text = std::string(parseLine(line.text).name) + "=" + std::string(value);
        return;
    }
    // After the section's last key, so that blank lines and comments that lead
    // into the next section stay where they are.
    std::size_t at = range->header + 1;
    for (std::size_t i = range->header + 1; i < range->end; ++i)
        if (holdsKey(parseLine(lines_[i].text).kind))
            at = i + 1;
    insertLine(at, std::string(key) + "=" + std::string(value));
}

void ProfileDocument::deleteKey(std::string_view section, std::string_view key)
{
    const auto range = findSection(section);
    if (!range)
        return;
    // Every copy goes, or a later duplicate would surface in its place.
    for (std::size_t i = range->end; i-- > range->header + 1;) {
        const ParsedLine p = parseLine(lines_[i].text);
        if (holdsKey(p.kind) && common::cp1251EqualNoCase(p.name, trim(key)))
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void ProfileDocument::deleteSection(std::string_view section)
{
    while (const auto range = findSection(section))
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
}

std::optional<ProfileDocument::Range> ProfileDocument::findSection(std::string_view name) const
{
    name = trim(name);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const ParsedLine p = parseLine(lines_[i].text);
        if (p.kind != LineKind::Section || !common::cp1251EqualNoCase(p.name, name))
            continue;
        std::size_t end = i + 1;
        while (end < lines_.size() && parseLine(lines_[end].text).kind != LineKind::Section)
            ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> ProfileDocument::findKey(const Range& section, std::string_view key) const
{
    key = trim(key);
    for (std::size_t i = section.header + 1; i < section.end; ++i) {
        const ParsedLine p = parseLine(lines_[i].text);
        if (holdsKey(p.kind) && common::cp1251EqualNoCase(p.name, key))
            return i;
    }
    return std::nullopt;
}

void ProfileDocument::insertLine(std::size_t at, std::string text)
{
    // A last line without an ending gets one before anything follows it.
    if (at > 0 && lines_[at - 1].ending.empty())
        lines_[at - 1].ending = newline_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), newline_});
}

} // namespace win_profile
