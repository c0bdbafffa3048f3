#pragma once
// A scan's copy on its way into a pack's image folder. The folder may be
// shared: merges into packs of one name, from other processes and other
// users, copy into the same folder at the same time, so a name that was
// free when looked at may hold another's scan by the time the copy takes
// it. The copy is therefore written once, through the descriptor that made
// it, into a temporary file of its own beside the names it may take, and
// takes a name only where nothing stands: nothing under a name is ever
// replaced, and a name taken meanwhile leaves the copy waiting for the
// next one.

#include <sys/stat.h>

#include <string>

namespace zandor {

// The ways a copy takes its name, in the order tried: a rename that
// refuses a name already taken; where the file system lacks that (a
// network share), a second link to the copy, its temporary name then
// removed; where links are refused too, the name made exclusively and the
// copy written into it, as no other way leaves the name alone.
enum class PlacingWay { kRenameNoReplace, kLink, kExclusiveCreate };

class ScanCopy {
public:
    // A copy of the scan open at `scanFd` (not owned), made as the
    // standard services copy a file: its bytes, permission bits and
    // last-write time.
    explicit ScanCopy(int scanFd) : scan(scanFd) {}
    // The temporary file, where it was not placed, is removed.
    ~ScanCopy();
    ScanCopy(const ScanCopy&) = delete;
    ScanCopy& operator=(const ScanCopy&) = delete;

    enum class Placing { kPlaced, kTaken, kFailed };
    // Gives the copy the engine path `to`, unless something stands under it
    // by now (kTaken, and the copy stays for a name of the same folder).
    // The copy is written at the first call, beside that name.
    Placing PlaceAs(const std::string& to);

private:
    bool Write(const std::string& beside);
    Placing Place(const std::string& nativePath);
    Placing WriteExclusively(const std::string& nativePath);
    void Placed(const std::string& nativePath);
    bool TemporaryIsOurs() const;

    int scan;
    struct stat source {};
    std::string temporary;
    int copy = -1; // the temporary file, open
};

// Tests stand where a copy is about to take a name that was free when
// looked at, to put something there first, or where another could swap
// its temporary file, and may have the file system taken for one that
// lacks a way of placing.
class PlacingSeam {
public:
    virtual ~PlacingSeam() = default;
    virtual void BeforePlacing(const std::string& nativePath) = 0;
    // The copy's temporary name was found to stand for it: the last look
    // before it takes its name.
    virtual void Looked(const std::string&) {}
    virtual bool Lacks(PlacingWay way) = 0;
};

// Installs the seam (nullptr: none). The library does not own it.
void SetPlacingSeam(PlacingSeam* seam);

} // namespace zandor
