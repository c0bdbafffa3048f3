#pragma once
// What a replacement does with what stands at its target: the one rule of
// what a writer may write over, and how, for every writer and for
// canReplaceFile, which asks before work that would be lost.
//
// A write changes what a file holds, not who may use it. The new file is
// born the writer's own, so it takes the old one's place only where it can
// be given everything that decided who may use the old one: its bits, its
// group, its access list, and its owner, or an owner whose going takes
// nobody's rights away. Where it cannot, and the kernel lets the writer
// write the old file, that file is written in place once the whole output
// is made; where it may not write that file either, nothing is written.

#include "common/replace_file.h"

#include <sys/stat.h>

#include <string>

namespace common {

struct ReplacementPlan {
    enum Way {
        kRefuse,  // nothing is written: `error` says why
        kNewFile, // nothing to keep: no file there, a link replaced as one, or a copy that sets its own bits
        kReplace, // a new file, given what the old one had, is renamed over it
        kInPlace, // the old file itself is written over
    };
    Way way = kRefuse;
    int error = 0;
    // The new file's permission bits.
    mode_t mode = 0;
    // What stood at the target (kReplace and kInPlace).
    struct stat file {};
    // The writer may write that file itself: a replacement whose new file
    // cannot be made beside it, or cannot be given what it had, writes it
    // in place instead.
    bool writable = false;
    // Its access list as the file system keeps it, "" for none.
    std::string accessList;
    // What the new file has of the old one beyond its bits and list: the
    // owner where root writes, the group where it is born in it or the
    // writer may give it.
    bool keepOwner = false;
    bool keepGroup = false;
};

// The plan for `target` (its links already followed where they are).
ReplacementPlan planReplacement(const std::string& target, const ReplaceOptions& options);

// Gives the new file open at `fd` what the plan keeps of the old one, and
// checks that the file system took it all. 0, else the errno of the step
// that failed (EPERM where the file system kept something else).
int keepAccess(int fd, const ReplacementPlan& plan);

} // namespace common
