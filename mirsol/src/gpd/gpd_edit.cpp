// Questions about a dependency file's records and the editing functions.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <baslo/baslo.h>

#include "gpd/gpd_file.h"
#include "text/tokens.h"

namespace {

// The 32nd byte of a slot holds the NUL.
constexpr int kNameWidth = 32; // a field name of a list being set: 31 characters

// The array size bounds the scan, so a text that fills its array without a NUL is still read
// within it.
template <std::size_t N>
std::string_view Text(const char (&text)[N])
{
    return {text, strnlen(text, N)};
}

// The position of the first name of a comma list that equals `name`, or
// with `prefix`, that begins with it; -1 when none.
int NamePosition(std::string_view list, std::string_view name, bool prefix)
{
    // Counts tokens, not characters, so the result can index the flags array kept beside the list.
    // In "F10,F1" the name "F1" is found at 0 by prefix and at 1 by equality.
    int start = 0, end = -1;
    for (int position = 0; mirsol::NextToken(list, start, end, ","); ++position) {
        const std::string_view token = list.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start + 1));
        if (prefix ? token.starts_with(name) : token == name)
            return position;
    }
    return -1;
}

} // namespace

CGpdFile::CGpdFile() : CorrFunctionDLL{}, CallType(0), ProgId{}, idLogPage{} {}

tagGpdRecord* CGpdFile::CopyRecord(tagGpdRecord* buffer, int index) const
{
    const tagGpdRecord* record = GetRecord(index);
    if (!buffer || !record)
        return nullptr;
    // The copy stays usable after records are added, which GetRecord's pointer does not.
    std::memcpy(buffer, record, sizeof *buffer);
    return buffer;
}

const tagGpdRecord* CGpdFile::GetRecord(int index) const
{
    return index >= 0 && index < records.GetCurCnt() ? records[index] : nullptr;
}

int CGpdFile::FindRecordById(const char* id) const
{
    if (!id)
        return -1;
    // Searches from the front, so among records with the same Id the lowest index wins.
    for (int i = 0; i < records.GetCurCnt(); ++i)
        if (Text(records[i]->Id) == id)
            return i;
    return -1;
}

int CGpdFile::GetErrorText(char* buffer, int index) const
{
    const tagGpdRecord* record = GetRecord(index);
    return record ? GetErrorText(buffer, *record) : 0;
}

int CGpdFile::GetErrorText(char* buffer, const tagGpdRecord& record) const
{
    // Message numbers start at 1, so number n is element n - 1, and an Error of 0 or less means no
    // message.
    const int n = record.Error;
    if (!buffer || n < 1 || n > messages.GetCurCnt())
        return 0;
    const std::string_view text = Text(messages[n - 1]->text);
    // The cut leaves room for the NUL, so the buffer must hold kGpdTextSize bytes for the longest
    // text.
    std::memcpy(buffer, text.data(), std::min<std::size_t>(text.size(), kGpdTextSize - 1));
    buffer[std::min<std::size_t>(text.size(), kGpdTextSize - 1)] = '\0';
    return 1;
}

int CGpdFile::GetProfileString(char* buffer, int* size, const char* section, const char* key) const
{
    return basloGetProfileString(buffer, size, filePath, section, key, 0, "");
}

int CGpdFile::GetProfileInt(const char* section, const char* key) const
{
    return basloGetProfileInt(filePath, section, key, 0, 0);
}

int CGpdFile::SetProfileString(const char* value, const char* section, const char* key)
{
    return basloSetProfileString(value, filePath, section, key, 0);
}

int CGpdFile::SetProfileInt(int value, const char* section, const char* key)
{
    return basloSetProfileInt(value, filePath, section, key, 0);
}

int CGpdFile::AddRecord(const tagGpdRecord& record, const char* message)
{
    const int error = message ? AddError(message) : record.Error;
    int index = -1;
    // Only a failed AddError stops the call. Without a message the record's own Error is kept,
    // even a negative one.
    if (error < 0 && message)
        return -1;
    if (!records.Push(&record, &index))
        return -1;
    // `record` is const, so the number is set in the stored copy. If the push fails, a message
    // added above stays in the list.
    records[index]->Error = error;
    return index;
}

int CGpdFile::AddEmptyRecord()
{
    // AddError reuses an equal text, so all empty records share the number of one empty message.
    const int error = AddError("");
    int index = -1;
    if (error < 0 || !records.Push(nullptr, &index))
        return -1;
    records[index]->Logic = GPD_LOGIC_CHECK;
    records[index]->Error = error;
    return index;
}

int CGpdFile::AddError(const char* text)
{
    if (!text)
        return -1;
    // Zeroed first, because strncpy writes no NUL when it cuts a long text.
    tagGpdMessage message{};
    std::strncpy(message.text, text, kGpdTextSize - 1);
    // Compared as it is stored, so a long text is not added again and again.
    if (const int n = FindError(message.text); n > 0)
        return n;
    // The new message is last, so the count is its number: the third message gets 3.
    return messages.Push(&message) ? messages.GetCurCnt() : -1;
}

int CGpdFile::FindError(const char* text) const
{
    if (!text)
        return -1;
    // Stored texts are cut, so a longer text passed here matches nothing; AddError passes its cut
    // copy.
    for (int i = 0; i < messages.GetCurCnt(); ++i)
        if (Text(messages[i]->text) == text)
            return i + 1;
    return -1;
}

int CGpdFile::FieldPosition(int index, const char* name) const
{
    const tagGpdRecord* record = GetRecord(index);
    // Matches by prefix, so a longer name listed earlier is found before the exact one.
    return record && name ? NamePosition(Text(record->Fields), name, true) : -1;
}

void CGpdFile::SetFields(int index, const char* list)
{
    SetFieldList(index, list, false);
}

void CGpdFile::SetEventFields(int index, const char* list)
{
    SetFieldList(index, list, true);
}

// Works out names and flags in locals and writes to the record only after the last check, so a
// refused list leaves the old fields whole.
void CGpdFile::SetFieldList(int index, const char* list, bool eventFields)
{
    if (!list || index < 0 || index >= records.GetCurCnt())
        return;
    tagGpdRecord& record = *records[index];
    std::vector<char> slots(kGpdMaxFields * kNameWidth);
    const int count = mirsol::SplitToSlots(slots, kNameWidth, list, ",");
    if (count < 0)
        return;

    // This view and the flags pointer look into the record itself, so both must be used before the
    // record is overwritten below.
    const std::string_view oldList = eventFields ? Text(record.EvFlds) : Text(record.Fields);
    const uint32_t* oldFlags = eventFields ? record.EvFlgs : record.Flags;
    uint32_t flags[kGpdMaxFields] = {};
    std::string names;
    for (int i = 0; i < count; ++i) {
        const std::string_view name(&slots[static_cast<std::size_t>(i) * kNameWidth]);
        // The field of exactly this name: by its first letters alone "F1"
        // would take the flags of an "F10" listed before it.
        const int old = NamePosition(oldList, name, false);
        // Flags follow the name, not the position: with old fields "a,b" flagged EW,ZT, the new
        // list "b,c" gets ZT,E. The bound keeps the read inside the flags array.
        flags[i] = old >= 0 && old < kGpdMaxFields ? oldFlags[old] : GPD_E;
        names += i > 0 ? "," : "";
        names += name;
    }
    // A length equal to the array size is refused too, since the NUL needs a byte.
    if (names.size() >= kGpdFieldsSize)
        return;

    char* text = eventFields ? record.EvFlds : record.Fields;
    std::memset(text, 0, kGpdFieldsSize);
    std::memcpy(text, names.data(), names.size());
    // Copies the whole array, so the flags past the new count become zero.
    std::memcpy(eventFields ? record.EvFlgs : record.Flags, flags, sizeof flags);
    (eventFields ? record.EvFldsCount : record.FieldsCount) = count;
}

int CGpdFile::AppendOrder(int index, int mode)
{
    // Emptying comes before the push, so a call with mode -1 leaves `index` as the only entry. The
    // index is not checked here; the functions that walk the list check it against the records.
    if (mode == -1)
        order.SetCurCnt(0);
    const int32_t entry = index;
    order.Push(&entry);
    return order.GetCurCnt();
}

int CGpdFile::NextRecordIndex(int& cursor) const
{
    // A negative cursor starts at the first entry. At the end the cursor stays put, so another
    // call returns -1 again.
    const int position = std::max(cursor, -1) + 1;
    if (position >= order.GetCurCnt())
        return -1;
    cursor = position;
    return *order[position];
}

// Records outside the order list do not count, even when they carry this number.
int CGpdFile::IsErrorUsed(int n) const
{
    int cursor = -1;
    for (int index; (index = NextRecordIndex(cursor)) != -1;)
        if (const tagGpdRecord* record = GetRecord(index); record && record->Error == n)
            return 1;
    return 0;
}

void CGpdFile::RenumberError(int oldNumber, int newNumber)
{
    int cursor = -1;
    for (int index; (index = NextRecordIndex(cursor)) != -1;)
        if (index >= 0 && index < records.GetCurCnt() && records[index]->Error == oldNumber)
            records[index]->Error = newNumber;
}

void CGpdFile::CompactErrors()
{
    // Numbers only ever go down, in message order, so a record renumbered
    // once is never taken for a later message's user.
    int kept = 0;
    // With messages 1 to 3 of which 1 and 3 are used, 2 is skipped, then 3 becomes 2 in the
    // records, its text moves to the second element and the count drops to 2. An empty order list
    // drops every message, so the order must be set before this runs.
    for (int n = 1; n <= messages.GetCurCnt(); ++n) {
        if (!IsErrorUsed(n))
            continue;
        ++kept;
        if (kept != n) {
            RenumberError(n, kept);
            // The slot written lies before n, so its old text has already been moved down or
            // dropped.
            std::memcpy(messages[kept - 1], messages[n - 1], sizeof(tagGpdMessage));
        }
    }
    messages.SetCurCnt(kept);
}
