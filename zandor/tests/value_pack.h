#pragma once
// The least a pack holds that a test can lose: one page type with one
// field, and a page of that type with a value; and a writer of the value
// killed in the middle of its commit. For the tests of the pack calls and
// of their users.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include <zandor/zandor.h>

#include "step_seams.h"

namespace zandor_testing {

// Whether every call that writes the value into the new, empty `pack` was
// acknowledged.
inline bool WriteOneValue(ZandorPack* pack, const char* value)
{
    const unsigned char descr[1024] = {'T'};
    return ZandorAddPageType(pack, descr) == 1 && ZandorAddField(pack, 1, descr, 0) == 1 &&
           ZandorCreatePage(pack, 1, 0) == 1 && ZandorSetFieldValue(pack, 1, 1, value, nullptr) == 1;
}

// The value of field 1 on each page of the open `pack`, "<none>" where
// there is none.
inline std::vector<std::string> ValuesOf(ZandorPack* pack)
{
    std::vector<std::string> values;
    for (uint32_t g = ZandorGetNextPage(pack, 0, 0, 0); g != 0; g = ZandorGetNextPage(pack, g, 0, 0)) {
        const char* text = ZandorGetFieldValue(pack, g, 1, nullptr);
        values.push_back(text ? text : "<none>");
    }
    return values;
}

// The same of the pack at `path`; {"<no pack>"} when the pack does not open.
inline std::vector<std::string> ValuesAt(const std::string& path)
{
    ZandorPack* pack = ZandorPackOpen(path.c_str(), nullptr);
    if (!pack)
        return {"<no pack>"};
    const std::vector<std::string> values = ValuesOf(pack);
    ZandorPackClose(pack);
    return values;
}

// The values of ValuesAt as a message shows them: a pack of no page has none.
inline std::string ValuesText(const std::vector<std::string>& values)
{
    std::string text;
    for (const std::string& value : values)
        text += (text.empty() ? "" : ", ") + value;
    return values.empty() ? "no value" : text;
}

// Whether `body`, run in a process of its own, dies there of SIGKILL.
template <typename Body>
bool DiesKilled(Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Whether a writer of the pack at `path`, killed inside the commit of a new
// value, dies there: after its `step`-th step (or as `way` says), by
// default before any write of the commit reaches the pack's files; from
// the third on, some have.
inline bool KilledWriting(const std::string& path, uint64_t step = 2, StepKiller::Way way = StepKiller::Way::kAfter)
{
    return DiesKilled([&] {
        ZandorPack* pack = ZandorPackOpen(path.c_str(), nullptr);
        StepKiller killer(way, step);
        zandor::SetWriteSeam(&killer);
        ZandorSetFieldValue(pack, 1, 1, "lost", nullptr);
    });
}

} // namespace zandor_testing
