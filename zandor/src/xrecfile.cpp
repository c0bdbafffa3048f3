/*
 * Keeps records of one fixed size, numbered from 1, in a file behind a header. Single reads are
 * served from a window of neighbouring records in memory, which Fill reloads when the wanted one
 * lies outside it. Writes go through the guard to the file first. A recSize of 0 marks the object
 * as closed, and the other methods check it before they touch the file.
 */
#include "xrecfile.h"

#include <cstring>

#include "messages.h"
#include "pack_file_open.h"
#include "report.h"

using zandor::tagXRecFileHeader;
namespace messages = zandor::messages;

namespace {

constexpr int kWindowBytes = 32767;

int CapacityFor(int recSize)
{
    // Records of 100 bytes give 327 to a window. A record larger than the window still gets room
    // for one, so the capacity does not drop to 0.
    return recSize > kWindowBytes - 1 ? 1 : kWindowBytes / recSize;
}

} // namespace

tagXRecFileHeader zandor::NewRecordFileHeader(int recSize)
{
    return {{'X', 'R', 'F', '\0'}, XRecFile::kCheck, static_cast<uint32_t>(recSize), XRecFile::kHeaderSize};
}

const char* zandor::RecordFileDefect(const tagXRecFileHeader& header, int64_t length, int recSize)
{
    // The first failing test names the defect, and nullptr means none. Bounding hdrSize by length
    // here keeps the subtraction below from going negative.
    if (std::memcmp(header.magic, "XRF", 4) != 0 || header.check != XRecFile::kCheck
        || header.hdrSize < XRecFile::kHeaderSize || header.hdrSize > length)
        return messages::kBadHeader.c_str();
    if (header.recSize != static_cast<uint32_t>(recSize))
        return messages::kRecordSize.c_str();
    // recSize must be above 0 here. With records of 50 bytes, 110 bytes after the header leave 10
    // over, which is a partial record.
    if ((length - header.hdrSize) % recSize != 0)
        return messages::kPartialRecord.c_str();
    return nullptr;
}

int XRecFile::Open(const char* path, int size)
{
    if (!ZANDOR_CHECK(recSize == 0) || !ZANDOR_CHECK(size > 0) || !ZANDOR_CHECK(path != nullptr))
        return 0;
    // Set before OpenChecked, which needs it for the header, the record count and the window. A
    // failure sets it back to 0, so Open can be tried again.
    recSize = size;
    if (!OpenChecked(path)) {
        // A refused file is not left open behind the caller's back.
        file.Close();
        recSize = 0;
        return 0;
    }
    return 1;
}

int XRecFile::OpenChecked(const char* path)
{
    if (!zandor::OpenPackFile(file, path, true)) {
        ZANDOR_DEFECT("%s: %s", path, messages::kCannotOpen.c_str());
        return 0;
    }
    // The file judged is the one opened: one put under the name since the
    // pack looked is never read or given a header unjudged.
    if (guard && !guard->Admits(id, file.GetHandle()))
        return 0;
    const int32_t length = file.FileLength();
    if (length < 0) {
        ZANDOR_FAIL();
        return 0;
    }
    // An empty file is taken as new and gets its header at once. Any other length must already
    // hold a valid one.
    if (length == 0) {
        const tagXRecFileHeader header = zandor::NewRecordFileHeader(recSize);
        if (!zandor::GuardedWrite(guard, id, file, 0, &header, sizeof header)) {
            ZANDOR_FAIL();
            return 0;
        }
        hdrSize = kHeaderSize;
        count = 0;
    } else {
        tagXRecFileHeader header{};
        if (length < kHeaderSize || !file.SeekTo(0) || !file.ReadExact(&header, sizeof header)) {
            ZANDOR_DEFECT("%s: %s", path, messages::kShort.c_str());
            return 0;
        }
        if (const char* defect = zandor::RecordFileDefect(header, length, recSize)) {
            ZANDOR_DEFECT("%s: %s", path, defect);
            return 0;
        }
        // Records begin where the file's own header says, which may be beyond kHeaderSize.
        hdrSize = static_cast<int>(header.hdrSize);
        count = (length - hdrSize) / recSize;
    }
    capacity = CapacityFor(recSize);
    if (!cache.Create(capacity * recSize)) {
        ZANDOR_FAIL();
        return 0;
    }
    cache.Fill(0);
    first = 0;
    // An empty window makes the first read call Fill.
    cached = 0;
    return 1;
}

int XRecFile::Close()
{
    if (recSize == 0)
        return 1;
    recSize = 0;
    cached = 0;
    return file.Close();
}

int XRecFile::GetCount() const
{
    return recSize == 0 ? -1 : count;
}

int32_t XRecFile::RecordOffset(int n) const
{
    // With hdrSize 64 and recSize 100, record 3 starts at 64 + 2 * 100 = 264. The sum is made in
    // 64 bits, and -1 reports an offset that a 32-bit file position cannot hold.
    const int64_t offset = hdrSize + int64_t{n - 1} * recSize;
    return offset > INT32_MAX ? -1 : static_cast<int32_t>(offset);
}

int XRecFile::Append(const void* record)
{
    if (!ZANDOR_CHECK(recSize != 0) || !ZANDOR_CHECK(record != nullptr))
        return 0;
    const int32_t offset = RecordOffset(count + 1);
    if (offset < 0 || !zandor::GuardedWrite(guard, id, file, offset, record, recSize)) {
        ZANDOR_FAIL();
        return 0;
    }
    // The count grows only after the write succeeded, so a failed append leaves the next number
    // unchanged. The new record lies past the window's end, so the window needs no update.
    return ++count;
}

int XRecFile::Fill(int n)
{
    // The window is centred on n and cut at both ends of the file. With capacity 327, n 500 and
    // count 600, c is 337, last falls from 663 to 600, and 264 records are loaded.
    int c = n - capacity / 2;
    if (c <= 0)
        c = 1;
    int last = c + capacity - 1;
    if (count < last)
        last = count;
    // The read overwrites the buffer, so the window is declared empty first. If the read fails, no
    // half-loaded record can be served.
    cached = 0;
    if (!file.SeekTo(RecordOffset(c)) || !file.ReadExact(cache.GetData(), (last - c + 1) * recSize)) {
        ZANDOR_FAIL();
        return 0;
    }
    first = c;
    cached = last - c + 1;
    return 1;
}

int XRecFile::Read(void* buffer, int n)
{
    return ReadPart(buffer, n, 0, 0);
}

int XRecFile::ReadPart(void* buffer, int n, int bytes, int offset)
{
    if (!ZANDOR_CHECK(recSize != 0) || !ZANDOR_CHECK(buffer != nullptr) || !ZANDOR_CHECK(n >= 1 && n <= count))
        return 0;
    // Zero bytes stands for the whole record, and the check below then accepts only offset 0.
    if (bytes == 0)
        bytes = recSize;
    if (!ZANDOR_CHECK(bytes > 0 && offset >= 0 && offset <= recSize - bytes))
        return 0;
    if ((n < first || n >= first + cached) && !Fill(n))
        return 0;
    std::memcpy(buffer, cache.GetData() + (n - first) * recSize + offset, static_cast<size_t>(bytes));
    return 1;
}

int XRecFile::ReadRun(void* buffer, int firstRecord, int n)
{
    if (!ZANDOR_CHECK(recSize != 0) || !ZANDOR_CHECK(buffer != nullptr)
        || !ZANDOR_CHECK(firstRecord >= 1 && n >= 0 && n <= count - firstRecord + 1))
        return 0;
    // Reads straight from the file and leaves the window as it was. The file is current because
    // Write and Append put records there first. A run of 0 records succeeds without touching the
    // file, even at count + 1.
    if (n > 0 && (!file.SeekTo(RecordOffset(firstRecord)) || !file.ReadExact(buffer, n * recSize))) {
        ZANDOR_FAIL();
        return 0;
    }
    return 1;
}

int XRecFile::Write(const void* record, int n)
{
    if (!ZANDOR_CHECK(recSize != 0) || !ZANDOR_CHECK(record != nullptr) || !ZANDOR_CHECK(n >= 1 && n <= count))
        return 0;
    if (!zandor::GuardedWrite(guard, id, file, RecordOffset(n), record, recSize)) {
        ZANDOR_FAIL();
        return 0;
    }
    // The window's copy changes only after the file's did, so later reads agree with the disk and
    // a failed write leaves the old record cached.
    if (n >= first && n < first + cached)
        std::memcpy(cache.GetData() + (n - first) * recSize, record, static_cast<size_t>(recSize));
    return 1;
}
