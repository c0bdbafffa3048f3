// libFuzzer entry: identify and load every page of whatever bytes come in,
// under small limits so that the fuzzer spends its time on parsing.

#include <imagekit/read.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    imagekit::Limits limits;
    limits.maxWidth = 4096;
    limits.maxHeight = 4096;
    limits.maxImageBytes = 16u << 20;
    const std::span<const uint8_t> bytes(data, size);
    auto info = imagekit::readInfoFromMemory(bytes, limits);
    const int pages = info ? info->pageCount : 1;
    for (int page = 0; page < pages && page < 4; ++page)
        (void)imagekit::loadImageFromMemory(bytes, page, limits);
    imagekit::clearErrors();
    return 0;
}
