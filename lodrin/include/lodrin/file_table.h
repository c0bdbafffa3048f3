#pragma once
// A text table: the first row of a file names the columns, the further rows
// hold the values. Fields are split at the given separators (leading ones
// skipped); see the table reader.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <lodrin_export.h>

class LODRIN_EXPORT CFileTable {
public:
    CFileTable() = default;
    virtual ~CFileTable();

    // Reads the file (relative: from the home folder). When it holds at
    // least one row, the header, the rows and the column numbers of the
    // header's names (a repeated name keeps its last column) are taken from
    // it; a missing or empty file, or one with a line over 64 KiB, leaves
    // the table as it was. Always 1.
    int32_t Load(const char* path, const char* separators, char lineEnd);
    // Empties the header and the rows; the column numbers stay until the
    // next load. Always 1.
    int32_t Clear();

    const std::vector<std::string>& Header() const { return header; }
    const std::vector<std::vector<std::string>>& Rows() const { return rows; }
    // The column number (from 0) of a name, -1 when there is none.
    int32_t Column(const std::string& name) const;

private:
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::map<std::string, int32_t> columns;
};
