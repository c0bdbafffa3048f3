/*
 * Loads a text table through CTableReader, keeps its first row as the header and the rest as data,
 * and finds columns by name.
 */
#include "lodrin/file_table.h"

#include "table_reader.h"

CFileTable::~CFileTable() = default;

int32_t CFileTable::Load(const char* path, const char* separators, char lineEnd)
{
    CTableReader reader(path, separators, lineEnd, false);
    std::vector<TableRow> read;
    if (!reader.ReadAll(read) || read.empty())
        return 1;
    header = std::move(read.front());
    rows.assign(std::make_move_iterator(read.begin() + 1), std::make_move_iterator(read.end()));
    // The index counts from 0, and a name that occurs twice in the header keeps its last position.
    for (size_t i = 0; i < header.size(); ++i)
        columns[header[i]] = static_cast<int32_t>(i);
    return 1;
}

int32_t CFileTable::Clear()
{
    header.clear();
    rows.clear();
    return 1;
}

int32_t CFileTable::Column(const std::string& name) const
{
    const auto found = columns.find(name);
    return found == columns.end() ? -1 : found->second;
}
