#pragma once
// Writing a file over in place, for a replacement whose new file cannot
// take the old one's place: the whole output is made first, in memory, and
// the disk is touched only once it is whole. What a kill or a power loss
// in the midst of the writing leaves is torn; a disk too full is found
// before the first byte of the old content is overwritten, where the file
// system can reserve room.

#include <sys/stat.h>

#include <string>

namespace common {

// A file in memory, open for reading and writing, that holds the output
// until it is whole. -1 with errno when none can be had.
int memoryFile();

// Writes the bytes of `content`, from its start, over the file at `target`
// and cuts it to their length, once the name is found to stand for the
// plain file `looked` saw (ESTALE else); a link there is never followed.
// 0 when every byte reached the disk, else the errno of the step that
// failed: before any byte of the old content was overwritten where the
// room could not be had (ENOSPC, EDQUOT).
int writeInPlace(const std::string& target, const struct stat& looked, int content);

} // namespace common
