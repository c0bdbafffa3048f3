#pragma once
// The moments of a file replacement at which another user who may write in
// the target's folder can put something under the temporary file's name:
// after it is created, while the writer fills it; after it is written,
// before the rename; and between the last look at the name and the rename.
// A test installs a seam to act there for certain, where such a user would
// win a race only now and then.

#include "common_export.h"

#include <string>

namespace common {

class ReplacementSeam {
public:
    virtual ~ReplacementSeam() = default;
    // The temporary file `temporaryPath` was just created, and is open.
    virtual void Created(const std::string& temporaryPath) = 0;
    // Its content is written and flushed; the rename over the target is next.
    virtual void Renaming(const std::string& temporaryPath) = 0;
    // The name was found to stand for the created file, the last look before
    // the rename.
    virtual void Looked(const std::string&) {}
};

// Installs the seam (nullptr: none) for every replacement of the process;
// the library does not own it. Not to be changed while a replacement runs.
COMMON_EXPORT void setReplacementSeam(ReplacementSeam* seam);

} // namespace common
