// Reading and writing the form description file: the header record, then
// fifteen blocks in a fixed order.

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <baslo/baslo.h>
#include <common/cp1251_literal.h>
#include <common/replace_file.h>
#include <hh/assertion.h>
#include <hh/byteorder.h>

#include "form_block_io.h"
#include "form_container.h"
#include "record_swap.h"
#include "run_time_slots.h"

namespace korvat {

using namespace common::literals;

namespace {

constexpr int kOpenRead = BASLO_O_BINARY | BASLO_O_RDONLY;
// The temporary file of a save, new and empty, is written from its start.
constexpr int kWriteTemporary = BASLO_O_BINARY | BASLO_O_WRONLY;

constexpr auto kOtherOrderWarning = "Предупреждение: Описание формы требует перестановки байтов (Mac-PC)"_cp1251;

// Link masks are n x n words for some n: the handle count when they were built.
bool IsSquare(int count)
{
    long long side = 0;
    while (side * side < count)
        ++side;
    return side * side == count;
}

template <typename Record>
int16_t ReadRecords(BlockReader& reader, XStack<Record>& section)
{
    const int16_t code = reader.ReadSection(section);
    if (code == ER_NONE && reader.Swap())
        SwapRecords(section.GetData(), static_cast<std::size_t>(section.GetCurCnt()));
    if constexpr (WithRunTimeSlot<Record>) {
        for (int i = 0; i < section.GetCurCnt(); ++i)
            ClearRunTimeSlot(section.GetData()[i]);
    }
    return code;
}

template <typename Record>
bool WriteRecords(XFile& file, const XStack<Record>& section)
{
    const Record* records = section.GetData();
    const int count = section.GetCurCnt();
    if constexpr (WithRunTimeSlot<Record>) {
        if (std::any_of(records, records + count, [](const Record& r) { return HasRunTimeSlot(r); })) {
            std::vector<Record> copy(records, records + count);
            for (Record& record : copy)
                ClearRunTimeSlot(record);
            return WriteBlock(file, copy.data(), count * XStack<Record>::kElementSize);
        }
    }
    return WriteBlock(file, records, count * XStack<Record>::kElementSize);
}

} // namespace

int FormContainer::Load(XFile& file)
{
    if (!file.IsOpen())
        return Fail(ER_OPEN);
    BlockReader reader(file);
    if (!reader.ReadBytes(&info, sizeof info))
        return Fail(ER_READ);

    switch (info.byteOrder) {
    case 0:
    case KORVAT_BYTE_ORDER:
        break;
    case KORVAT_BYTE_ORDER_SWAPPED:
        basloConsole("%s", kOtherOrderWarning.c_str());
        SwapRecords(&info, 1);
        reader.SetSwap(true);
        break;
    default:
        return Fail(ER_STRUCTURE);
    }
    // Only after the conversion: the kind is written in our order.
    info.form.tp = FT_FORM;
    ClearRunTimeSlot(info.defaults.text);
    ClearRunTimeSlot(info.defaults.pict);

    if (int16_t code = ReadBlocks(reader); code != ER_NONE)
        return Fail(code);
    if (int16_t code = CheckTables(); code != ER_NONE)
        return Fail(code);
    modified = 0;
    return 1;
}

int16_t FormContainer::ReadBlocks(BlockReader& reader)
{
    int16_t code = ER_NONE;
    auto read = [&](auto& section) {
        if (code == ER_NONE)
            code = ReadRecords(reader, section);
    };
    std::apply([&](auto&... section) { (read(section), ...); }, sections);
    if (code == ER_NONE)
        code = strings.Read(reader);
    read(handles);
    read(transMasks);
    read(baseMasks);
    return code;
}

// The header's counts must match the blocks, and the tables that later
// lookups index must have shapes they can trust.
int16_t FormContainer::CheckTables() const
{
    const tagKorvatTotals& t = info.totals;
    const bool totalsMatch = t.lines == Count<tagKorvatLine>() && t.labels == Count<tagKorvatLabel>()
        && t.marks == Count<tagKorvatMark>() && t.texts == Count<tagKorvatText>()
        && t.picts == Count<tagKorvatPict>() && t.links == Count<tagKorvatLink>()
        && t.blocks == Count<tagKorvatBlock>() && t.rpls == Count<tagKorvatRpl>()
        && t.fonts == Count<tagKorvatFont>();
    if (!totalsMatch)
        return ER_STRUCTURE;

    // Whatever reads an atom by its kind (values, walks, property texts)
    // takes the record for that kind's: a record must carry its section's kind.
    for (uint32_t kind : kAtomKinds) {
        for (int i = 0, n = SectionCount(kind); i < n; ++i)
            if (AtomAt(kind, i)->tp != kind)
                return ER_STRUCTURE;
    }

    const tagKorvatHAtom* entries = handles.GetData();
    if (!std::all_of(entries, entries + handles.GetCurCnt(), [](const tagKorvatHAtom& h) { return IsAtomKind(h.tp); }))
        return ER_STRUCTURE;
    if (!IsSquare(transMasks.GetCurCnt()) || !IsSquare(baseMasks.GetCurCnt()))
        return ER_STRUCTURE;
    return ER_NONE;
}

int FormContainer::Save(XFile& file)
{
    if (!file.IsOpen())
        return Fail(ER_OPEN);
    info.byteOrder = KORVAT_BYTE_ORDER;
    tagKorvatInfo header = info;
    ClearRunTimeSlot(header.defaults.text);
    ClearRunTimeSlot(header.defaults.pict);
    if (!file.WriteExact(&header, sizeof header) || !WriteBlocks(file))
        return Fail(ER_WRITE);
    modified = 0;
    return 1;
}

bool FormContainer::WriteBlocks(XFile& file) const
{
    bool ok = true;
    auto write = [&](const auto& section) { ok = ok && WriteRecords(file, section); };
    std::apply([&](const auto&... section) { (write(section), ...); }, sections);
    ok = ok && strings.Write(file);
    write(handles);
    write(transMasks);
    write(baseMasks);
    return ok;
}

int FormContainer::LoadFile(const char* path)
{
    XFile file;
    if (!path || !file.Open(path, kOpenRead))
        return Fail(ER_OPEN);
    return Load(file);
}

int FormContainer::SaveFile(const char* path)
{
    char native[4096];
    if (!path || basloNormalizePath(path, native, sizeof native) < 0 || !*native)
        return Fail(ER_OPEN);
    const std::string target(native);
    const std::string::size_type slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : target.substr(0, slash + 1);
    if (!basloCheckDirectory(folder.c_str(), 0))
        return Fail(ER_OPEN);

    // The new file takes over the old one's permission bits, and so who may use it.
    common::FileReplacement replacement(target);
    // Something other than a file under the name cannot be replaced: the
    // write fails, as it would at the rename.
    if (replacement.error() == EISDIR || replacement.error() == EINVAL)
        return Fail(ER_WRITE);
    XFile file;
    if (replacement.error() != 0 || !file.Adopt(replacement.reopen(), kWriteTemporary))
        return Fail(ER_OPEN);

    const int wasModified = modified;
    const int saved = Save(file);
    const bool closed = file.Close() != 0;
    if (saved && closed && replacement.commit() == 0)
        return 1;
    replacement.abandon();
    modified = wasModified;
    return saved ? Fail(ER_WRITE) : 0;
}

} // namespace korvat
