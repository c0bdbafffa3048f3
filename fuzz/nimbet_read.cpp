// libFuzzer entry: an image file opened by the image-file library and read
// through the transfer handshake, each page once as the file offers it and
// the first page once more as 8-bit grey.

#include "fuzz_support.h"
#include "quiet_grulen.h"

#include <imagekit/read.h>
#include <nimbet/nimbet.h>

#include <string>

namespace {

bool wantGrey = false;

int negotiate(tagImgInfo* info)
{
    if (info->step != CS_OFFER)
        return 1; // the confirmation: take it
    info->step = CS_BID;
    if (wantGrey) {
        info->colors = 0;
        info->colorTable = nullptr;
        info->samples = 1;
        info->bitsPerSample = 8;
    }
    return 1;
}

int32_t transfer(void*, int32_t length) { return length; }
void close() {}

// Stops the kit at a page's header.
struct HeaderOnly final : imagekit::RowSink {
    bool header(const imagekit::ImageHeader&) override { return false; }
    bool row(int32_t, std::span<const uint8_t>) override { return false; }
};

// The library reads pages up to the largest real page; the fuzzer is to
// spend its time on parsing, not on filling hundreds of megabytes.
bool pageIsSmall(const std::string& path, int kitPage)
{
    imagekit::Limits small;
    small.maxWidth = 4096;
    small.maxHeight = 4096;
    small.maxImageBytes = 16u << 20;
    HeaderOnly sink;
    const auto read = imagekit::readPage(path, kitPage, imagekit::RowOrder::TopFirst, sink, small);
    return read.code() != imagekit::ErrorCode::TooLarge;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::quietConsole();
    fuzz::quietGrulen();
    const std::string path = fuzz::writeInput(data, size, ".img");
    uint32_t format = 0;
    int16_t pages = 0;
    NimbetFile* file = nimbetOpenFile(path.c_str(), NIMBET_READ, &format, &pages);
    if (!file) {
        imagekit::clearErrors();
        return 0;
    }
    tagImgImport consumer{negotiate, transfer, nullptr, close};
    for (int page = 1; page <= pages && page <= 4; ++page) {
        if (!pageIsSmall(path, page - 1))
            continue;
        wantGrey = false;
        nimbetReadImage(file, &consumer, page);
        if (page == 1) {
            wantGrey = true;
            nimbetReadImage(file, &consumer, page);
        }
    }
    nimbetCloseFile(file);
    imagekit::clearErrors();
    return 0;
}
