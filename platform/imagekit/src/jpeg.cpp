// JPEG through libjpeg-turbo. libjpeg ends the process on any error unless
// its error_exit is replaced: ours jumps back to the call that started the
// step. Every object with a destructor lives outside the jump's path.

#include "codec.h"
#include "jpeg_layout.h"
#include "kit_error.h"
#include "pixels.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace imagekit::detail {

namespace {

constexpr const char* kModule = "jpeg";
constexpr int kQuality = 90;
// A progressive file of thousands of tiny scans decodes for minutes; no real picture has that many.
constexpr int kMaxScans = 1000;

// manager must stay the first member: libjpeg only knows a pointer to it, and errorsOf casts that
// pointer back to the whole struct.
struct JpegErrors {
    jpeg_error_mgr manager{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    char warning[JMSG_LENGTH_MAX] = {};
    bool truncated = false;
};

JpegErrors& errorsOf(j_common_ptr cinfo) { return *reinterpret_cast<JpegErrors*>(cinfo->err); }

[[noreturn]] void errorExit(j_common_ptr cinfo)
{
    JpegErrors& errors = errorsOf(cinfo);
    // A message already written by emitMessage or progressMonitor says more than libjpeg's own, so
    // it is kept.
    if (errors.message[0] == '\0')
        cinfo->err->format_message(cinfo, errors.message);
    // Lands in the latest setjmp on this struct, whose function must still be running. Hence each
    // step that calls libjpeg sets its own.
    std::longjmp(errors.jump, 1);
}

void emitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return; // trace messages
    // libjpeg pads a cut file with an end marker, and a scan whose data
    // stops before its blocks do with zeros, and calls each a warning; for us
    // the file is truncated and the blocks after the cut would be invented.
    const int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) {
        std::snprintf(errorsOf(cinfo).message, JMSG_LENGTH_MAX,
                      code == JWRN_JPEG_EOF ? "file truncated" : "a scan's data ends before its blocks");
        errorsOf(cinfo).truncated = true;
        errorExit(cinfo);
    }
    JpegErrors& errors = errorsOf(cinfo);
    // Only the first warning is kept; later ones are often its consequences.
    if (errors.warning[0] == '\0')
        cinfo->err->format_message(cinfo, errors.warning);
}

void progressMonitor(j_common_ptr cinfo)
{
    // The callback's type is shared by both directions, but input_scan_number exists only in a
    // decompressor, so is_decompressor is tested before the cast. Scan 1000 still passes, scan
    // 1001 stops the decoding.
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
        std::snprintf(errorsOf(cinfo).message, JMSG_LENGTH_MAX, "more than %d scans", kMaxScans);
        errorExit(cinfo);
    }
}

void installErrors(JpegErrors& errors)
{
    // Fills in the whole manager, so our own handlers must be set after it.
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = errorExit;
    errors.manager.emit_message = emitMessage;
    errors.progress.progress_monitor = progressMonitor;
}

void reportWarning(const JpegErrors& errors)
{
    if (errors.warning[0] != '\0')
        recordWarning(kModule, errors.warning);
}

bool jpegMatches(Bytes data) { return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF; }

// A decompressor over bytes in memory; destroyed whatever happened.
class Decoder {
public:
    Decoder(Bytes data, const Limits& limits)
    {
        installErrors(errors_);
        cinfo_.err = &errors_.manager;
        // setjmp returns 0 at first. After an error it returns again with 1, the block is skipped,
        // and ready_ stays false, so readHeader fails with the message already stored.
        if (setjmp(errors_.jump) == 0) {
            jpeg_create_decompress(&cinfo_);
            created_ = true;
            // jpeg_create_decompress clears the struct apart from err and client_data, so progress
            // can only be set after it, while err had to be set before.
            cinfo_.progress = &errors_.progress;
            // Coefficient buffers of progressive files run to twice the pixels.
            cinfo_.mem->max_memory_to_use = static_cast<long>(std::min<uint64_t>(limits.maxImageBytes, LONG_MAX / 2) * 2);
            // libjpeg reads straight from these bytes without copying them, so data must outlive
            // the decoder.
            jpeg_mem_src(&cinfo_, data.data(), static_cast<unsigned long>(data.size()));
            ready_ = true;
        }
    }
    ~Decoder()
    {
        if (created_)
            jpeg_destroy_decompress(&cinfo_);
        // Reported at the end of the object's life, so a warning from any step is passed on, once,
        // whether decoding succeeded or not.
        reportWarning(errors_);
    }
    // cinfo_ points into errors_ of the same object, and libjpeg's memory is released once, so a
    // copy would share both.
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    bool readHeader()
    {
        // The constructor's jump target died when it returned, so a new one is set before libjpeg
        // is called again.
        if (!ready_ || setjmp(errors_.jump) != 0)
            return false;
        // TRUE makes a file that holds only tables, without an image, an error.
        jpeg_read_header(&cinfo_, TRUE);
        return true;
    }

    // Decodes every line into `image` (8-bit grey or 24-bit blue-green-red);
    // CMYK lines pass through `cmykLine` and are turned into RGB.
    bool readPixels(Image& image, std::vector<uint8_t>& cmykLine)
    {
        if (setjmp(errors_.jump) != 0)
            return false;
        // For a file of several scans this call reads them all, with progressMonitor called along
        // the way; the loop below then only produces the lines.
        jpeg_start_decompress(&cinfo_);
        while (cinfo_.output_scanline < cinfo_.output_height) {
            const int32_t y = static_cast<int32_t>(cinfo_.output_scanline);
            // A CMYK line takes four bytes per pixel and an image row has room for three, so it
            // goes through cmykLine first. Other lines are decoded straight into the image.
            JSAMPROW row = cmyk() ? cmykLine.data() : image.row(y).data();
            if (jpeg_read_scanlines(&cinfo_, &row, 1) != 1)
                return false;
            if (cmyk())
                cmykToBgr(cmykLine, image.row(y));
        }
        // Reads on to the end marker, so a file cut just before it still fails as truncated,
        // though every line has been decoded.
        jpeg_finish_decompress(&cinfo_);
        return true;
    }

    jpeg_decompress_struct& info() { return cinfo_; }
    bool cmyk() const { return cinfo_.out_color_space == JCS_CMYK; }
    // The default argument is evaluated at the call, so the error carries the caller's line, not
    // this one.
    Error failure(int line = __builtin_LINE()) const
    {
        return makeError(errors_.truncated ? ErrorCode::Truncated : ErrorCode::Corrupt, kModule,
                         errors_.message[0] ? errors_.message : "decoding stopped", line);
    }

private:
    void cmykToBgr(const std::vector<uint8_t>& line, std::span<uint8_t> row) const
    {
        // Adobe's files store CMYK inverted; the others as printed.
        const bool inverted = cinfo_.saw_Adobe_marker;
        for (JDIMENSION x = 0; x < cinfo_.output_width; ++x) {
            unsigned c = line[4 * x], m = line[4 * x + 1], ye = line[4 * x + 2], k = line[4 * x + 3];
            // From here on both kinds mean the light an ink lets through: 255 is no ink, 0 full
            // ink.
            if (!inverted)
                c = 255 - c, m = 255 - m, ye = 255 - ye, k = 255 - k;
            // Each colour is dimmed by black: c = 200 with k = 128 gives 200 * 128 / 255 = 100 for
            // red. Blue comes first, as in the image's rows.
            row[3 * x] = static_cast<uint8_t>(ye * k / 255);
            row[3 * x + 1] = static_cast<uint8_t>(m * k / 255);
            row[3 * x + 2] = static_cast<uint8_t>(c * k / 255);
        }
    }

    JpegErrors errors_;
    jpeg_decompress_struct cinfo_{};
    bool created_ = false;
    bool ready_ = false; // a source is attached
};

// Returns 0 for an unknown resolution. Unit 1 is dots per inch, unit 2 dots per centimetre: 118
// gives 299.72, so 300. Any other unit only tells the pixels' aspect ratio.
uint16_t densityToDpi(const jpeg_decompress_struct& cinfo, UINT16 density)
{
    if (!cinfo.saw_JFIF_marker || density == 0)
        return 0;
    if (cinfo.density_unit == 1)
        return density;
    if (cinfo.density_unit == 2)
        return static_cast<uint16_t>(std::min(65535L, std::lround(density * 2.54)));
    return 0;
}

Result<PageHeader> headerOf(Decoder& decoder, const Limits& limits)
{
    if (!decoder.readHeader())
        return decoder.failure();
    jpeg_decompress_struct& cinfo = decoder.info();
    // Everything but grey becomes 24 bits, CMYK included, since readPixels turns its lines into
    // RGB.
    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    const int depth = grey ? 8 : 24;
    if (auto size = checkSize(cinfo.image_width, cinfo.image_height, depth, limits, kModule); !size)
        return size.error();
    if (cinfo.num_components != 1 && cinfo.num_components != 3 && cinfo.num_components != 4)
        return makeError(ErrorCode::UnsupportedImage, kModule,
                         std::to_string(cinfo.num_components) + " components");
    PageHeader page;
    page.image.width = static_cast<int32_t>(cinfo.image_width);
    page.image.height = static_cast<int32_t>(cinfo.image_height);
    page.image.bitsPerPixel = depth;
    // Must agree with depth, as Image::create wants 256 entries for 8 bits and none for 24.
    page.image.palette = grey ? greyPalette(8) : std::vector<Rgb>{};
    page.image.xDpi = densityToDpi(cinfo, cinfo.X_density);
    page.image.yDpi = densityToDpi(cinfo, cinfo.Y_density);
    page.encoding = cinfo.progressive_mode ? format::JpegProgressive : format::Jpeg;
    return page;
}

Result<PageHeader> jpegHeader(Bytes data, const PagePlace&, const Limits& limits)
{
    Decoder decoder(data, limits);
    return headerOf(decoder, limits);
}

Result<Image> jpegDecode(Bytes data, const PagePlace&, const Limits& limits, PixelStore* store)
{
    Decoder decoder(data, limits);
    auto page = headerOf(decoder, limits);
    if (!page)
        return page.error();
    const ImageHeader& h = page->image;
    // Reads the markers separately from libjpeg and weighs the scans against the file's size. It
    // comes before the pixels are allocated and decoding starts, so a small file that asks for too
    // much work is refused while that is still cheap.
    if (auto held = checkJpegLayout(readJpegLayout(data), data.size(), h.stride() * static_cast<uint64_t>(h.height),
                                    kModule);
        !held)
        return held.error();
    jpeg_decompress_struct& cinfo = decoder.info();
    const J_COLOR_SPACE in = cinfo.jpeg_color_space;
    // Must be set after the header is read, which puts a default here, and before decompression
    // starts, which fixes the conversion. libjpeg turns YCCK into CMYK but not CMYK into RGB;
    // cmykToBgr does the rest.
    cinfo.out_color_space = in == JCS_GRAYSCALE             ? JCS_GRAYSCALE
                            : (in == JCS_CMYK || in == JCS_YCCK) ? JCS_CMYK
                                                                 : JCS_EXT_BGR;
    auto made = Image::create(page->image, limits, store);
    if (!made)
        return made;
    // Allocated here and not in readPixels, because a jump from there would skip the vector's
    // destructor. cmyk() looks at out_color_space, so that must be chosen first. A CMYK page 1000
    // pixels wide needs 4000 bytes, others none.
    std::vector<uint8_t> cmykLine(decoder.cmyk() ? 4 * static_cast<std::size_t>(cinfo.image_width) : 0);
    // On failure a store may already hold the lines decoded so far.
    if (!decoder.readPixels(*made, cmykLine))
        return decoder.failure();
    return made;
}

// ---- writing ----

class Encoder {
public:
    Encoder()
    {
        installErrors(errors_);
        cinfo_.err = &errors_.manager;
        if (setjmp(errors_.jump) == 0) {
            jpeg_create_compress(&cinfo_);
            created_ = true;
        }
    }
    ~Encoder()
    {
        if (created_)
            jpeg_destroy_compress(&cinfo_);
        // jpeg_mem_dest allocates the output with malloc and leaves it to the caller to free.
        // buffer_ is null if encoding never got that far, which free accepts.
        std::free(buffer_);
        reportWarning(errors_);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Rows must be 8-bit grey (one component) or blue-green-red (three).
    bool encode(const Image& image, bool progressive)
    {
        if (!created_ || setjmp(errors_.jump) != 0)
            return false;
        // A null buffer_ and a zero size_ make libjpeg allocate the output itself and grow it as
        // needed.
        jpeg_mem_dest(&cinfo_, &buffer_, &size_);
        // The palette is not looked at: 8-bit pixels are written as grey levels, so jpegEncode
        // must have made index and level the same.
        const bool grey = image.bitsPerPixel() == 8;
        cinfo_.image_width = static_cast<JDIMENSION>(image.width());
        cinfo_.image_height = static_cast<JDIMENSION>(image.height());
        cinfo_.input_components = grey ? 1 : 3;
        cinfo_.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
        // Needs in_color_space to be set already. It also resets quality, scan script and density,
        // so those three must follow it.
        jpeg_set_defaults(&cinfo_);
        jpeg_set_quality(&cinfo_, kQuality, TRUE);
        if (progressive)
            jpeg_simple_progression(&cinfo_);
        // With either value 0 the defaults stay, whose unit is only an aspect ratio, and
        // densityToDpi reads that back as 0.
        if (image.xDpi() > 0 && image.yDpi() > 0) {
            cinfo_.density_unit = 1;
            cinfo_.X_density = image.xDpi();
            cinfo_.Y_density = image.yDpi();
        }
        jpeg_start_compress(&cinfo_, TRUE);
        while (cinfo_.next_scanline < cinfo_.image_height) {
            // libjpeg reads the row without changing it; its type lacks the const.
            auto row = const_cast<JSAMPLE*>(image.row(static_cast<int32_t>(cinfo_.next_scanline)).data());
            jpeg_write_scanlines(&cinfo_, &row, 1);
        }
        // Writes out the rest and sets buffer_ and size_ to the finished file, so bytes() is
        // meaningful only after encode returned true.
        jpeg_finish_compress(&cinfo_);
        return true;
    }

    // Copies the file out, since the destructor frees buffer_.
    std::vector<uint8_t> bytes() const { return {buffer_, buffer_ + size_}; }
    std::string message() const { return errors_.message[0] ? errors_.message : "encoding stopped"; }

private:
    JpegErrors errors_;
    jpeg_compress_struct cinfo_{};
    bool created_ = false;
    unsigned char* buffer_ = nullptr;
    unsigned long size_ = 0;
};

Result<std::vector<uint8_t>> encodeSamples(const Image& image, bool progressive)
{
    Encoder encoder;
    if (!encoder.encode(image, progressive))
        return makeError(ErrorCode::WriteFailed, kModule, encoder.message());
    return encoder.bytes();
}

Result<std::vector<uint8_t>> jpegEncode(const Image& image, uint16_t subtype)
{
    const bool progressive = subtype == subtypeOf(format::JpegProgressive);
    // These pixels are already the samples encode expects. An 8-bit image with grey levels in
    // another order is not a ramp and is converted below, as are images of 1 and 4 bits.
    if (image.bitsPerPixel() == 24 || isGreyRamp(image.palette()))
        return encodeSamples(image, progressive);
    // Palette images become grey when their palette is grey, colour otherwise.
    auto samples = hasGreyPalette(image) ? toGrey8(image) : toTrueColour(image);
    if (!samples)
        return samples.error();
    return encodeSamples(*samples, progressive);
}

// jpegEncode writes a sequential file for 0, as for any subtype other than the progressive one.
constexpr std::array<uint16_t, 2> kSubtypes{0, subtypeOf(format::JpegProgressive)};

} // namespace

const Codec jpegCodec{format::Jpeg, kModule, jpegMatches, nullptr, jpegHeader, jpegDecode, jpegEncode, kSubtypes};

} // namespace imagekit::detail
