#pragma once
// Rows of a text file: lines up to a line-end character, split into fields
// at separator characters. Two separators in a row make an empty field, a
// separator at the end of a line makes none, and unless every separator
// counts, separators at the start of a line are skipped (so an empty line,
// or one of separators only, is a row without fields).

#include <cstdio>
#include <string>
#include <vector>

using TableRow = std::vector<std::string>;

class CTableReader {
public:
    // A line longer than this stops the reading, as a file that is no table.
    static constexpr size_t kMaxLine = 64 * 1024;

    // Opens `path` (relative: from the home folder).
    CTableReader(const char* path, const char* separators, char lineEnd, bool eachSeparator);
    virtual ~CTableReader();
    CTableReader(const CTableReader&) = delete;
    CTableReader& operator=(const CTableReader&) = delete;

    // The next line's fields into `row`: false at the end of the file (the
    // row is then left as it was) or at a line that is too long.
    bool ReadRow(TableRow& row);
    // Appends every remaining row: false when a line was too long.
    bool ReadAll(std::vector<TableRow>& rows);

    bool IsOpen() const { return file != nullptr; }
    // True once a line was refused for its length.
    bool Refused() const { return refused; }

    // The fields of one line.
    static TableRow Split(const std::string& line, const std::string& separators, bool eachSeparator);

private:
    std::FILE* file = nullptr;
    std::string separators;
    char lineEnd;
    bool eachSeparator;
    bool refused = false;
};
