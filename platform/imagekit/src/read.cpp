/*
 * Answers callers about a file or a block of memory: its format, its header, one decoded page,
 * that page row by row, or the page placed in a store of theirs. Apart from identification, each
 * call opens a Document through withFile or withMemory and passes it to a helper, which finds the
 * page's place and calls the document's codec. The helpers return errors as they are, and the
 * wrappers pass the outcome through recorded, so a new entry point should go through them too.
 */
#include "codec.h"
#include "document.h"
#include "file_io.h"
#include "kit_error.h"

#include <imagekit/read.h>

#include <algorithm>

namespace imagekit {

using namespace detail;

namespace {

constexpr const char* kModule = "read";

// Describes the file by page 0. The codec's header function is used, so no pixels are decoded.
Result<FileInfo> infoOf(const Document& document, const Limits& limits)
{
    auto first = document.place(0);
    if (!first)
        return first.error();
    auto header = document.codec().header(document.data(), *first, limits);
    if (!header)
        return header.error();
    FileInfo info;
    info.format = document.codec().format;
    // A codec that names no encoding of its own gets the format number here.
    info.encoding = header->encoding != format::None ? header->encoding : info.format;
    info.pageCount = document.pageCount();
    info.firstPage = std::move(header->image);
    return info;
}

Result<Image> decodePage(const Document& document, int page, const Limits& limits)
{
    auto place = document.place(page);
    if (!place)
        return place.error();
    return document.codec().decode(document.data(), *place, limits, nullptr);
}

Status streamPage(const Document& document, int page, RowOrder order, RowSink& sink, const Limits& limits)
{
    auto place = document.place(page);
    if (!place)
        return place.error();
    const Codec& codec = document.codec();
    // The header is cheap for most formats: a sink that refuses it costs no decoding.
    auto header = codec.header(document.data(), *place, limits);
    if (!header)
        return header.error();
    // A refusal ends the call as an error of kind Stopped, as does a refused row below, so the
    // caller can tell it from a bad file.
    if (!sink.header(header->image))
        return makeError(ErrorCode::Stopped, kModule, "the sink refused the header");
    auto image = codec.decode(document.data(), *place, limits, nullptr);
    if (!image)
        return image.error();
    // The sink has already prepared for the first header, so a page that decodes to another one is
    // stopped before any row goes out.
    if (image->header() != header->image)
        return makeError(ErrorCode::Corrupt, codec.module, "page differs from its header");
    const int32_t height = image->height();
    for (int32_t i = 0; i < height; ++i) {
        // Only the order changes; y still counts from the top. With height 3, TopFirst gives 0, 1,
        // 2 and the other order 2, 1, 0.
        const int32_t y = order == RowOrder::TopFirst ? i : height - 1 - i;
        if (!sink.row(y, image->row(y)))
            return makeError(ErrorCode::Stopped, kModule, "the sink stopped at row " + std::to_string(y));
    }
    return {};
}

// The page decoded into the store: a codec that made the page elsewhere
// (none does today) has its rows copied over.
Result<FileInfo> decodeInto(const Document& document, int page, PixelStore& store, const Limits& limits)
{
    // The result describes the file and its first page, even when another page is decoded into the
    // store.
    auto info = infoOf(document, limits);
    if (!info)
        return info;
    auto place = document.place(page);
    if (!place)
        return place.error();
    auto image = document.codec().decode(document.data(), *place, limits, &store);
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

// Runs `use` on the document of the file at `path`, recording a failure.
template <class R, class Use>
R withFile(const std::string& path, const Limits& limits, Use use)
{
    // The document lives until this function returns, so `use` may refer to it but must not keep a
    // reference in its result.
    auto document = Document::ofFile(path, limits);
    if (!document)
        return recorded(R(document.error()));
    return recorded(R(use(**document)));
}

// The same for bytes the caller already holds. Document::of yields the document itself, so one
// dereference is enough here.
template <class R, class Use>
R withMemory(std::span<const uint8_t> data, const Limits& limits, Use use)
{
    auto document = Document::of(data, limits);
    if (!document)
        return recorded(R(document.error()));
    return recorded(R(use(*document)));
}

} // namespace

Result<FormatNumber> identifyMemory(std::span<const uint8_t> data)
{
    // The content alone decides, and no Document is opened, so a recognised format does not mean
    // that the page can be decoded.
    if (const Codec* codec = codecForContent(data))
        return codec->format;
    return recorded(Result<FormatNumber>(makeError(ErrorCode::UnknownFormat, kModule, {})));
}

Result<FormatNumber> identifyFile(const std::string& path, const Limits& limits)
{
    // The whole file is read, not just its start, because some formats are recognised by their
    // end, as TGA is by its footer.
    auto bytes = readWholeFile(path, limits.maxFileBytes);
    // Only the read failure is recorded here; identifyMemory records its own, so neither is
    // recorded twice.
    if (!bytes)
        return recorded(Result<FormatNumber>(bytes.error()));
    return identifyMemory(bytes.value());
}

Result<FileInfo> readInfoFromMemory(std::span<const uint8_t> data, const Limits& limits)
{
    return withMemory<Result<FileInfo>>(data, limits, [&](const Document& d) { return infoOf(d, limits); });
}

Result<FileInfo> readFileInfo(const std::string& path, const Limits& limits)
{
    return withFile<Result<FileInfo>>(path, limits, [&](const Document& d) { return infoOf(d, limits); });
}

Result<Image> loadImageFromMemory(std::span<const uint8_t> data, int page, const Limits& limits)
{
    return withMemory<Result<Image>>(data, limits, [&](const Document& d) { return decodePage(d, page, limits); });
}

Result<Image> loadImage(const std::string& path, int page, const Limits& limits)
{
    return withFile<Result<Image>>(path, limits, [&](const Document& d) { return decodePage(d, page, limits); });
}

Status readPage(const std::string& path, int page, RowOrder order, RowSink& sink, const Limits& limits)
{
    // A stop by the sink comes back through withFile as well and is recorded like any other
    // failure.
    return withFile<Status>(path, limits, [&](const Document& d) { return streamPage(d, page, order, sink, limits); });
}

Result<FileInfo> loadPageInto(const std::string& path, int page, PixelStore& store, const Limits& limits)
{
    return withFile<Result<FileInfo>>(path, limits,
                                      [&](const Document& d) { return decodeInto(d, page, store, limits); });
}

} // namespace imagekit
