// libFuzzer entry: the bytes are a text table. It is loaded with the
// separators of the library's own tables; no field may hold a separator or
// the line end, every header name must find its last column, and no more
// rows may come than the file has lines.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <lodrin/file_table.h>

#include "fuzz_support.h"

namespace {

constexpr const char* kSeparators = "\t\n\r ";

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckFields(const std::vector<std::string>& fields)
{
    for (const std::string& field : fields)
        Check(field.find_first_of(kSeparators) == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::writeInput(data, size, ".tbl");
    size_t lines = 1;
    for (size_t i = 0; i < size; ++i)
        lines += data[i] == '\n';

    CFileTable table;
    Check(table.Load(path.c_str(), kSeparators, '\n') == 1);
    const auto& header = table.Header();
    CheckFields(header);
    Check(table.Rows().size() + 1 <= lines);
    for (const auto& row : table.Rows())
        CheckFields(row);
    for (size_t i = 0; i < header.size(); ++i) {
        const int32_t column = table.Column(header[i]);
        Check(column >= static_cast<int32_t>(i) && column < static_cast<int32_t>(header.size()));
        Check(header[static_cast<size_t>(column)] == header[i]);
    }
    return 0;
}
