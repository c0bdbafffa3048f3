// libFuzzer entry: read whatever bytes come in as the recognition parameter
// file, with and without the adjustments, then as a frame file.

#include <baslo/baslo.h>

#include "frames/frame_file.h"
#include "recognition/recog_params.h"
#include "support/recog_struct.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

void quietConsole(const char*, void*) {}

// The readers work on files: each input goes to one scratch file per process.
const std::string& scratchPath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("recog-files-fuzz-" + std::to_string(::getpid()) + ".ini"))
            .string();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    basloSetConsoleHandler(quietConsole, nullptr, BASLO_CONSOLE_HANDLER_ONLY);
    const std::string& path = scratchPath();
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    for (int flag = 0; flag <= 1; ++flag) {
        const int result = init_par(path.c_str(), flag);
        if (result != 1 && result != -7 && result != -8 && result != -3)
            __builtin_trap();
        const int32_t limit = BarParams().pageTimeLimitMs;
        if (limit != 0 && (limit < kBarShortestLimitMs || limit > kBarLongestLimitMs))
            __builtin_trap();
    }

    char** blocks = nullptr;
    int32_t lastBlock = -1;
    BarFrame** frames = nullptr;
    int32_t lastFrame = -1;
    if (read_frm(path.c_str(), &blocks, &lastBlock, &frames, &lastFrame) == 0) {
        for (int32_t i = 0; i <= lastFrame; ++i) {
            const tagRect16 box = frames[i]->box;
            if (box.right - box.left < 1 || box.bottom - box.top < 1)
                __builtin_trap(); // an empty box never passes
        }
        FreeBlocksAnd(blocks, lastBlock, frames);
    }
    std::remove(path.c_str());
    basloSetConsoleHandler(nullptr, nullptr, 0);
    return 0;
}
