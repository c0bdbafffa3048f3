// How the content operations reach the records: open test, counts, parts
// of records read and written, each failure reported at the caller's line.

#include <cstring>

#include "report.h"
#include "zandor_pack.h"

namespace {

constexpr int kLargestRecord = 2048;

} // namespace

bool ZandorPack::RequireOpen(Where where)
{
    if (open)
        return true;
    hhReportFailureAt(where);
    return false;
}

int32_t ZandorPack::CountOf(int nn, Where where)
{
    if (!RequireOpen(where))
        return -1;
    const int count = records[nn].GetCount();
    if (count < 0)
        hhReportFailureAt(where);
    return count;
}

int32_t ZandorPack::AppendRecord(int nn, const void* record)
{
    const int h = records[nn].Append(record);
    if (h == 0)
        ZANDOR_FAIL();
    return h;
}

int ZandorPack::ReadBytes(int nn, int32_t h, int offset, int size, void* buffer, Where where)
{
    if (!buffer || !records[nn].ReadPart(buffer, h, size, offset)) {
        hhReportFailureAt(where);
        return 0;
    }
    return 1;
}

int ZandorPack::WriteBytes(int nn, int32_t h, int offset, int size, const void* bytes, Where where)
{
    uint8_t record[kLargestRecord];
    XRecFile& file = records[nn];
    if (!bytes || file.GetRecSize() > kLargestRecord || !file.Read(record, h)) {
        hhReportFailureAt(where);
        return 0;
    }
    std::memcpy(record + offset, bytes, static_cast<size_t>(size));
    Commit commit(*this);
    if (!file.Write(record, h)) {
        hhReportFailureAt(where);
        return 0;
    }
    return 1;
}

// A record to insert before must be one, so that a refused insert cannot
// leave a new record outside its chain.
int ZandorPack::CheckBefore(int nn, int32_t before, Where where)
{
    uint32_t word;
    return before == 0 || ReadBytes(nn, before, 0, sizeof word, &word, where);
}
