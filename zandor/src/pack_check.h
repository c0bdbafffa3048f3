#pragma once
// What an open and a create find in a pack's files before they write
// anything: neither function here changes a byte.

namespace zandor {

class PackPaths;
struct LeftJournal;

// Checks the pack's files as they will be once the commit that `left`
// records is undone: the main file holds a header of version 1; each record
// file ($00 to $09, with `extended` also $11 and $12) a whole header and
// whole records, $00, $11 and $12 alone may be missing; every text of the
// heap lies inside its data file, after the text before it; a record file
// is empty only in a pack that holds nothing else, a new one, since every
// pack that holds anything has the headers of all its files; and the files
// agree with each other (pack_cross_check.h). The first defect found is reported with the file it
// lies in. When the files as they are now agree, the journal is the one
// that does not belong to them, and is named too. true when there is none.
bool CheckPackFiles(const PackPaths& paths, const LeftJournal& left, bool extended);

// Whether the files at the pack's names are what a create that did not end
// left when creates made the main file in place first and wrote its header
// last: a main file shorter than its header and holding a part of a new
// pack's header, each record file missing or a part of its own header, no
// text data and no journal. Such a pack holds nothing at all.
bool IsUnfinishedPack(const PackPaths& paths, bool extended);

} // namespace zandor
