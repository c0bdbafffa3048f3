// libFuzzer entry: the bytes are a dBASE table. It is opened and walked both
// ways (by record number and by reading on), every field of every record is
// read and found by its name, and then written to: a field set, a record
// marked deleted and one appended, after which the table opens again with
// one record more.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "dbf_table.h"
#include "fuzz_support.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Enough records to reach the end of any small file and the cut record
// after it, without walking four billion empty ones.
constexpr int64_t kWalkLimit = 128;

void ReadFields(const CDbfTable& table)
{
    std::vector<char> text(256);
    for (int k = 1; k <= table.FieldCount(); ++k) {
        const int length = table.FieldLength(k);
        Check(length >= 0 && length <= 255 && table.FieldOffset(k) >= 1);
        Check(table.FieldOffset(k) + length <= table.RecordLength());
        if (table.GetField(k, text.data(), static_cast<int>(text.size())) == 0)
            Check(std::strlen(text.data()) <= static_cast<size_t>(length));
        // One byte short of the field and its NUL is refused.
        Check(table.GetField(k, text.data(), length) == -1 && text[0] == '\0');
    }
}

// Every field is found by its own name, or by an earlier one of equal name.
void FindFields(const CDbfTable& table)
{
    for (int k = 1; k <= table.FieldCount(); ++k) {
        char name[12] = {};
        std::memcpy(name, table.FieldEntry(k)->name, 11);
        const int found = table.FieldIndex(name);
        Check(found >= 1 && found <= k);
    }
    Check(table.FieldEntry(0) == nullptr && table.FieldEntry(table.FieldCount() + 1) == nullptr);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::writeInput(data, size, ".dbf");
    CDbfTable table;
    if (table.Open(path.c_str()) != 0) {
        Check(table.FieldCount() == -1 && table.RecordCount() == -1);
        return 0;
    }
    Check(table.HeaderLength() >= CDbfTable::kMinHeaderLength);
    FindFields(table);
    const int64_t count = table.RecordCount();
    const int64_t walk = std::min(count, kWalkLimit);
    for (int64_t n = 1; n <= walk; ++n) {
        Check(table.GoTo(n) == 0 && table.CurrentRecord() == n);
        ReadFields(table);
    }
    Check(table.GoTo(0) == -1 && (count == UINT32_MAX || table.GoTo(count + 1) == -1));
    for (int64_t n = 0; n < walk && table.ReadNext(n == 0 ? 1 : 0) == 0; ++n)
        ReadFields(table);

    if (count >= 1 && table.GoTo(1) == 0 && table.FieldCount() >= 1) {
        Check(table.SetField(1, "fuzz", 0) == 0);
        Check(table.Delete() == 0 && table.IsDeleted() == 1);
        Check(table.Undelete() == 0 && table.IsDeleted() == 0);
    }
    if (count < UINT32_MAX) {
        Check(table.AppendRecord() == 0 && table.RecordCount() == count + 1 && table.IsDeleted() == 0);
        // A file cut inside its header may read other descriptors once the
        // append has filled the gap.
        const bool wholeHeader = size >= static_cast<size_t>(table.HeaderLength());
        Check(table.Close() == 0);
        if (wholeHeader)
            Check(table.Open(path.c_str()) == 0 && table.RecordCount() == count + 1);
    }
    return 0;
}
