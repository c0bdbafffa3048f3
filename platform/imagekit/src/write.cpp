#include "codec.h"
#include "file_io.h"
#include "kit_error.h"

#include <imagekit/write.h>

namespace imagekit {

using namespace detail;

namespace {

constexpr const char* kModule = "write";

Status checkWritable(FormatNumber format)
{
    if (format == format::None)
        return makeError(ErrorCode::UnsupportedFormat, kModule, "no format number given");
    if (!canWrite(format))
        return makeError(ErrorCode::UnsupportedFormat, kModule,
                         "format " + std::to_string(kitNumberOf(format)) + " subtype " +
                             std::to_string(subtypeOf(format)) + " is not written");
    return {};
}

Result<std::vector<uint8_t>> encode(const Image& image, FormatNumber format)
{
    if (auto writable = checkWritable(format); !writable)
        return writable.error();
    if (image.empty())
        return makeError(ErrorCode::InvalidArgument, kModule, "empty image");
    return codecForKitNumber(kitNumberOf(format))->encode(image, subtypeOf(format));
}

Status save(const std::string& path, const Image& image, FormatNumber format)
{
    if (path.empty())
        return makeError(ErrorCode::InvalidArgument, kModule, "empty path");
    auto bytes = encode(image, format);
    if (!bytes)
        return bytes.error();
    return replaceFile(path, bytes.value());
}

Status gatherAndSave(const std::string& path, FormatNumber format, const ImageHeader& header, RowOrder order,
                     RowSource& source, const Limits& limits)
{
    if (path.empty())
        return makeError(ErrorCode::InvalidArgument, kModule, "empty path");
    if (auto writable = checkWritable(format); !writable)
        return writable;
    auto image = Image::create(header, limits);
    if (!image)
        return image.error();
    const int32_t height = image->height();
    for (int32_t i = 0; i < height; ++i) {
        const int32_t y = order == RowOrder::TopFirst ? i : height - 1 - i;
        if (!source.row(y, image->row(y)))
            return makeError(ErrorCode::Stopped, kModule, "the source stopped at row " + std::to_string(y));
    }
    return save(path, image.value(), format);
}

} // namespace

Result<std::vector<uint8_t>> encodeImage(const Image& image, FormatNumber format)
{
    return recorded(encode(image, format));
}

Status saveImage(const std::string& path, const Image& image, FormatNumber format)
{
    return recorded(save(path, image, format));
}

Status writeRows(const std::string& path, FormatNumber format, const ImageHeader& header, RowOrder order,
                 RowSource& source, const Limits& limits)
{
    return recorded(gatherAndSave(path, format, header, order, source, limits));
}

} // namespace imagekit
