#pragma once
// The kit's image: a value type holding one page's pixels in memory.
//
// Pixel layout, the same for every format the kit reads or writes:
// - bitsPerPixel is 1, 4, 8 or 24. Reading turns every other depth into one
//   of these (2-bit into 4, 16-bit grey into 8, 15/16/32-bit and 16-bit
//   colour into 24). 8-bit grey is an 8-bit image whose palette is the
//   rising ramp 0..255 (a falling ramp is grey with the opposite polarity).
// - 1-, 4- and 8-bit images always carry exactly 2, 16 or 256 palette
//   entries, so that every pixel value indexes the palette; a file's shorter
//   palette is padded with black. 24-bit images carry none.
// - Rows are stored top row first, each `stride()` bytes long: the packed
//   pixels padded with zero bytes to a multiple of 4, as in a Windows DIB
//   (so a DIB builder copies row y to DIB row height-1-y unchanged).
// - 1 bit: the leftmost pixel is the high bit (0x80) of the first byte;
//   4 bits: the leftmost pixel is the high nibble; 24 bits: blue, green, red.
// - The palette entries are Windows RGBQUADs: blue, green, red, reserved 0.
// - Resolution in dots per inch; 0 when the file does not state it.

#include <imagekit/error.h>
#include <imagekit_export.h>
#include <win/dib_stride.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace imagekit {

struct Rgb {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};
static_assert(sizeof(Rgb) == 4, "an Rgb is a Windows RGBQUAD");

constexpr Rgb rgb(uint8_t red, uint8_t green, uint8_t blue) { return Rgb{blue, green, red, 0}; }

// The largest real page these libraries meet: A0 (841 x 1189 mm) at 600 dpi.
inline constexpr int32_t kLargestPageShortSide = 19866;
inline constexpr int32_t kLargestPageLongSide = 28087;
// The engine's rectangles are 16-bit: no side of an image may go beyond this.
inline constexpr int32_t kMaxImageSide = 32767;

// Caps checked before any allocation that a file's header asks for, so that
// a file of a few bytes cannot make a reader take gigabytes or seconds. The
// defaults let the largest real page through (in colour up to the byte cap).
struct Limits {
    int32_t maxWidth = kMaxImageSide;
    int32_t maxHeight = kMaxImageSide;
    uint64_t maxPixels = uint64_t{kLargestPageShortSide} * kLargestPageLongSide;
    // Any one row a reader keeps: the decoded row, or a codec's working row
    // (16-bit RGBA at the most) along the largest page's long side.
    uint64_t maxRowBytes = uint64_t{kLargestPageLongSide} * 8;
    uint64_t maxImageBytes = uint64_t{768} << 20; // stride x height of the decoded page
    uint64_t maxFileBytes = uint64_t{512} << 20;  // a file is read whole before decoding
};

// Bytes of one row of `width` pixels at `bitsPerPixel`, padded to 4 bytes.
constexpr std::size_t rowStride(int32_t width, int bitsPerPixel)
{
    return static_cast<std::size_t>(DibStride(static_cast<std::size_t>(width), static_cast<std::size_t>(bitsPerPixel)));
}

// Resolution as DIB and PNG headers keep it, in pixels per metre, rounded to
// the nearest. A header's value of 0 or less means none and reads as 0 dpi;
// one above 65535 dpi reads as 65535. The wide input takes a PNG header's
// unsigned value as well as a DIB header's signed one.
IMAGEKIT_EXPORT uint16_t dpiFromPelsPerMeter(int64_t pelsPerMeter);
IMAGEKIT_EXPORT int32_t pelsPerMeterFromDpi(uint16_t dpi);

// What a page is before its pixels: given to a RowSink before the rows, taken
// by writeRows, and held by every Image.
struct ImageHeader {
    int32_t width = 0;
    int32_t height = 0;
    int bitsPerPixel = 0;       // 1, 4, 8 or 24
    std::vector<Rgb> palette;   // 2, 16 or 256 entries; empty for 24 bits
    uint16_t xDpi = 0;
    uint16_t yDpi = 0;

    std::size_t stride() const { return rowStride(width, bitsPerPixel); }
    friend bool operator==(const ImageHeader&, const ImageHeader&) = default;
};

// The palettes the kit uses when it must invent one.
IMAGEKIT_EXPORT std::vector<Rgb> greyPalette(int bitsPerPixel); // black .. white in 2^bits steps
// True for an 8-bit palette that rises 0, 1 .. 255 in all three colours.
IMAGEKIT_EXPORT bool isGreyRamp(std::span<const Rgb> palette);
// True when every entry has red == green == blue.
IMAGEKIT_EXPORT bool isGreyPalette(std::span<const Rgb> palette);

// Memory of the caller's into which a page is decoded, so that the pixels
// are written once, into the place that keeps them (a bitmap's block, say),
// instead of into an image of their own and then copied.
class PixelStore {
public:
    // Called once the page's header is known, before any pixel is written.
    // Gives row 0 (the top row) and sets `step` to the signed distance in
    // bytes from one row to the next (negative for rows kept bottom first);
    // each row must hold header.stride() bytes. nullptr refuses the page.
    virtual uint8_t* rows(const ImageHeader& header, std::ptrdiff_t& step) = 0;

protected:
    ~PixelStore() = default;
};

class IMAGEKIT_EXPORT Image {
public:
    // An empty image: no pixels, width and height 0.
    Image() = default;
    // A copy always owns its rows; a moved image keeps where they are.
    Image(const Image& other);
    Image& operator=(const Image& other);
    Image(Image&&) noexcept = default;
    Image& operator=(Image&&) noexcept = default;
    ~Image() = default;

    // A zero-filled image with the grey palette of its depth (black and
    // white for 1 bit, 16 or 256 greys), resolution 0. Fails with
    // InvalidArgument for a depth other than 1, 4, 8, 24 or a size below 1,
    // TooLarge over the limits.
    static Result<Image> create(int32_t width, int32_t height, int bitsPerPixel, const Limits& limits = {});

    // A zero-filled image of the header's size, depth, palette and resolution.
    // The palette must have the depth's exact number of entries. With a
    // store, the rows are the store's memory, taken as it comes: the image
    // then only points at them, and the store must outlive it.
    static Result<Image> create(const ImageHeader& header, const Limits& limits = {},
                                PixelStore* store = nullptr);

    bool empty() const { return pixels_.empty() && !stored_; }
    // True when the rows are a store's memory.
    bool inStore() const { return stored_ != nullptr; }
    int32_t width() const { return header_.width; }
    int32_t height() const { return header_.height; }
    int bitsPerPixel() const { return header_.bitsPerPixel; }
    std::size_t stride() const { return header_.stride(); }
    uint16_t xDpi() const { return header_.xDpi; }
    uint16_t yDpi() const { return header_.yDpi; }
    void setResolution(uint16_t xDpi, uint16_t yDpi);
    const ImageHeader& header() const { return header_; }

    // Fixed length: 2, 16 or 256 entries, none for 24 bits.
    std::span<Rgb> palette() { return header_.palette; }
    std::span<const Rgb> palette() const { return header_.palette; }

    // Row y (0 is the top row), stride() bytes. y must be inside the image.
    std::span<uint8_t> row(int32_t y);
    std::span<const uint8_t> row(int32_t y) const;

    // All rows, top first, height() x stride() bytes, of an image that owns
    // them; empty for one whose rows are a store's.
    std::span<uint8_t> pixels() { return pixels_; }
    std::span<const uint8_t> pixels() const { return pixels_; }

private:
    ImageHeader header_;
    std::vector<uint8_t> pixels_;
    uint8_t* stored_ = nullptr; // row 0 in a store, or nullptr
    std::ptrdiff_t step_ = 0;   // from one stored row to the next
};

} // namespace imagekit
