/*
 * Lets libtiff read from a byte span or write to a vector through callbacks that share one
 * TiffStream holding position, errors, warnings and a short-read flag. A read can be opened
 * straight at a chosen directory: the input stays untouched, and readProc swaps the header's link
 * in the bytes it hands out. Messages gather in the stream while the handle lives; failure()
 * quotes the first error, and the destructor passes the warnings on. A writer must call finish()
 * before its output is used, because closing still writes.
 */
#include "tiff_handle.h"

#include "kit_error.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace imagekit::detail {

namespace {

TiffStream& streamOf(thandle_t handle)
{
    return *static_cast<TiffStream*>(handle);
}

// The header's link to the first directory: where it lies and how it is written.
struct FirstLink {
    std::size_t at = 0, bytes = 0;
    bool bigEndian = false;
};

// Classic files keep a 4-byte link at offset 4, BigTIFF (version 43) an 8-byte link at offset 8.
// Input under 8 bytes gives a link of zero bytes, so nothing gets replaced.
FirstLink firstLinkOf(Bytes input)
{
    FirstLink link;
    if (input.size() < 8)
        return link;
    link.bigEndian = input[0] == 'M';
    const unsigned version = link.bigEndian ? input[3] : input[2];
    link.at = version == 43 ? 8 : 4;
    link.bytes = version == 43 ? 8 : 4;
    return link;
}

// Writes the stream's chosen first directory over the header's link, where
// the bytes just read cover it.
void showFirstDirectory(const TiffStream& s, uint64_t from, uint8_t* buffer, uint64_t count)
{
    const FirstLink link = firstLinkOf(s.input);
    for (std::size_t i = 0; i < link.bytes; ++i) {
        const uint64_t at = link.at + i;
        if (at < from || at >= from + count)
            continue;
        // For directory 0x1234 in a classic file, bytes 4 to 7 become 34 12 00 00 when
        // little-endian and 00 00 12 34 when big-endian.
        const std::size_t shift = 8 * (link.bigEndian ? link.bytes - 1 - i : i);
        buffer[at - from] = static_cast<uint8_t>(s.firstDirectory >> shift);
    }
}

tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size)
{
    TiffStream& s = streamOf(handle);
    if (s.output || size < 0)
        return 0;
    const uint64_t available = s.position < s.input.size() ? s.input.size() - s.position : 0;
    const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(size), available);
    // The flag is never cleared here, so one read past the end marks the whole stream even if
    // libtiff carries on.
    if (n < static_cast<uint64_t>(size))
        s.shortRead = true;
    if (n == 0)
        return 0;
    std::memcpy(buffer, s.input.data() + s.position, n);
    // The link ends by byte 16 at the latest, so later reads skip this. It must run before the
    // position moves, which still tells where the buffer starts.
    if (s.firstDirectory != 0 && s.position < 16)
        showFirstDirectory(s, s.position, static_cast<uint8_t*>(buffer), n);
    s.position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t writeProc(thandle_t handle, void* buffer, tmsize_t size)
{
    TiffStream& s = streamOf(handle);
    if (!s.output || size < 0)
        return -1;
    // Writing over earlier bytes keeps the size; writing after a seek past the end fills the gap
    // with zeros.
    const uint64_t end = s.position + static_cast<uint64_t>(size);
    if (end > s.output->size())
        s.output->resize(end);
    std::memcpy(s.output->data() + s.position, buffer, static_cast<std::size_t>(size));
    s.position = end;
    return size;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    TiffStream& s = streamOf(handle);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<int64_t>(s.position);
    else if (whence == SEEK_END)
        base = static_cast<int64_t>(s.size());
    // The offset type is unsigned, so a step backwards arrives as a huge value; the signed cast
    // makes it negative again.
    const int64_t target = base + static_cast<int64_t>(offset);
    if (target < 0)
        return static_cast<toff_t>(-1);
    s.position = static_cast<uint64_t>(target);
    return s.position;
}

int closeProc(thandle_t)
{
    return 0;
}
toff_t sizeProc(thandle_t handle)
{
    return streamOf(handle).size();
}
// Refusing to map keeps libtiff on readProc, where the link is replaced and short reads are
// noticed.
int mapProc(thandle_t, void**, toff_t*)
{
    return 0;
}
void unmapProc(thandle_t, void*, toff_t) {}

std::string formatMessage(const char* module, const char* fmt, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, args);
    return module && *module ? std::string(module) + ": " + text : std::string(text);
}

int errorHandler(TIFF*, void* user, const char* module, const char* fmt, va_list args)
{
    TiffStream& s = *static_cast<TiffStream*>(user);
    if (s.firstError.empty())
        s.firstError = formatMessage(module, fmt, args);
    return 1; // handled: libtiff's global handler (stderr) stays silent
}

int warningHandler(TIFF*, void* user, const char* module, const char* fmt, va_list args)
{
    TiffStream& s = *static_cast<TiffStream*>(user);
    if (s.warnings.size() < 16)
        s.warnings.push_back(formatMessage(module, fmt, args));
    return 1;
}

} // namespace

Tiff::Tiff(Bytes input, std::vector<uint8_t>* output, const Limits& limits)
{
    stream_.input = input;
    stream_.output = output;
    // "m": the bytes are in memory already, libtiff must not try to map them.
    open(output ? "wm" : "rm", limits);
}

Tiff::Tiff(Bytes input, uint64_t directory, const Limits& limits)
{
    stream_.input = input;
    stream_.firstDirectory = directory;
    open("rm", limits);
}

std::unique_ptr<Tiff> Tiff::atPage(Bytes input, uint64_t directory, const Limits& limits)
{
    return std::unique_ptr<Tiff>(new Tiff(input, directory, limits));
}

void Tiff::open(const char* mode, const Limits& limits)
{
    std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(),
                                                                             &TIFFOpenOptionsFree);
    if (!options)
        return;
    // The handlers are set before opening so that a failed open also leaves its message in the
    // stream.
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), errorHandler, &stream_);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), warningHandler, &stream_);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(),
                                        static_cast<tmsize_t>(std::min<uint64_t>(limits.maxImageBytes, INT64_MAX)));
    tif_.reset(TIFFClientOpenExt("memory", mode, &stream_, readProc, writeProc, seekProc, closeProc, sizeProc, mapProc,
                                 unmapProc, options.get()));
}

Tiff::~Tiff()
{
    // Closing can still raise warnings, so it comes before they are handed over.
    tif_.reset();
    for (auto& w : stream_.warnings)
        recordWarning(kTiffModule, std::move(w));
}

bool Tiff::finish()
{
    // An error from any earlier call also makes this false, not just one from closing.
    tif_.reset();
    return stream_.firstError.empty();
}

Error Tiff::failure(ErrorCode code, const std::string& what, int line) const
{
    const std::string detail = stream_.firstError.empty() ? what : what + ": " + stream_.firstError;
    return makeError(code, kTiffModule, detail, line);
}

} // namespace imagekit::detail
