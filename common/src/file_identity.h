#pragma once
// Whether two looks saw one file: the same device and inode.

#include <sys/stat.h>

namespace common {

inline bool sameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace common
