#pragma once
// A file of fixed-size records, numbered from 1: a 16-byte header (magic
// "XRF\0", the check number 12345, the record size, the header size), then
// the records back to back. The count is not stored but follows from the
// file's length. Records are only ever appended, never removed or moved.
//
// Reads go through a window of consecutive records centred on the one asked
// for, so that walking a chain costs one file read per window; writes go
// straight to the file and through the window.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <hh/xfile.h>
#include <hh/xpool.h>

#include "write_guard.h"

namespace zandor {

#pragma pack(push, 1)
struct tagXRecFileHeader {
    char magic[4];       // "XRF\0"
    uint32_t check;      // 12345
    uint32_t recSize;
    uint32_t hdrSize;    // 16 in the files we create
};
#pragma pack(pop)
static_assert(sizeof(tagXRecFileHeader) == 16);

// The header of a record file this library makes.
tagXRecFileHeader NewRecordFileHeader(int recSize);

// What is wrong with a record file of `length` bytes (at least 16) whose
// header is `header`, read with records of `recSize` bytes: a bad header,
// another record size, or a partial last record. nullptr when nothing is.
const char* RecordFileDefect(const tagXRecFileHeader& header, int64_t length, int recSize);

} // namespace zandor

class XRecFile {
public:
    static constexpr int kHeaderSize = 16;
    static constexpr uint32_t kCheck = 12345;

    XRecFile() = default;
    ~XRecFile() { Close(); }
    XRecFile(const XRecFile&) = delete;
    XRecFile& operator=(const XRecFile&) = delete;

    // Opens or creates the native `path`, a plain file and never one that a
    // link leads to (pack_file_open.h); an empty file gets its header.
    // Refuses, with a line naming the file and what is wrong, a file that is
    // short, has a bad header, another record size, or a partial last
    // record, and one the guard does not admit; a refused file is closed
    // again. 1/0.
    int Open(const char* path, int recSize);
    // 1 when closed afterwards.
    int Close();
    bool IsOpen() const { return recSize != 0; }

    // Every write (the header of a new file included) asks `guard` first,
    // as pack file `id`, and so does the file Open opens, before a byte of
    // it is read. Set before Open.
    void SetGuard(zandor::WriteGuard* g, int fileId)
    {
        guard = g;
        id = fileId;
    }

    int GetCount() const;
    int GetRecSize() const { return recSize; }

    // The new record's number, 0 on failure.
    int Append(const void* record);
    // Record n (1 <= n <= count) into `buffer`. 1/0.
    int Read(void* buffer, int n);
    // `bytes` (0: the record size) from `offset` of record n. 1/0.
    int ReadPart(void* buffer, int n, int bytes, int offset);
    // Overwrites existing record n. 1/0.
    int Write(const void* record, int n);
    // Records `first` to `first + n - 1` into `buffer`, straight from the
    // file: for reading a whole file at once, past the window. 1/0.
    int ReadRun(void* buffer, int first, int n);

    XFile& File() { return file; }
    // The read window: first record, records held, capacity.
    int WindowFirst() const { return first; }
    int WindowCount() const { return cached; }
    int WindowCapacity() const { return capacity; }

    // Calls visit(n, record) for each record in turn, while it gives true,
    // reading a run of records at a time. 0 when a read failed or a visit
    // gave false.
    template <typename Record, typename Visit>
    int ForEach(Visit visit);

private:
    int OpenChecked(const char* path);
    int32_t RecordOffset(int n) const;
    int Fill(int n);

    XFile file;
    int recSize = 0;
    int hdrSize = 0;
    int count = 0;
    XPool cache;
    int first = 0;
    int cached = 0;
    int capacity = 0;
    zandor::WriteGuard* guard = nullptr;
    int id = -1;
};

template <typename Record, typename Visit>
int XRecFile::ForEach(Visit visit)
{
    // Records read at a time: a quarter of a megabyte.
    constexpr int kRun = std::max<int>(1, (1 << 18) / static_cast<int>(sizeof(Record)));
    if (GetRecSize() != static_cast<int>(sizeof(Record)))
        return 0;
    std::vector<Record> run(static_cast<size_t>(std::min(kRun, std::max(count, 1))));
    for (int first = 1; first <= count; first += kRun) {
        const int n = std::min(kRun, count - first + 1);
        if (!ReadRun(run.data(), first, n))
            return 0;
        for (int i = 0; i < n; ++i) {
            if (!visit(first + i, run[static_cast<size_t>(i)]))
                return 0;
        }
    }
    return 1;
}
