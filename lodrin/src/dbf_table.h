#pragma once
// A reader and writer of dBASE III tables, kept inside the library.
//
// A table file is a 32-byte header (version, date of the last change, record
// count, header length, record length), 32-byte field descriptors ended by
// 0x0D, and fixed-width records from the header length on: a deletion flag
// ("*" deleted, space live) followed by the fields in descriptor order.
//
// Fields and records are numbered from 1. Every operation gives 0 or the
// value asked for, and -1 (or null) on a closed table, a number out of range,
// a failed seek, read or write, or a file that breaks the format's bounds.

#include <cstdint>
#include <vector>

#include "raw_file.h"

// One field as the table keeps it.
struct tagDbfField {
    char name[11];    // as in the descriptor, NUL-padded
    char type;        // 'C', 'D', 'F', 'L' or 'N' (others as read)
    uint16_t length;
    uint16_t decimals; // 0 for 'C'
    uint16_t offset;   // within the record; the first field is at 1
};

class CDbfTable : public CRawFile {
public:
    static constexpr int kDescriptorSize = 32;
    static constexpr int kMinHeaderLength = 33;
    static constexpr int kMaxHeaderLength = 32767;
    static constexpr int kMaxNameLength = 10;

    // SetField: the text ends at the field's end.
    static constexpr int kAlignRight = 0x1;

    CDbfTable() = default;
    ~CDbfTable() override;

    // Opens an existing table for reading and writing, the first record
    // current. Refused: a header length below 33 or above 32767, and a
    // record length other than the one the fields add up to. A file that
    // ends inside its header reads as if the missing bytes were zero.
    int Open(const char* path);
    // Stamps today's date into the header when the table was open.
    int Close();

    // Writes an empty table of `count` fields from `descriptors` (count × 32
    // bytes, normalised in place first); an existing file is replaced whole.
    // The table object itself stays as it was.
    int CreateFile(const char* path, int count, uint8_t* descriptors);

    // Makes record n current and reads it.
    int GoTo(int64_t record);
    // Reads the next record from the file position (the first after restart
    // 1) into the buffer; the current record number stays.
    int ReadNext(int restart);

    // The field's text of the current record, NUL-ended, into `buffer` of
    // `size` bytes; -1 when it does not fit (the buffer then holds "").
    int GetField(int field, char* buffer, int size) const;
    // Writes the text into the current record, padded with spaces (left-
    // aligned, or right-aligned with kAlignRight) or cut to the field.
    int SetField(int field, const char* text, int flags);
    // The number of the field of that name (letter case ignored), or -1.
    int FieldIndex(const char* name) const;

    // Adds a live record of empty fields and makes it current.
    int AppendRecord();
    int Delete();
    int Undelete();
    // 1 deleted, 0 live, -1 on failure.
    int IsDeleted();

    int64_t RecordCount() const { return tableOpen ? int64_t{recordCount} : -1; }
    int FieldCount() const { return tableOpen ? static_cast<int>(fields.size()) : -1; }
    int Version() const { return tableOpen ? version : -1; }
    int Year() const { return tableOpen ? year : -1; }
    int Month() const { return tableOpen ? month : -1; }
    int Day() const { return tableOpen ? day : -1; }
    int HeaderLength() const { return tableOpen ? headerLength : -1; }
    int RecordLength() const { return tableOpen ? recordLength : -1; }
    int64_t CurrentRecord() const { return current; }
    const char* FieldType(int field) const;
    const tagDbfField* FieldEntry(int field) const;
    int FieldLength(int field) const;
    int DecimalCount(int field) const;
    int FieldOffset(int field) const;

    // Today's date into bytes 1 to 3 of the header.
    int StampDate();
    // The record count into bytes 4 to 7 of the header.
    int SetRecordCount(uint32_t count);

private:
    int64_t RecordPosition(int64_t record) const;
    int WriteFlag(char flag);

    uint8_t version = 0;
    uint8_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    uint32_t recordCount = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    std::vector<tagDbfField> fields;
    int64_t current = 1;
    bool tableOpen = false;
    std::vector<char> record; // recordLength bytes once a record was read
};
