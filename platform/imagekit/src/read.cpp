#include "codec.h"
#include "file_io.h"
#include "kit_error.h"

#include <imagekit/read.h>

#include <algorithm>

namespace imagekit {

using namespace detail;

namespace {

constexpr const char* kModule = "read";

Result<const Codec*> findCodec(Bytes data)
{
    if (const Codec* codec = codecForContent(data))
        return codec;
    return makeError(ErrorCode::UnknownFormat, kModule, {});
}

Result<int> pageCountOf(const Codec& codec, Bytes data, const Limits& limits)
{
    return codec.pageCount ? codec.pageCount(data, limits) : Result<int>(1);
}

Status checkPage(const Codec& codec, Bytes data, int page, const Limits& limits)
{
    if (page < 0)
        return makeError(ErrorCode::InvalidArgument, kModule, "page " + std::to_string(page));
    auto count = pageCountOf(codec, data, limits);
    if (!count)
        return count.error();
    if (page >= count.value())
        return makeError(ErrorCode::NoSuchPage, codec.module,
                         "page " + std::to_string(page) + " of " + std::to_string(count.value()));
    return {};
}

Result<FileInfo> infoOf(Bytes data, const Limits& limits)
{
    auto codec = findCodec(data);
    if (!codec)
        return codec.error();
    auto count = pageCountOf(*codec.value(), data, limits);
    if (!count)
        return count.error();
    if (count.value() < 1)
        return makeError(ErrorCode::Corrupt, codec.value()->module, "no pages");
    auto header = codec.value()->header(data, 0, limits);
    if (!header)
        return header.error();
    FileInfo info;
    info.format = codec.value()->format;
    info.encoding = header->encoding != format::None ? header->encoding : info.format;
    info.pageCount = count.value();
    info.firstPage = std::move(header->image);
    return info;
}

Result<Image> decodePage(Bytes data, int page, const Limits& limits)
{
    auto codec = findCodec(data);
    if (!codec)
        return codec.error();
    if (auto ok = checkPage(*codec.value(), data, page, limits); !ok)
        return ok.error();
    return codec.value()->decode(data, page, limits, nullptr);
}

Status streamPage(Bytes data, int page, RowOrder order, RowSink& sink, const Limits& limits)
{
    auto codec = findCodec(data);
    if (!codec)
        return codec.error();
    if (auto ok = checkPage(*codec.value(), data, page, limits); !ok)
        return ok;
    // The header is cheap for most formats: a sink that refuses it costs no decoding.
    auto header = codec.value()->header(data, page, limits);
    if (!header)
        return header.error();
    if (!sink.header(header->image))
        return makeError(ErrorCode::Stopped, kModule, "the sink refused the header");
    auto image = codec.value()->decode(data, page, limits, nullptr);
    if (!image)
        return image.error();
    if (image->header() != header->image)
        return makeError(ErrorCode::Corrupt, codec.value()->module, "page differs from its header");
    const int32_t height = image->height();
    for (int32_t i = 0; i < height; ++i) {
        const int32_t y = order == RowOrder::TopFirst ? i : height - 1 - i;
        if (!sink.row(y, image->row(y)))
            return makeError(ErrorCode::Stopped, kModule, "the sink stopped at row " + std::to_string(y));
    }
    return {};
}

// The page decoded into the store: a codec that made the page elsewhere
// (none does today) has its rows copied over.
Result<FileInfo> decodeInto(Bytes data, int page, PixelStore& store, const Limits& limits)
{
    auto info = infoOf(data, limits);
    if (!info)
        return info;
    const Codec* codec = codecForContent(data);
    if (auto ok = checkPage(*codec, data, page, limits); !ok)
        return ok.error();
    auto image = codec->decode(data, page, limits, &store);
    if (!image)
        return image.error();
    if (!image->inStore()) {
        auto copy = Image::create(image->header(), limits, &store);
        if (!copy)
            return copy.error();
        for (int32_t y = 0; y < image->height(); ++y)
            std::copy_n(image->row(y).data(), image->stride(), copy->row(y).data());
    }
    return info;
}

} // namespace

Result<FormatNumber> identifyMemory(std::span<const uint8_t> data)
{
    auto codec = findCodec(data);
    if (!codec)
        return recorded(Result<FormatNumber>(codec.error()));
    return codec.value()->format;
}

Result<FormatNumber> identifyFile(const std::string& path, const Limits& limits)
{
    auto bytes = readWholeFile(path, limits.maxFileBytes);
    if (!bytes)
        return recorded(Result<FormatNumber>(bytes.error()));
    return identifyMemory(bytes.value());
}

Result<FileInfo> readInfoFromMemory(std::span<const uint8_t> data, const Limits& limits)
{
    return recorded(infoOf(data, limits));
}

Result<FileInfo> readFileInfo(const std::string& path, const Limits& limits)
{
    auto bytes = readWholeFile(path, limits.maxFileBytes);
    if (!bytes)
        return recorded(Result<FileInfo>(bytes.error()));
    return recorded(infoOf(bytes.value(), limits));
}

Result<Image> loadImageFromMemory(std::span<const uint8_t> data, int page, const Limits& limits)
{
    return recorded(decodePage(data, page, limits));
}

Result<Image> loadImage(const std::string& path, int page, const Limits& limits)
{
    auto bytes = readWholeFile(path, limits.maxFileBytes);
    if (!bytes)
        return recorded(Result<Image>(bytes.error()));
    return recorded(decodePage(bytes.value(), page, limits));
}

Status readPage(const std::string& path, int page, RowOrder order, RowSink& sink, const Limits& limits)
{
    auto bytes = readWholeFile(path, limits.maxFileBytes);
    if (!bytes)
        return recorded(Status(bytes.error()));
    return recorded(streamPage(bytes.value(), page, order, sink, limits));
}

Result<FileInfo> loadPageInto(const std::string& path, int page, PixelStore& store, const Limits& limits)
{
    auto bytes = readWholeFile(path, limits.maxFileBytes);
    if (!bytes)
        return recorded(Result<FileInfo>(bytes.error()));
    return recorded(decodeInto(bytes.value(), page, store, limits));
}

} // namespace imagekit
