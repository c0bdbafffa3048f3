#include "hh/pathrecord.h"

#include <cstddef>
#include <cstring>

#include "hh/assertion.h"

namespace {

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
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
