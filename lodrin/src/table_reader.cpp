/*
 * Reads a text file character by character, gathers each line up to the line-end character and
 * splits it into fields. The constructor opens the file, ReadRow delivers one row per call, and
 * ReadAll repeats it. An overlong line sets `refused`, after which reading does not resume.
 */
#include "table_reader.h"

#include <baslo/baslo.h>
#include <common/regular_file.h>

#include "home_path.h"

CTableReader::CTableReader(const char* path, const char* separatorList, char end, bool each)
    : separators(separatorList ? separatorList : ""), lineEnd(end), eachSeparator(each)
{
    char system[BASLO_FIND_BUFFER];
    if (path && basloNormalizePath(PathFromHome(path).c_str(), system, sizeof(system)) >= 0)
        file = common::openRegularFileForReading(system);
}

CTableReader::~CTableReader()
{
    if (file)
        std::fclose(file);
}

TableRow CTableReader::Split(const std::string& line, const std::string& separatorList, bool each)
{
    TableRow row;
    size_t start = 0;
    if (!each)
        start = line.find_first_not_of(separatorList);
    // A separator at the end puts `start` at the line's size, so no field follows: "a||b|" gives
    // "a", "" and "b". A line of skipped separators alone arrives here with npos.
    while (start != std::string::npos && start < line.size()) {
        const size_t end = line.find_first_of(separatorList, start);
        if (end == std::string::npos) {
            row.push_back(line.substr(start));
            break;
        }
        row.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return row;
}

bool CTableReader::ReadRow(TableRow& row)
{
    if (!file || refused)
        return false;
    std::string line;
    int c = 0;
    // Tells an empty line, which is a row without fields, from the end of the file.
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        any = true;
        // fgetc gives the byte as an unsigned value, so the cast is needed to match a line end
        // above 0x7F.
        if (c == static_cast<unsigned char>(lineEnd))
            break;
        if (line.size() == kMaxLine) {
            refused = true;
            return false;
        }
        line.push_back(static_cast<char>(c));
    }
    if (!any)
        return false;
    row = Split(line, separators, eachSeparator);
    return true;
}

bool CTableReader::ReadAll(std::vector<TableRow>& rows)
{
    TableRow row;
    while (ReadRow(row))
        rows.push_back(row);
    return !refused;
}
