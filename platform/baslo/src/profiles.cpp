#include <baslo/baslo.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <common/cp1251_case.h>
#include <win/profile.h>

#include "path_normalizer.h"

namespace {

// The key names of a section, as the private-profile listing gives them.
std::vector<std::string> keysOf(const std::string& path, const char* section)
{
    std::vector<char> list(4096);
    for (;;) {
        const DWORD got = GetPrivateProfileStringA(section, nullptr, "", list.data(),
                                                   static_cast<DWORD>(list.size()), path.c_str());
        if (got + 2 < list.size() || list.size() >= (1u << 24))
            break;
        list.resize(list.size() * 2); // the listing was cut: ask again with room
    }
    std::vector<std::string> keys;
    for (const char* p = list.data(); *p; p += std::strlen(p) + 1)
        keys.emplace_back(p);
    return keys;
}

bool hasKey(const std::string& path, const char* section, const char* key)
{
    const auto keys = keysOf(path, section);
    return std::any_of(keys.begin(), keys.end(),
                       [key](const std::string& k) { return common::cp1251EqualNoCase(k, key); });
}

} // namespace

int basloGetProfileString(char* buffer, int* size, const char* path, const char* section, const char* key,
                          int /*flags*/, const char* defaultValue)
{
    if (!buffer || !size || *size <= 0)
        return 0;
    const auto file = baslo::normalizeArgument(path);
    const bool found = file && section && key && hasKey(*file, section, key);
    const DWORD length = GetPrivateProfileStringA(section, key, defaultValue ? defaultValue : "", buffer,
                                                  static_cast<DWORD>(*size), file ? file->c_str() : "");
    if (!file)
        buffer[0] = '\0';
    *size = file ? static_cast<int>(length) : 0;
    return found ? 1 : 0;
}

int basloGetProfileInt(const char* path, const char* section, const char* key, int defaultValue, int /*flags*/)
{
    const auto file = baslo::normalizeArgument(path);
    if (!file || !section || !key)
        return defaultValue;
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, file->c_str()));
}

int basloSetProfileString(const char* value, const char* path, const char* section, const char* key, int /*flags*/)
{
    const auto file = baslo::normalizeArgument(path, baslo::PathUse::Write);
    if (!file || !section || !key)
        return 0;
    return WritePrivateProfileStringA(section, key, value, file->c_str()) ? 1 : 0;
}

int basloSetProfileInt(int value, const char* path, const char* section, const char* key, int flags)
{
    const std::string text = std::to_string(value);
    return basloSetProfileString(text.c_str(), path, section, key, flags);
}
