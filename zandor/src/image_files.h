#pragma once
// The image files of a merge, by engine path. The scan a source names is
// only read, so it is read where its name leads, through symbolic links
// too: scans are often kept elsewhere and linked into a pack's image
// folder, and reading one writes nothing anywhere. Only a plain file is
// read, and the open never waits (a FIFO). In the destination's image
// folder, where the merge writes and, undoing it, deletes, no name is
// followed (pack_file_open.h): whatever stands there, a link that leads
// nowhere too, is a file of its own, compared only when it is a plain file
// itself; a copy takes a name nothing stands under, never replacing
// (scan_copy.h), and is undone by deleting that name.

#include <string>

namespace zandor {

class SourceScan {
public:
    // Opens the scan at `enginePath`, through its links.
    explicit SourceScan(const std::string& enginePath);
    ~SourceScan();
    SourceScan(const SourceScan&) = delete;
    SourceScan& operator=(const SourceScan&) = delete;

    // Why the scan cannot be read, in the engine's text; empty when it can.
    const std::string& Refusal() const { return refusal; }
    // Whether the plain file under the name `placed` (never followed) holds
    // the scan's bytes.
    bool SameBytesAs(const std::string& placed) const;
    // The scan, open for reading, for its copy (scan_copy.h); -1 when it
    // cannot be read.
    int Descriptor() const { return fd; }

private:
    int fd = -1;
    std::string refusal;
};

// Whether anything stands under the name in an image folder, a link that
// leads nowhere too.
bool ImageNameTaken(const std::string& enginePath);

} // namespace zandor
