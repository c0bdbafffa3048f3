#include "win/profile.h"

#include "profile_document.h"
#include "profile_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using win_profile::ProfileDocument;
using win_profile::ReadResult;

namespace {

// The document of a file; an unreadable or missing file reads as empty.
ProfileDocument loadForReading(LPCSTR fileName)
{
    std::string bytes;
    if (fileName)
        win_profile::readProfileFile(win_profile::localPath(fileName), bytes);
    return ProfileDocument(bytes);
}

DWORD copyText(std::string_view text, LPSTR buffer, DWORD size)
{
    const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

DWORD copyList(const std::vector<std::string_view>& names, LPSTR buffer, DWORD size)
{
    std::string joined;
    for (std::string_view name : names) {
        joined += name;
        joined += '\0';
    }
    if (joined.size() + 1 <= size) {
        std::memcpy(buffer, joined.data(), joined.size());
        buffer[joined.size()] = '\0';
        if (joined.empty() && size >= 2)
            buffer[1] = '\0';
        return static_cast<DWORD>(joined.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, joined.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

std::string_view withoutTrailingBlanks(LPCSTR text)
{
    std::string_view s = text ? text : "";
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Leading sign and digits, as the Windows call reads a number.
UINT parseProfileInt(std::string_view text)
{
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    const int64_t limit = negative ? int64_t{1} << 31 : std::numeric_limits<INT>::max();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(limit, value * 10 + (text[i] - '0'));
    return static_cast<UINT>(static_cast<INT>(negative ? -value : value));
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Names and values that would read back as different lines are refused
// rather than written.
bool writable(LPCSTR section, LPCSTR key, LPCSTR value)
{
    const std::string_view s = section;
    if (hasLineBreak(s) || s.find(']') != std::string_view::npos)
        return false;
    if (key) {
        const std::string_view k = key;
        const std::size_t first = k.find_first_not_of(" \t");
        if (hasLineBreak(k) || k.find('=') != std::string_view::npos || first == std::string_view::npos ||
            k[first] == '[' || k[first] == ';')
            return false;
    }
    return !(value && hasLineBreak(value));
}

} // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName)
{
    if (!buffer || size == 0)
        return 0;
    const ProfileDocument document = loadForReading(fileName);
    if (!section)
        return copyList(document.sectionNames(), buffer, size);
    if (!key)
        return copyList(document.keyNames(section), buffer, size);
    const std::optional<std::string_view> value = document.value(section, key);
    return copyText(value ? *value : withoutTrailingBlanks(defaultValue), buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    if (!section || !key)
        return static_cast<UINT>(defaultValue);
    const ProfileDocument document = loadForReading(fileName);
    const std::optional<std::string_view> value = document.value(section, key);
    if (!value || value->empty())
        return static_cast<UINT>(defaultValue);
    return parseProfileInt(*value);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (!section || !fileName || !writable(section, key, value))
        return FALSE;
    const std::string path = win_profile::localPath(fileName);
    std::string before;
    const ReadResult read = win_profile::readProfileFile(path, before);
    if (read == ReadResult::Failed)
        return FALSE;
    // Deleting from a file that is not there leaves nothing to do.
    if (read == ReadResult::Missing && (!key || !value))
        return TRUE;

    ProfileDocument document(before);
    if (!key)
        document.deleteSection(section);
    else if (!value)
        document.deleteKey(section, key);
    else
        document.setValue(section, key, value);

    const std::string after = document.bytes();
    if (read == ReadResult::Ok && after == before)
        return TRUE;
    return win_profile::replaceProfileFile(path, after) ? TRUE : FALSE;
}
