// Writing a dependency file back: the form properties, the records of the
// order list, and the messages they use.

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include <baslo/baslo.h>
#include <common/replace_file.h>

#include "gpd/gpd_file.h"
#include "gpd/gpd_flags.h"
#include "text/count.h"

namespace {

constexpr std::size_t kNativePathMax = 4096;

template <std::size_t N>
std::string_view Text(const char (&text)[N])
{
    return {text, strnlen(text, N)};
}

// Lines joined by CR LF: no empty line before the first; an empty last
// line ends the text with CR LF.
class Lines {
public:
    void Add(std::string_view line)
    {
        if (!first)
            text += "\r\n";
        first = false;
        text += line;
    }
    void Add(std::string_view key, std::string_view value)
    {
        Add(key);
        text += value;
    }
    const std::string& Text() const { return text; }

private:
    std::string text;
    bool first = true;
};

// The number of entries a list's text names: one per comma-separated slot
// (an empty Fields text counts one, as the reader counts it; an empty
// EvFlds text none). The flag texts are written with this many groups
// rather than with the stored count, which a block whose EvFlds came before
// its Fields holds one too high: the reader would refuse such a file.
int NamedFields(std::string_view list, bool emptyCountsOne)
{
    const int n = list.empty() && !emptyCountsOne ? 0 : mirsol::CountCharsOf(list, ",") + 1;
    return std::min(n, kGpdMaxFields);
}

void WriteRecord(Lines& lines, const tagGpdRecord& record, const CGpdFile& file)
{
    const int fields = NamedFields(Text(record.Fields), true);
    const int eventFields = NamedFields(Text(record.EvFlds), false);
    const std::span<const uint32_t> depsOnStd(record.DepsOnStd, static_cast<std::size_t>(fields));

    lines.Add("Id=", Text(record.Id));
    lines.Add("Fields=", Text(record.Fields));
    lines.Add("Flags=", FieldFlagsToText(std::span(record.Flags, static_cast<std::size_t>(fields))));
    lines.Add("Error=", std::to_string(record.Error));
    if (record.Parameters[0])
        lines.Add("Parameters=", Text(record.Parameters));
    if (record.Logic)
        lines.Add("Logic=", LogicToText(record.Logic));
    if (record.Comment[0])
        lines.Add("Comment=", Text(record.Comment));
    if (record.Status & GPD_STATUS_DISABLED)
        lines.Add("Status=", "Disabled");
    if (!AllZero(depsOnStd))
        lines.Add("DepsOnStd=", DepsOnStdToText(depsOnStd));
    if (record.DepsOnDepsCount > 0) {
        std::string ids;
        const int count = std::min(record.DepsOnDepsCount, kGpdMaxDeps);
        for (int i = 0; i < count; ++i) {
            if (const tagGpdRecord* other = file.GetRecord(record.DepsOnDeps[i])) {
                ids += ids.empty() ? "" : ",";
                ids += Text(other->Id);
            }
        }
        lines.Add("DepsOnDeps=", ids);
    }
    lines.Add("EvFlds=", Text(record.EvFlds));
    lines.Add("EvFlgs=", EventFlagsToText(std::span(record.EvFlgs, static_cast<std::size_t>(eventFields))));
    lines.Add("FuncName=", Text(record.FuncName));
    lines.Add("");
}

} // namespace

int CGpdFile::Save(const char* path)
{
    if (!path)
        return 0;
    CompactErrors();

    Lines lines;
    lines.Add("[Form Properties]");
    lines.Add("CorrFunctionDLL=", Text(CorrFunctionDLL));
    lines.Add("CallType=", std::to_string(CallType));
    lines.Add("ProgId=", Text(ProgId));
    lines.Add("idLogPage=", Text(idLogPage));
    lines.Add("");
    lines.Add("[Dependencies]");
    int cursor = -1;
    for (int index; (index = NextRecordIndex(cursor)) != -1;)
        if (const tagGpdRecord* record = GetRecord(index))
            WriteRecord(lines, *record, *this);
    lines.Add("[Errors]");
    for (int n = 1; n <= messages.GetCurCnt(); ++n)
        lines.Add("Error" + std::to_string(n) + "=", Text(messages[n - 1]->text));
    lines.Add("");

    std::string native(kNativePathMax, '\0');
    const int length = basloNormalizePath(path, native.data(), native.size());
    if (length < 0)
        return 0;
    native.resize(static_cast<std::size_t>(length));
    return common::replaceFile(native, lines.Text()) == 0 ? 1 : 0;
}
