// libFuzzer entry: read whatever bytes come in as a raw grey file.

#include <fotrex/grey2xx.h>
#include <grulen/assert_report.h>
#include <grulen/bin_file.h>
#include <grulen/console.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

int quietAssert(const char*, const char*, int, const char*)
{
    return GRULEN_ASSERT_CONTINUE;
}

int quietConsole(const char*)
{
    return 0;
}

// The reader works on files: each input goes to one scratch file per process.
const std::string& scratchPath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("grey-file-fuzz-" + std::to_string(::getpid()) + ".raw")).string();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    grulenSetAssertHandler(quietAssert);
    grulenSetConsoleHandler(quietConsole);
    const std::string& path = scratchPath();
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    {
        BinFile file(path.c_str(), OP_READ);
        TGrey2xx image;
        if (image.read(file) && !image.isEmpty()) {
            // A read image is whole: every row can be delivered.
            image.GreyOut();
            std::string row(size_t(image.Width()), '\0');
            for (int y = 0; y < image.Height(); ++y)
                image.GetBlock(row.data(), y, 1, uint16_t(row.size()));
        }
        GrulenObject::GetError();
    }
    GrulenObject::GetError();
    std::remove(path.c_str());
    return 0;
}
