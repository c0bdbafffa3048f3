#include "hh/pathrecord.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "hh/assertion.h"

namespace {

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// A path as the run time's split takes it apart.
struct PathParts {
    std::string_view drive;  // "X:" or empty
    std::string_view folder; // up to and with the last separator
    std::string_view name;
    std::string_view extension; // from the name's last '.', the dot included
};

PathParts Split(std::string_view path)
{
    PathParts parts;
    if (path.size() >= 2 && path[1] == ':') {
        parts.drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    const std::size_t lastSeparator = path.find_last_of("\\/");
    if (lastSeparator != std::string_view::npos) {
        parts.folder = path.substr(0, lastSeparator + 1);
        path.remove_prefix(lastSeparator + 1);
    }
    const std::size_t dot = path.rfind('.');
    parts.name = path.substr(0, dot);
    if (dot != std::string_view::npos)
        parts.extension = path.substr(dot);
    return parts;
}

// The run time's join: the folder gets its separator, the extension its dot.
std::string Join(const PathParts& parts)
{
    std::string path(parts.drive);
    path += parts.folder;
    if (!parts.folder.empty() && !isSeparator(parts.folder.back()))
        path += '\\';
    path += parts.name;
    if (!parts.extension.empty() && parts.extension.front() != '.')
        path += '.';
    path += parts.extension;
    return path;
}

} // namespace

PathRecord::PathRecord() : text{}, flag(0)
{
    static_assert(offsetof(PathRecord, text) == 0 && offsetof(PathRecord, flag) == 260);
}

PathRecord::PathRecord(const char* source) : PathRecord()
{
    if (source)
        Set(source);
}

int PathRecord::Set(const char* source)
{
    if (source && !Copy(source))
        return 0;
    flag = 0;
    return 1;
}

int PathRecord::Copy(const char* source)
{
    if (!HH_CHECK(source!=NULL))
        return 0;
    std::size_t length = std::strlen(source);
    if (!HH_CHECK(length<kCapacity))
        return 0;
    std::memmove(text, source, length + 1);
    return 1;
}

int PathRecord::Append(const char* tail)
{
    if (!HH_CHECK(tail!=NULL))
        return 0;
    std::size_t used = std::strlen(text);
    std::size_t length = std::strlen(tail);
    if (!HH_CHECK(used+length<kCapacity))
        return 0;
    std::memmove(text + used, tail, length + 1);
    return 1;
}

int PathRecord::AddBackslash()
{
    std::size_t used = std::strlen(text);
    if (used == 0 || isSeparator(text[used - 1]))
        return 1;
    return Append("\\");
}

PathRecord& PathRecord::ReplaceExtension(const char* extension)
{
    if (HH_CHECK(extension!=NULL)) {
        PathParts parts = Split(text);
        parts.extension = extension;
        Copy(Join(parts).c_str());
    }
    return *this;
}

PathRecord& PathRecord::ReplaceFileName(const char* name)
{
    if (HH_CHECK(name!=NULL)) {
        PathParts parts = Split(text);
        parts.name = name;
        parts.extension = {};
        Copy(Join(parts).c_str());
    }
    return *this;
}

PathRecord& PathRecord::KeepBaseName()
{
    const PathParts parts = Split(text);
    Copy(std::string(parts.name).c_str());
    return *this;
}

PathRecord& PathRecord::KeepFileName()
{
    const PathParts parts = Split(text);
    Copy((std::string(parts.name) + std::string(parts.extension)).c_str());
    return *this;
}

PathRecord& PathRecord::KeepExtension()
{
    const PathParts parts = Split(text);
    Copy(std::string(parts.extension).c_str());
    return *this;
}

void PathRecord::Clear()
{
    text[0] = '\0';
    flag = 0;
}

char* NormalizePath(char* path)
{
    if (!path)
        return path;
    // The drive and folder of the path's split are always its own prefix:
    // everything up to the last separator, or the drive alone.
    char* cut = path;
    if (path[0] != '\0' && path[1] == ':')
        cut = path + 2;
    for (char* p = path; *p; ++p)
        if (isSeparator(*p))
            cut = p + 1;
    *cut = '\0';
    return path;
}
