/*
 * Reads one page of an image file into a bitmap and writes the bitmap back to a file, with the
 * imaging kit doing the decoding and encoding. Both entry calls clear the last error and pass to a
 * worker, which normalises the path, checks its arguments and gives the kit an adapter: a store
 * whose rows it decodes into, or a source it pulls rows from. Refusals and kit errors are kept in
 * error_, and an exception becomes a false return. The held bitmap and its description change only
 * once a page has loaded.
 */
#include "dib_image.h"

#include <pexlo/xdib_io.h>

#include <baslo/baslo.h>
#include <imagekit/read.h>
#include <imagekit/write.h>

#include <algorithm>
#include <cstring>

namespace {

imagekit::Error MakeError(imagekit::ErrorCode code, const char* message)
{
    return imagekit::Error{code, "pexlo", 0, message};
}

// The path as the standard services find it; empty when it does not fit.
std::string NormalPath(const char* path)
{
    if (!path || !*path)
        return {};
    std::string out(4096, '\0');
    const int length = basloNormalizePath(path, out.data(), out.size());
    if (length < 0)
        return {};
    // Cuts the buffer to the reported length; otherwise the string would keep its 4096 bytes and
    // the callers' empty() tests could not catch an empty result.
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// The bitmap's own block, made for the page, is where the kit decodes it:
// each pixel is written once, into the rows the bitmap keeps bottom first.
class DibStore final : public imagekit::PixelStore {
public:
    uint8_t* rows(const imagekit::ImageHeader& header, std::ptrdiff_t& step) override
    {
        if (!dib.Set(pexlo::CreateDib({header.width, header.height, header.bitsPerPixel, header.xDpi, header.yDpi},
                                      pexlo::ToRgbQuads(header.palette))))
            return nullptr;
        // The step is negative because the top row lies at the highest address: with rows of 4
        // bytes, the next row down starts 4 bytes earlier.
        step = -static_cast<std::ptrdiff_t>(dib.GetByteWidth());
        return dib.GetLine(0);
    }

    XDibAPI dib;
};

// Hands the bitmap's rows to the kit as it encodes.
class DibSource final : public imagekit::RowSource {
public:
    explicit DibSource(const XDibAPI& dib) : dib_(dib) {}
    bool row(int32_t y, std::span<uint8_t> bytes) override
    {
        const uint8_t* line = dib_.GetLine(y);
        if (!line)
            return false;
        // The smaller of the two sizes bounds the copy, since a stored row is padded and can be
        // longer than the packed row asked for.
        std::memcpy(bytes.data(), line, std::min<std::size_t>(bytes.size(), dib_.GetByteWidth()));
        return true;
    }

private:
    // Only a reference is held, so the bitmap must outlive the source.
    const XDibAPI& dib_;
};

} // namespace

bool XDibIO::Fail(imagekit::Error error)
{
    error_ = std::move(error);
    return false;
}

bool XDibIO::Read(const char* path, int page)
{
    error_ = {};
    try {
        return ReadFile(path, page);
    } catch (...) {
        // Any exception, whatever its type, is reported with this code; the rest of the error
        // stays as cleared on entry.
        error_.code = imagekit::ErrorCode::OutOfMemory;
        return false;
    }
}

bool XDibIO::Write(const char* path, uint32_t format)
{
    error_ = {};
    try {
        return WriteFile(path, format);
    } catch (...) {
        error_.code = imagekit::ErrorCode::OutOfMemory;
        return false;
    }
}

bool XDibIO::ReadFile(const char* path, int page)
{
    const std::string file = NormalPath(path);
    if (file.empty())
        return Fail(MakeError(imagekit::ErrorCode::InvalidArgument, "no path, or one too long"));
    if (page < 0)
        return Fail(MakeError(imagekit::ErrorCode::NoSuchPage, "no such page"));
    // The page is decoded into a local bitmap, so a failed load leaves dib_ and info_ untouched.
    DibStore store;
    const auto info = imagekit::loadPageInto(file, page, store);
    if (!info)
        return Fail(info.error());
    // Must be filled before the swap, after which store.dib holds the previous bitmap.
    info_ = tImageFileInfo{info->format, info->encoding, info->pageCount, page, store.dib.GetWidth(),
                           store.dib.GetHeight(), static_cast<uint16_t>(store.dib.GetBitsPerPixel()), 0};
    dib_.Swap(store.dib);
    return true;
}

bool XDibIO::WriteFile(const char* path, uint32_t format)
{
    const std::string file = NormalPath(path);
    if (file.empty())
        return Fail(MakeError(imagekit::ErrorCode::InvalidArgument, "no path, or one too long"));
    if (!dib_.IsLoaded())
        return Fail(MakeError(imagekit::ErrorCode::InvalidArgument, "no bitmap to write"));
    // Format 0 means the encoding recorded by the last successful read.
    const uint32_t chosen = format != 0 ? format : info_.encoding;
    if (chosen == 0)
        return Fail(MakeError(imagekit::ErrorCode::UnsupportedFormat, "format 0 without a file description"));
    DibSource source(dib_);
    // TopFirst has to agree with DibSource::row, where row 0 is the top line.
    const auto written = imagekit::writeRows(file, chosen, pexlo::ImageHeaderOf(dib_), imagekit::RowOrder::TopFirst, source);
    return written ? true : Fail(written.error());
}
