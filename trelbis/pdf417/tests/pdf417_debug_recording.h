#pragma once
// Debug services that record what the PDF417 reader shows on its node.

#include "pdf417/pdf417_debug.h"

#include <engine_testing/log_line.h>
#include <engine_testing/scoped_env.h>
#include <engine_testing/scratch_dir.h>
#include <hh/geometry16.h>

#include <cstdarg>
#include <filesystem>
#include <string>
#include <vector>

namespace pdf417test {

struct DrawnLine {
    tagPoint16 from, to;
    uint32_t colour;
    int thickness;
};

struct DebugRecording {
    std::vector<std::string> log;
    std::vector<DrawnLine> lines;
    int waits = 0;
};

inline DebugRecording& Recorded()
{
    static DebugRecording recording;
    return recording;
}

inline void RecordLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Recorded().log.push_back(engine_testing::LogLine(format, args));
    va_end(args);
}

inline void RecordLine(const tagPoint16* from, const tagPoint16* to, int, uint32_t colour, int thickness,
                       SkarboTreeNode*)
{
    Recorded().lines.push_back({*from, *to, colour, thickness});
}

inline void RecordWait(SkarboTreeNode*) { ++Recorded().waits; }

// The recording services on the reader's node, which shows, for the life of
// the object; the recording starts empty. A node that shows dumps each result
// to a file on drive c:, so the drives are a scratch folder of the object's.
class ScopedDebugNode {
public:
    explicit ScopedDebugNode(bool detailed)
    {
        Recorded() = {};
        services_.log = RecordLog;
        services_.drawLine = RecordLine;
        services_.wait = RecordWait;
        Pdf417Debug& d = Pdf417DebugState();
        d.services = &services_;
        d.node.state = 1;
        d.detailed = detailed;
    }
    ~ScopedDebugNode() { Pdf417DebugState() = Pdf417Debug{}; }
    ScopedDebugNode(const ScopedDebugNode&) = delete;
    ScopedDebugNode& operator=(const ScopedDebugNode&) = delete;

    const std::filesystem::path& drives() const { return drives_.path(); }

private:
    engine_testing::ScratchDir drives_;
    engine_testing::ScopedEnv driveRoot_{"BASLO_DRIVE_ROOT", drives_.path().string()};
    SkarboServices services_{};
};

} // namespace pdf417test
