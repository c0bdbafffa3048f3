/*
 * Checks a dBASE III table's header and field layout when opening it, then reads and edits its
 * records directly in the file. GoTo and ReadNext fill one shared record buffer, and GetField
 * serves whatever that buffer holds. SetField, Delete and Undelete write at once to the record
 * numbered `current`, which ReadNext leaves alone, so GoTo must select a record before it is
 * edited. All of them share one file position: after any call that seeks elsewhere, a ReadNext run
 * needs GoTo or a restart to find its place. CreateFile stands apart, building an empty table in
 * memory and replacing the target file whole.
 */
#include "dbf_table.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include <baslo/baslo.h>
#include <common/cp1251_case.h>
#include <common/replace_file.h>

namespace {

// Header numbers are stored low byte first: 0x61 0x00 reads as 97.
uint16_t Read16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t Read32(const uint8_t* bytes)
{
    // Each byte is widened to unsigned before the shift, since a top byte of 128 or more would not
    // fit a signed int when shifted by 24.
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8)
        | (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void Write16(uint8_t* bytes, uint16_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

void Write32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Today as three header bytes: years since 1900, month, day.
void Today(uint8_t* date)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // tm_year already counts from 1900, so 2024 is stored as 124; the clamp keeps the value within
    // one byte.
    date[0] = static_cast<uint8_t>(std::clamp(local.tm_year, 0, 255));
    // tm_mon runs from 0 to 11, while the header holds 1 to 12.
    date[1] = static_cast<uint8_t>(local.tm_mon + 1);
    date[2] = static_cast<uint8_t>(local.tm_mday);
}

// One descriptor made fit for a new table: name of at most 10 upper-case
// characters, a known type letter, and a length and decimal count that
// the type allows.
void NormaliseDescriptor(uint8_t* d)
{
    d[10] = 0;
    for (int i = 0; i < 10; ++i)
        d[i] = common::cp1251Upper(d[i]);
    d[11] = common::cp1251Upper(d[11]);
    uint8_t& length = d[16];
    uint8_t& decimals = d[17];
    switch (d[11]) {
    case 'C':
        decimals = 0;
        break;
    case 'D':
        length = 8;
        decimals = 0;
        break;
    case 'F':
    case 'N':
        if (length == 0)
            length = 1;
        if (length > 20)
            length = 20;
        // Keeps room for a digit and the decimal point: length 8 with 9 decimals becomes 6
        // decimals, and length 5 with 4 becomes 3.
        if (decimals >= length - 1)
            decimals = static_cast<uint8_t>(std::max(length - 2, 0));
        if (length < 3)
            decimals = 0;
        break;
    case 'L':
        length = 1;
        decimals = 0;
        break;
    default:
        // An unknown type letter turns into text but keeps its length, so the record width does
        // not change.
        d[11] = 'C';
        decimals = 0;
        break;
    }
    if (length == 0)
        length = 1;
    // Together with the next line this clears everything except name, type, length and decimals,
    // so stray bytes from the caller never reach the file.
    std::memset(d + 12, 0, 4);
    std::memset(d + 18, 0, 14);
}

} // namespace

CDbfTable::~CDbfTable()
{
    // The base destructor can no longer reach this class's Close, so the date has to be stamped
    // here.
    Close();
}

int CDbfTable::Open(const char* path)
{
    if (tableOpen || IsOpen() || OpenReadWrite(path) != 0)
        return -1;
    // A file cut short reads as if the rest were zero bytes.
    uint8_t head[12] = {};
    if (ReadUpTo(head, sizeof(head)) < 0) {
        CRawFile::Close();
        return -1;
    }
    // A file too short to hold this number gives 0 from the zeroed bytes and is refused by the
    // range check.
    const uint16_t length = Read16(head + 8);
    if (length < kMinHeaderLength || length > kMaxHeaderLength) {
        CRawFile::Close();
        return -1;
    }
    std::vector<uint8_t> header(length, 0);
    int64_t got = -1;
    if (SeekStart() != 0 || (got = ReadUpTo(header.data(), header.size())) < 0) {
        CRawFile::Close();
        return -1;
    }

    // The descriptors end at the first 0x0D at a multiple of 32, or where
    // no further whole descriptor was read.
    const int64_t limit = std::min<int64_t>(length, got);
    // With two fields and a header length of 97, `end` goes 32, 64, 96 and stops there because no
    // whole descriptor fits before 97; the fields are then read at 32 and 64.
    int64_t end = kDescriptorSize;
    while (end + kDescriptorSize <= limit && header[static_cast<size_t>(end)] != 0x0D)
        end += kDescriptorSize;

    std::vector<tagDbfField> table;
    // Offset 0 is the deletion flag, so fields of 10 and 5 bytes lie at 1 and 11 and the record
    // length is 16. The sum is kept in 32 bits because many wide fields can exceed 65535; the
    // comparison below refuses such a table, so a truncated field offset is never used.
    uint32_t offset = 1;
    for (int64_t at = kDescriptorSize; at < end; at += kDescriptorSize) {
        const uint8_t* d = header.data() + at;
        tagDbfField field {};
        std::memcpy(field.name, d, sizeof(field.name));
        field.type = static_cast<char>(d[11]);
        field.length = d[16];
        field.decimals = field.type == 'C' ? 0 : d[17];
        field.offset = static_cast<uint16_t>(offset);
        offset += field.length;
        table.push_back(field);
    }
    // The record length the fields make must be the one the header gives.
    if (offset != Read16(head + 10)) {
        CRawFile::Close();
        return -1;
    }

    version = head[0];
    year = head[1];
    month = head[2];
    day = head[3];
    recordCount = Read32(head + 4);
    headerLength = length;
    recordLength = static_cast<uint16_t>(offset);
    fields = std::move(table);
    record.clear();
    current = 1;
    // Must be set before GoTo, which refuses a closed table. An empty table skips that read and
    // leaves the record buffer empty.
    tableOpen = true;
    if (recordCount >= 1 && GoTo(1) != 0) {
        Close();
        return -1;
    }
    return 0;
}

int CDbfTable::Close()
{
    // Stamping needs both the open file and tableOpen, so it comes first. Its failure is ignored;
    // the result is that of closing the file.
    if (tableOpen)
        StampDate();
    fields.clear();
    record.clear();
    current = 1;
    tableOpen = false;
    return CRawFile::Close();
}

int CDbfTable::CreateFile(const char* path, int count, uint8_t* descriptors)
{
    if (!path || count < 0 || (count > 0 && !descriptors))
        return -1;
    // The extra byte is the 0x0D terminator: 3 fields give 3 * 32 + 33 = 129. The limit of 32767
    // allows at most 1022 fields.
    const int64_t headerBytes = int64_t{count} * kDescriptorSize + kDescriptorSize + 1;
    if (headerBytes > kMaxHeaderLength)
        return -1;
    // Starts at 1 for the deletion flag, the same count Open makes when it checks the record
    // length.
    uint32_t length = 1;
    for (int i = 0; i < count; ++i) {
        uint8_t* d = descriptors + i * kDescriptorSize;
        NormaliseDescriptor(d);
        length += d[16];
    }
    if (length > UINT16_MAX)
        return -1;

    uint8_t head[32] = {};
    head[0] = 3;
    Today(head + 1);
    Write16(head + 8, static_cast<uint16_t>(headerBytes));
    Write16(head + 10, static_cast<uint16_t>(length));
    std::string bytes(reinterpret_cast<const char*>(head), sizeof(head));
    if (count > 0)
        bytes.append(reinterpret_cast<const char*>(descriptors), static_cast<size_t>(count) * kDescriptorSize);
    // 0x0D ends the descriptors and is part of the header length; 0x1A marks the end of the data
    // and is not.
    bytes += "\x0D\x1A";

    const size_t pathLength = std::strlen(path);
    char system[BASLO_FIND_BUFFER];
    if (pathLength < 1 || pathLength >= kPathSize || basloNormalizePath(path, system, sizeof(system)) < 0)
        return -1;
    return common::replaceFile(system, bytes) == 0 ? 0 : -1;
}

int64_t CDbfTable::RecordPosition(int64_t n) const
{
    // With a 97-byte header and 16-byte records, record 3 starts at 97 + 2 * 16 = 129. The product
    // is taken in 64 bits because a 32-bit record count times the record length can exceed 32
    // bits.
    return int64_t{headerLength} + (n - 1) * int64_t{recordLength};
}

int CDbfTable::GoTo(int64_t n)
{
    if (!tableOpen || n < 1 || n > int64_t{recordCount} || Seek(RecordPosition(n)) != 0)
        return -1;
    // Set before the read, so a failed read still leaves n as the current record, with a zeroed
    // buffer.
    current = n;
    // A record cut by the end of the file reads as zero bytes after the cut.
    record.assign(recordLength, 0);
    return ReadUpTo(record.data(), record.size()) >= 0 ? 0 : -1;
}

int CDbfTable::ReadNext(int restart)
{
    if (!tableOpen)
        return -1;
    if (restart == 1) {
        current = 1;
        if (Seek(headerLength) != 0)
            return -1;
    }
    record.assign(recordLength, 0);
    if (Read(record.data(), record.size()) != 0) {
        // After a failed read the flag byte is neither live nor deleted. The byte exists because
        // the record length is at least 1.
        record[0] = 0;
        return -1;
    }
    return 0;
}

int CDbfTable::GetField(int k, char* buffer, int size) const
{
    const tagDbfField* field = FieldEntry(k);
    if (!buffer || size < 1)
        return -1;
    buffer[0] = '\0';
    // An empty buffer means no record has been read yet. A 10-byte field needs a size of at least
    // 11; its padding spaces are copied too.
    if (!field || record.size() != recordLength || size < field->length + 1)
        return -1;
    std::memcpy(buffer, record.data() + field->offset, field->length);
    buffer[field->length] = '\0';
    return 0;
}

int CDbfTable::SetField(int k, const char* text, int flags)
{
    const tagDbfField* field = FieldEntry(k);
    if (!field || !text || current < 1 || current > int64_t{recordCount})
        return -1;
    const size_t width = field->length;
    const size_t given = std::min(std::strlen(text), width);
    std::string bytes(width, ' ');
    // "42" in a field of 5 starts at 3 when right-aligned and at 0 otherwise. Text longer than the
    // field keeps its first characters either way.
    const size_t at = (flags & kAlignRight) ? width - given : 0;
    bytes.replace(at, given, text, given);
    if (Seek(RecordPosition(current) + field->offset) != 0 || Write(bytes.data(), bytes.size()) != 0)
        return -1;
    // The record read earlier shows what now stands in the file.
    if (record.size() == recordLength)
        std::memcpy(record.data() + field->offset, bytes.data(), width);
    return 0;
}

int CDbfTable::FieldIndex(const char* name) const
{
    if (!tableOpen || !name)
        return -1;
    for (size_t i = 0; i < fields.size(); ++i) {
        const char* own = fields[i].name;
        size_t j = 0;
        // The bound matters because a name copied from the file may fill all 11 bytes without a
        // NUL. Both names must end together, so "NAM" does not match "NAME"; of duplicate names
        // the first wins.
        while (j < sizeof(fields[i].name) && own[j] && name[j]
               && common::cp1251Upper(static_cast<unsigned char>(own[j]))
                   == common::cp1251Upper(static_cast<unsigned char>(name[j])))
            ++j;
        const bool ownEnds = j == sizeof(fields[i].name) || own[j] == '\0';
        if (ownEnds && name[j] == '\0')
            return static_cast<int>(i + 1);
    }
    return -1;
}

int CDbfTable::WriteFlag(char flag)
{
    // GoTo checks the record number and loads the buffer, but its read moves the file position,
    // hence the second seek before the flag is written.
    if (GoTo(current) != 0 || Seek(RecordPosition(current)) != 0 || Write(&flag, 1) != 0)
        return -1;
    record[0] = flag;
    return 0;
}

int CDbfTable::Delete()
{
    return WriteFlag('*');
}

int CDbfTable::Undelete()
{
    return WriteFlag(' ');
}

int CDbfTable::IsDeleted()
{
    // Rereads the record from the file, replacing what the buffer held. Any flag other than "*"
    // counts as live.
    if (GoTo(current) != 0)
        return -1;
    return record[0] == '*' ? 1 : 0;
}

int CDbfTable::AppendRecord()
{
    if (!tableOpen || recordCount == UINT32_MAX)
        return -1;
    // Zero bytes make GetField return "" for each new field; the flag byte becomes a space in
    // Undelete at the end.
    std::string bytes(recordLength, '\0');
    bytes += '\x1A';
    // The new record overwrites the old end marker and brings its own. The count is raised only
    // once the bytes are written, and before GoTo, which would refuse a number beyond it.
    if (Seek(RecordPosition(int64_t{recordCount} + 1)) != 0 || Write(bytes.data(), bytes.size()) != 0
        || SetRecordCount(recordCount + 1) != 0 || GoTo(recordCount) != 0)
        return -1;
    return Undelete();
}

const tagDbfField* CDbfTable::FieldEntry(int k) const
{
    return tableOpen && k >= 1 && k <= static_cast<int>(fields.size()) ? &fields[static_cast<size_t>(k - 1)]
                                                                        : nullptr;
}

const char* CDbfTable::FieldType(int k) const
{
    const tagDbfField* field = FieldEntry(k);
    // Points at a single character inside the field entry, not at a NUL-ended string, and is valid
    // only until the table is closed.
    return field ? &field->type : nullptr;
}

int CDbfTable::FieldLength(int k) const
{
    const tagDbfField* field = FieldEntry(k);
    return field ? field->length : -1;
}

int CDbfTable::DecimalCount(int k) const
{
    const tagDbfField* field = FieldEntry(k);
    return field ? field->decimals : -1;
}

int CDbfTable::FieldOffset(int k) const
{
    const tagDbfField* field = FieldEntry(k);
    return field ? field->offset : -1;
}

int CDbfTable::StampDate()
{
    uint8_t date[3];
    Today(date);
    if (!tableOpen || Seek(1) != 0 || Write(date, sizeof(date)) != 0)
        return -1;
    // The members follow only after a successful write, so they keep matching the header.
    year = date[0];
    month = date[1];
    day = date[2];
    return 0;
}

int CDbfTable::SetRecordCount(uint32_t count)
{
    // Changes only the header and the member; no record is added to the file or cut from it.
    uint8_t bytes[4];
    Write32(bytes, count);
    if (!tableOpen || Seek(4) != 0 || Write(bytes, sizeof(bytes)) != 0)
        return -1;
    recordCount = count;
    return 0;
}
