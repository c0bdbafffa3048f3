#pragma once
// An INI file held as its lines, each with its own line ending, so that an
// edit changes only the lines it must and the rest goes back byte for byte.
// Text is Windows-1251; names are matched without regard to letter case.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win_profile {

enum class LineKind {
    Blank,
    Comment, // first non-blank character ';'
    Section, // "[name]"; anything after ']' is ignored
    Entry,   // "name=value"
    Bare,    // a name without '=': listed as a key, but holds no value
};

struct ParsedLine {
    LineKind kind = LineKind::Blank;
    std::string_view name;  // trimmed
    std::string_view value; // trimmed, one pair of enclosing quotes removed
};

ParsedLine parseLine(std::string_view line);

class ProfileDocument {
public:
    explicit ProfileDocument(std::string_view bytes = {});

    std::string bytes() const;

    std::vector<std::string_view> sectionNames() const;
    // Keys of the first section of that name; empty when there is none.
    std::vector<std::string_view> keyNames(std::string_view section) const;
    // The value of the first matching key of the first matching section.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;

    // Replaces the key's value or adds the key, adding the section at the end
    // of the file when it is missing.
    void setValue(std::string_view section, std::string_view key, std::string_view value);
    void deleteKey(std::string_view section, std::string_view key);
    // Removes every section of that name, header to the next header.
    void deleteSection(std::string_view section);

private:
    struct Line {
        std::string text; // without its ending
        std::string ending;
    };
    struct Range {
        std::size_t header; // index of the "[name]" line
        std::size_t end;    // one past the section's last line
    };

    std::optional<Range> findSection(std::string_view name) const;
    std::optional<std::size_t> findKey(const Range& section, std::string_view key) const;
    void insertLine(std::size_t at, std::string text);

    std::vector<Line> lines_;
    std::string newline_; // the file's own line ending, for lines we add
};

} // namespace win_profile
