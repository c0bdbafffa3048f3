#pragma once
// A form's dependency file: its [Form Properties], its dependency records
// and its numbered messages. The rules access loads one per form and hands
// its records to the rule maker; the editing functions and Save make the
// object a complete model of the file for an editor.
//
// The file is Windows-1251 text with CR LF line ends:
//
//     [Form Properties]            read with the profile functions
//     CorrFunctionDLL=...
//     CallType=0
//     ProgId=...
//     idLogPage=...
//
//     [Dependencies]               one block per record, ended by an empty line
//     Id=STD_CMP_DATES(...)
//     Fields=a,b
//     Flags=EW,ZT
//     Error=1
//     ...
//
//     [Errors]
//     Error1=...                   numbered from 1 without gaps
//
// Every value is read into a fixed array. A value or list that does not fit
// stops the read: the records before it stay, the one being read is dropped,
// and a console line names it. So does a record beyond the 1024th.

#include <cstdint>
#include <string>
#include <unordered_map>

#include <hh/pathrecord.h>
#include <hh/xstack.h>

#include "gpd/gpd_record.h"

class CGpdFile {
public:
    CGpdFile();
    CGpdFile(const CGpdFile&) = delete;
    CGpdFile& operator=(const CGpdFile&) = delete;

    // Reads the file at `path`: form properties, then the records, then the
    // messages, each only when the step before succeeded. 1 when all three
    // did. Whatever was read before a failure stays readable.
    int Load(const char* path);

    int GetRecordCount() const { return records.GetCurCnt(); }
    // A copy of record `index` (0-based, within the count) in `buffer`.
    tagGpdRecord* CopyRecord(tagGpdRecord* buffer, int index) const;
    // Record `index`, NULL outside the records. Valid until a record is added.
    const tagGpdRecord* GetRecord(int index) const;
    // The first record whose Id is `id`, -1 when none.
    int FindRecordById(const char* id) const;
    // The message of a record's Error into `buffer` (256 bytes): 1, or 0
    // with the buffer untouched when there is no such record or message.
    int GetErrorText(char* buffer, int index) const;
    int GetErrorText(char* buffer, const tagGpdRecord& record) const;
    int GetMessageCount() const { return messages.GetCurCnt(); }

    // The profile functions on the file's own path. GetProfileString is
    // non-zero when the key was found.
    int GetProfileString(char* buffer, int* size, const char* section, const char* key) const;
    int GetProfileInt(const char* section, const char* key) const;
    int SetProfileString(const char* value, const char* section, const char* key);
    int SetProfileInt(int value, const char* section, const char* key);

    // ---- Editing ----------------------------------------------------------

    // Appends a copy of `record`; with a message text its Error becomes
    // AddError(message). The new index, -1 when memory runs out.
    int AddRecord(const tagGpdRecord& record, const char* message);
    // Appends a record that is all zero but for Logic IsCheck and an Error
    // of AddError("").
    int AddEmptyRecord();
    // The number of a message equal to `text`, appending it (cut to 255
    // characters) when there is none; -1 when memory runs out.
    int AddError(const char* text);
    // The number of the first message equal to `text`, -1 when none.
    int FindError(const char* text) const;

    // The position of the first of the record's Fields that begins with
    // `name`; -1 when none or no such record.
    int FieldPosition(int index, const char* name) const;
    // Replaces the record's fields by a comma list of names of at most 31
    // characters (at most 64 of them); each name keeps the flags it had, a
    // new one gets E. Nothing changes for a longer name or list, or an index
    // outside the records. SetEventFields does the same for the event fields.
    void SetFields(int index, const char* list);
    void SetEventFields(int index, const char* list);

    // The order list chooses which records Save writes and in which order.
    // Appends `index`, after emptying the list when mode is -1; the new count.
    int AppendOrder(int index, int mode);
    // The record index after order position `cursor` (-1 to start), moving
    // the cursor there; -1 at the end.
    int NextRecordIndex(int& cursor) const;
    // 1 when a record of the order list uses message n.
    int IsErrorUsed(int n) const;
    // Message number oldNumber becomes newNumber in the records of the order list.
    void RenumberError(int oldNumber, int newNumber);
    // Drops the messages no record of the order list uses and numbers the
    // others 1, 2, ... in their order, renumbering their records.
    void CompactErrors();

    // CompactErrors, then writes the whole file to `path`, replacing it
    // through a temporary file: 1, or 0 (the old file kept) on failure.
    int Save(const char* path);

    char CorrFunctionDLL[260];
    int32_t CallType;
    char ProgId[256];
    char idLogPage[16];

private:
    int ReadFormProperties(const char* path);
    int ReadDependencies(const char* path);
    int ReadErrors(const char* path);
    // Record indexes by Id, the first record of each Id, for resolving
    // DepsOnDeps as FindRecordById would without a search per Id.
    using RecordIndex = std::unordered_map<std::string, int>;
    RecordIndex IndexById() const;
    int ParseDepsOnDeps(tagGpdRecord& record, const char* text, const RecordIndex& byId) const;
    void SetFieldList(int index, const char* list, bool eventFields);

    XStack<tagGpdRecord> records;
    XStack<tagGpdMessage> messages;
    XStack<int32_t> order;
    int32_t orderCount;
    PathRecord filePath;
};
