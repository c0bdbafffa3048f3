// Reading a dependency file: [Form Properties] through the profile
// functions, [Dependencies] and [Errors] as whole text.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <baslo/baslo.h>

#include "gpd/gpd_file.h"
#include "gpd/gpd_flags.h"
#include "text/count.h"
#include "text/tokens.h"
#include "text_file.h"

namespace {

constexpr int kReadOnlyBinary = 0x8000;
constexpr int kMaxMessages = 255;
constexpr char kFormProperties[] = "Form Properties";

enum class Key { Id, Fields, Flags, Error, Parameters, Logic, Comment, DepsOnStd, DepsOnDeps, Status, EvFlds, EvFlgs, FuncName, None };

struct KeyName {
    std::string_view text;
    Key key;
};

// In the order a line that holds several of them is decided by.
constexpr KeyName kKeys[] = {
    {"Id=", Key::Id},           {"Fields=", Key::Fields},         {"Flags=", Key::Flags},
    {"Error=", Key::Error},     {"Parameters=", Key::Parameters}, {"Logic=", Key::Logic},
    {"Comment=", Key::Comment}, {"DepsOnStd=", Key::DepsOnStd},   {"DepsOnDeps=", Key::DepsOnDeps},
    {"Status=", Key::Status},   {"EvFlds=", Key::EvFlds},         {"EvFlgs=", Key::EvFlgs},
    {"FuncName=", Key::FuncName},
};

// The key of a block's line, and its value. A line that begins with a key
// is that key's line, so a comment or parameter that mentions "Id=" or
// "Fields=" stays what it is. Any other line is decided by the first key,
// in the table's order, that occurs anywhere in it.
Key KeyOf(std::string_view line, std::string_view& value)
{
    const std::size_t start = line.find_first_not_of(" \t");
    if (start != std::string_view::npos)
        for (const KeyName& k : kKeys)
            if (line.substr(start).starts_with(k.text)) {
                value = line.substr(start + k.text.size());
                return k.key;
            }
    for (const KeyName& k : kKeys)
        if (const std::size_t at = line.find(k.text); at != std::string_view::npos) {
            value = line.substr(at + k.text.size());
            return k.key;
        }
    return Key::None;
}

// Copies a value that fits its array; false, nothing copied, when it does not.
template <std::size_t N>
bool CopyValue(char (&destination)[N], std::string_view value)
{
    if (value.size() >= N)
        return false;
    std::memcpy(destination, value.data(), value.size());
    destination[value.size()] = '\0';
    return true;
}

// Copies as much of a value as its array holds.
template <std::size_t N>
void CutValue(char (&destination)[N], std::string_view value)
{
    CopyValue(destination, value.substr(0, N - 1));
}

int Commas(std::string_view text)
{
    return mirsol::CountCharsOf(text, ",");
}

// The leading decimal number of a value, as atoi reads it, 0 when none.
int32_t LeadingNumber(std::string_view value)
{
    const std::string text(value);
    const long long number = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(number < INT_MIN ? INT_MIN : number > INT_MAX ? INT_MAX : number);
}

// Moves to the next line that holds "Id=" (a block's first line) and gives
// what follows it. False at the end of the text or at the next section's
// head, so that nothing after [Dependencies] becomes a record.
bool NextBlock(CTextFile& file, char (&line)[kGpdLineSize], std::string_view& id)
{
    while (file.ReadLine(line, kGpdLineSize) >= 0) {
        const std::string_view text(line);
        const std::size_t start = text.find_first_not_of(" \t");
        if (start != std::string_view::npos && text[start] == '[')
            return false;
        if (const std::size_t at = text.find("Id="); at != std::string_view::npos) {
            id = text.substr(at + 3);
            return true;
        }
    }
    return false;
}

// A block's lines after its first, up to an empty line or the end of the
// text. NULL when the block was read; otherwise why it could not be.
const char* ReadBlock(CTextFile& file, tagGpdRecord& record, std::optional<std::string>& depsOnDeps)
{
    bool flagsSeen = false;
    bool eventFieldsSeen = false;
    char line[kGpdLineSize];
    while (file.ReadLine(line, sizeof line) > 0) {
        std::string_view value;
        switch (KeyOf(line, value)) {
        case Key::Id:
            if (!CopyValue(record.Id, value))
                return "Id longer than 47 characters";
            break;
        case Key::Fields:
            if (!CopyValue(record.Fields, value))
                return "Fields longer than 511 characters";
            record.FieldsCount = Commas(value) + 1 + (record.EvFlds[0] ? 1 : 0);
            if (record.FieldsCount > kGpdMaxFields)
                return "more than 64 fields";
            break;
        case Key::Flags:
            if (!value.empty() && Commas(value) != Commas(record.Fields))
                return "Flags do not match Fields";
            if (!ParseFieldFlags(value, record.Flags))
                return "Flags have a group longer than 10 letters";
            flagsSeen = true;
            break;
        case Key::Error: record.Error = LeadingNumber(value); break;
        case Key::Parameters:
            if (!CopyValue(record.Parameters, value))
                return "Parameters longer than 255 characters";
            break;
        case Key::Logic: record.Logic = ParseLogic(value); break;
        case Key::Comment: CutValue(record.Comment, value); break;
        case Key::DepsOnStd:
            if (!value.empty() && Commas(value) != Commas(record.Fields))
                return "DepsOnStd does not match Fields";
            if (!ParseDepsOnStd(value, record.DepsOnStd))
                return "DepsOnStd has a group longer than 9 letters";
            break;
        case Key::DepsOnDeps: depsOnDeps = std::string(value); break;
        case Key::Status:
            if (value.find("Disabled") != std::string_view::npos)
                record.Status |= GPD_STATUS_DISABLED;
            break;
        case Key::EvFlds:
            if (!CopyValue(record.EvFlds, value))
                return "EvFlds longer than 511 characters";
            record.EvFldsCount = Commas(value) + (value.empty() ? 0 : 1);
            if (record.EvFldsCount > kGpdMaxFields)
                return "more than 64 event fields";
            eventFieldsSeen = true;
            break;
        case Key::EvFlgs:
            if (!value.empty() && Commas(value) != Commas(record.EvFlds))
                return "EvFlgs do not match EvFlds";
            if (!ParseFieldFlags(value, record.EvFlgs))
                return "EvFlgs have a group longer than 10 letters";
            flagsSeen = true;
            break;
        case Key::FuncName:
            if (!CopyValue(record.FuncName, value))
                return "FuncName longer than 47 characters";
            break;
        case Key::None: break;
        }
    }
    if (!flagsSeen)
        for (int k = 0; k < record.FieldsCount; ++k)
            record.Flags[k] = GPD_E;
    if (!eventFieldsSeen) {
        std::memcpy(record.EvFlds, record.Fields, sizeof record.EvFlds);
        record.EvFldsCount = record.FieldsCount;
        for (int k = 0; k < record.FieldsCount; ++k)
            record.EvFlgs[k] = record.Flags[k];
    }
    return nullptr;
}

void ReportBlock(const char* path, const tagGpdRecord& record, const char* reason)
{
    basloConsole("*** File %s, dependency \"%.47s\": %s; the rest is not read", path, record.Id, reason);
}

} // namespace

int CGpdFile::Load(const char* path)
{
    records.SetCurCnt(0);
    messages.SetCurCnt(0);
    if (!path || !filePath.Set(path))
        return 0;
    return ReadFormProperties(path) && ReadDependencies(path) && ReadErrors(path) ? 1 : 0;
}

int CGpdFile::ReadFormProperties(const char* path)
{
    int size = sizeof CorrFunctionDLL;
    CorrFunctionDLL[0] = '\0';
    if (!GetProfileString(CorrFunctionDLL, &size, kFormProperties, "CorrFunctionDLL"))
        return 0;
    CallType = GetProfileInt(kFormProperties, "CallType");
    size = sizeof ProgId;
    if (!GetProfileString(ProgId, &size, kFormProperties, "ProgId"))
        return 0;
    size = sizeof idLogPage;
    if (!GetProfileString(idLogPage, &size, kFormProperties, "idLogPage") || idLogPage[0] == '\0') {
        // The file is named by the form ID.
        PathRecord name(path);
        CutValue(idLogPage, static_cast<const char*>(name.KeepBaseName()));
    }
    return 1;
}

int CGpdFile::ReadDependencies(const char* path)
{
    records.SetCurCnt(0);
    CTextFile file;
    if (!file.Load(path, kReadOnlyBinary) || !file.Seek("[Dependencies]", 0))
        return 0;

    // Resolved once every record is known, so that an Id further down counts.
    std::map<int, std::string> depsOnDeps;
    const auto record = std::make_unique<tagGpdRecord>();
    char line[kGpdLineSize];
    std::string_view id;
    while (NextBlock(file, line, id)) {
        std::memset(record.get(), 0, sizeof *record);
        std::memset(record->DepsOnStd, 0x3F, sizeof record->DepsOnStd);
        CutValue(record->Id, id);
        std::optional<std::string> deps;
        if (const char* failure = ReadBlock(file, *record, deps)) {
            ReportBlock(path, *record, failure);
            return 0;
        }
        int index = -1;
        if (records.GetCurCnt() >= kGpdMaxRecords) {
            ReportBlock(path, *record, "more than 1024 records");
            return 0;
        }
        if (!records.Push(record.get(), &index)) {
            ReportBlock(path, *record, "out of memory");
            return 0;
        }
        if (deps)
            depsOnDeps[index] = std::move(*deps);
    }

    const RecordIndex byId = IndexById();
    for (int i = 0; i < records.GetCurCnt(); ++i) {
        const auto deps = depsOnDeps.find(i);
        tagGpdRecord& each = *records[i];
        if (!ParseDepsOnDeps(each, deps == depsOnDeps.end() ? "" : deps->second.c_str(), byId)) {
            ReportBlock(path, each, "DepsOnDeps has an Id longer than 47 characters");
            return 0;
        }
    }
    return 1;
}

CGpdFile::RecordIndex CGpdFile::IndexById() const
{
    RecordIndex index;
    for (int i = 0; i < records.GetCurCnt(); ++i)
        index.emplace(records[i]->Id, i); // the first record of an Id keeps it
    return index;
}

int CGpdFile::ParseDepsOnDeps(tagGpdRecord& record, const char* text, const RecordIndex& byId) const
{
    const std::string_view list(text);
    const std::size_t slotCount = std::min<std::size_t>(static_cast<std::size_t>(Commas(list)) + 1, kGpdMaxDeps);
    std::vector<char> slots(slotCount * kGpdIdSize);
    const int count = mirsol::SplitToSlots(slots, kGpdIdSize, list, ",");
    if (count < 0)
        return 0;
    // Ids that name no record are dropped.
    record.DepsOnDepsCount = 0;
    for (int i = 0; i < count; ++i) {
        const auto found = byId.find(&slots[static_cast<std::size_t>(i) * kGpdIdSize]);
        if (found != byId.end())
            record.DepsOnDeps[record.DepsOnDepsCount++] = found->second;
    }
    return 1;
}

int CGpdFile::ReadErrors(const char* path)
{
    messages.SetCurCnt(0);
    CTextFile file;
    if (!file.Load(path, kReadOnlyBinary) || !file.Seek("[Errors]", 0))
        return 0;
    // Numbered from 1 in file order: the first number missing ends the list.
    for (int n = 1; messages.GetCurCnt() < kMaxMessages; ++n) {
        char marker[32];
        std::snprintf(marker, sizeof marker, "Error%d=", n);
        if (!file.Seek(marker, 2))
            break;
        tagGpdMessage message{};
        file.ReadLine(message.text, sizeof message.text);
        if (!messages.Push(&message))
            return 0;
    }
    return 1;
}
