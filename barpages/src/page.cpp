// Pages: made, held as bitmaps, and read through a page reader.

#include "barpages/bar_pages.h"

#include "render.h"
#include "symbol.h"

#include <win/dib_stride.h>
#include <win/global_memory.h>
#include <win/types.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace barpages {

namespace {

// Turns a PageSpec into a finished page and serves that page through C-style reader entries. Make
// checks the settings, has the symbol encoded, placed, drawn and spoiled, then stores the grey
// levels and their thresholded 1-bit form in two global memory blocks and fills in the truth. The
// reader entries take no context argument, so Access records the page in gReading and OpenPage,
// ReadPage and GetPage work from there. Because of that global, one page at a time can be read,
// and moving or destroying a page updates the binding. The side limit here keeps sizes and
// coordinates within the 16-bit fields of the box and the image info.
constexpr int kLargestSide = 30000;

// A locked, zero-filled, top-down bitmap of `bits` bits with a grey or
// black-and-white palette.
DibInfo* NewDib(int width, int height, int bits, int dpi)
{
    // A palette entry for every pixel value: 2 for 1 bit, 256 for 8 bits. Bits() steps over the
    // same 4 bytes per entry to find the pixels, so the two must change together.
    const int colours = 1 << bits;
    const uint64_t stride = DibStride(uint64_t(width), uint64_t(bits));
    const uint64_t bytes = sizeof(BITMAPINFOHEADER) + 4ull * colours + stride * uint64_t(height);
    // GHND gives movable, zeroed memory. Make relies on the zeros: it sets only the white bits of
    // the 1-bit page, and what it leaves alone is ink.
    HGLOBAL block = GlobalAlloc(GHND, SIZE_T(bytes));
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    if (!header) {
        GlobalFree(block);
        return nullptr;
    }
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    // A negative height marks the rows as stored top first, so row y starts y strides after the
    // palette.
    header->biHeight = -height;
    header->biPlanes = 1;
    header->biBitCount = WORD(bits);
    header->biSizeImage = DWORD(stride * uint64_t(height));
    header->biXPelsPerMeter = header->biYPelsPerMeter = LONG(std::lround(dpi / 0.0254));
    auto* palette = reinterpret_cast<RGBQUAD*>(header + 1);
    for (int i = 0; i < colours; ++i) {
        // Spreads the levels evenly from black to white: 0 and 255 for 1 bit, i itself for 8 bits.
        // A set bit is therefore white.
        const auto level = BYTE(i * 255 / (colours - 1));
        palette[i] = RGBQUAD{level, level, level, 0};
    }
    return reinterpret_cast<DibInfo*>(header);
}

uint8_t* Bits(DibInfo* dib, int bits)
{
    return reinterpret_cast<uint8_t*>(dib) + sizeof(BITMAPINFOHEADER) + 4 * (size_t(1) << bits);
}

void FreeDib(DibInfo*& dib)
{
    // The page keeps only the locked pointer, so the handle to free is looked up from it. Nulling
    // the caller's pointer makes a second call harmless.
    if (dib)
        GlobalFree(GlobalHandle(dib));
    dib = nullptr;
}

tagRect16 Touched(const Placement& place)
{
    double minX = place.corners[0].x, maxX = minX, minY = place.corners[0].y, maxY = minY;
    for (const PointD& c : place.corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // Turns real-valued edges into inclusive pixel indices. A symbol from x = 12.0 to 40.0 covers
    // pixels 12 to 39, and one from 12.3 to 40.2 covers 12 to 40; hence the ceiling less one on
    // the far sides.
    return tagRect16{int16_t(std::max(0.0, std::floor(minX))), int16_t(std::max(0.0, std::floor(minY))),
                     int16_t(std::min(place.width - 1.0, std::ceil(maxX) - 1)),
                     int16_t(std::min(place.height - 1.0, std::ceil(maxY) - 1))};
}

bool Fail(std::string* why, const char* reason)
{
    if (why)
        *why = reason;
    return false;
}

bool Sensible(const PageSpec& spec, std::string* why)
{
    if (spec.dpi < 50 || spec.dpi > 2400)
        return Fail(why, "dpi out of range");
    // Written as a negation so that NaN is refused too. The second test wants at least half a
    // pixel per module: 0.33 mm at 300 dpi gives about 3.9.
    if (!(spec.moduleMm > 0) || spec.moduleMm / 25.4 * spec.dpi < 0.5)
        return Fail(why, "module too small");
    if (spec.wideRatio != 2 && spec.wideRatio != 3)
        return Fail(why, "wide ratio is 2 or 3");
    if (spec.pdfRowHeight < 1 || spec.quietModules < 0 || !(spec.barHeightMm > 0))
        return Fail(why, "sizes must be positive");
    if (spec.kind == Kind::Ean8 || spec.kind == Kind::Ean13) {
        const size_t digits = spec.kind == Kind::Ean8 ? 7 : 12;
        const bool allDigits = std::all_of(spec.payload.begin(), spec.payload.end(),
                                           [](char c) { return c >= '0' && c <= '9'; });
        // A payload with its check digit is one longer and is let through; the digit is not
        // compared with anything here, as Input() cuts it off before encoding.
        if (!allDigits || (spec.payload.size() != digits && spec.payload.size() != digits + 1))
            return Fail(why, spec.kind == Kind::Ean8 ? "EAN-8 takes 7 digits" : "EAN-13 takes 12 digits");
    }
    return true;
}

// The page the page reader entries read.
struct Reading {
    // Borrowed, not owned; null while no page is bound, in which case the entries return 0.
    const Page* page = nullptr;
    // The next line ReadPage will deliver. GetPage takes its own position and leaves this alone.
    int32_t line = 0;
};

Reading gReading;

int32_t LineBytes(const Page& page) { return int32_t(DibStride(uint64_t(page.Width()), 1)); }

const uint8_t* Line(const Page& page, int32_t y)
{
    return Bits(page.BlackWhite(), 1) + size_t(y) * size_t(LineBytes(page));
}

int16_t OpenPage(tagBarImageInfo* info)
{
    if (!gReading.page || !info)
        return 0;
    const Page& page = *gReading.page;
    *info = tagBarImageInfo{};
    info->wImageHeight = uint16_t(page.Height());
    info->wLineWidth = uint16_t(page.Width());
    info->wLineBytes = uint16_t(LineBytes(page));
    info->wDpiX = info->wDpiY = uint16_t(page.Dpi());
    info->bInvert = 255;
    // Opening rewinds, so a page can be read again from the top without a new call to Access.
    gReading.line = 0;
    return 1;
}

int16_t ReadPage(uint8_t* buffer, int32_t bytes)
{
    if (!gReading.page || !buffer)
        return 0;
    const Page& page = *gReading.page;
    // The byte count goes back as an int16_t, so one call delivers no more than 32767 bytes,
    // however large the buffer.
    const int32_t lineBytes = LineBytes(page), room = std::min<int32_t>(bytes, INT16_MAX);
    int32_t delivered = 0;
    // Only whole lines are copied. With 128-byte lines and a big buffer a call yields 255 lines,
    // 32640 bytes; 0 means the page is finished or the buffer cannot hold a line.
    while (room - delivered >= lineBytes && gReading.line < page.Height()) {
        std::memcpy(buffer + delivered, Line(page, gReading.line++), size_t(lineBytes));
        delivered += lineBytes;
    }
    return int16_t(delivered);
}

int16_t GetPage(uint8_t* buffer, int32_t first, int32_t count)
{
    if (!gReading.page || !buffer || first < 0)
        return 0;
    const Page& page = *gReading.page;
    const size_t lineBytes = size_t(LineBytes(page));
    int16_t got = 0;
    // Copies up to count lines starting at first and returns the number of lines, where ReadPage
    // returns bytes. The buffer must have room for count lines; a request past the bottom comes
    // back short, or 0.
    for (int32_t y = first; got < std::min<int32_t>(count, INT16_MAX) && y < page.Height(); ++y, ++got)
        std::memcpy(buffer + size_t(got) * lineBytes, Line(page, y), lineBytes);
    return got;
}

int16_t ClosePage() { return 1; }

} // namespace

std::vector<Kind> AllKinds()
{
    return {Kind::Pdf417, Kind::Aztec, Kind::Codabar, Kind::Code39, Kind::Code128,
            Kind::Ean8, Kind::Ean13, Kind::Interleaved2of5, Kind::Industrial2of5};
}

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Pdf417: return "PDF417";
    case Kind::Aztec: return "Aztec";
    case Kind::Codabar: return "Codabar";
    case Kind::Code39: return "Code39";
    case Kind::Code128: return "Code128";
    case Kind::Ean8: return "EAN8";
    case Kind::Ean13: return "EAN13";
    case Kind::Interleaved2of5: return "I2of5";
    case Kind::Industrial2of5: return "Ind2of5";
    }
    return "?";
}

std::optional<Page> Page::Make(const PageSpec& spec, std::string* why)
{
    // Encode writes its reason without testing the pointer, so it gets this local string, and Fail
    // passes it on only if the caller wants it.
    std::string reason;
    if (!Sensible(spec, why))
        return std::nullopt;
    const std::optional<Encoded> encoded = Encode(spec, &reason);
    if (!encoded) {
        Fail(why, reason.c_str());
        return std::nullopt;
    }
    const Placement place = Place(encoded->matrix, spec);
    if (place.width > kLargestSide || place.height > kLargestSide) {
        Fail(why, "page too large");
        return std::nullopt;
    }

    // Speckle and AddNoise draw from this one generator in turn. Reordering them, or changing how
    // many numbers either takes, changes the page a seed makes.
    std::mt19937 random(spec.seed);
    GreyImage image = Draw(encoded->matrix, place, spec);
    Speckle(image, spec, place.modulePixels, random);
    Blur(image, spec.blurSigma);
    AddNoise(image, spec.noiseSigma, random);
    // The threshold is found on the rounded levels that are also stored, so the 1-bit page follows
    // exactly from the grey one.
    const std::vector<uint8_t> grey = Quantise(image);
    const int threshold = OtsuThreshold(grey);

    Page page;
    page.width_ = place.width;
    page.height_ = place.height;
    page.dpi_ = spec.dpi;
    page.grey_ = NewDib(place.width, place.height, 8, spec.dpi);
    page.blackWhite_ = NewDib(place.width, place.height, 1, spec.dpi);
    // If just one allocation succeeded, the local page's destructor frees it on return.
    if (!page.grey_ || !page.blackWhite_) {
        Fail(why, "no memory");
        return std::nullopt;
    }
    const size_t greyStride = DibStride(uint64_t(place.width), 8), bwStride = DibStride(uint64_t(place.width), 1);
    for (int y = 0; y < place.height; ++y) {
        uint8_t* greyRow = Bits(page.grey_, 8) + size_t(y) * greyStride;
        uint8_t* bwRow = Bits(page.blackWhite_, 1) + size_t(y) * bwStride;
        for (int x = 0; x < place.width; ++x) {
            const uint8_t level = grey[size_t(y) * size_t(place.width) + size_t(x)];
            greyRow[x] = level;
            // Levels at the threshold count as ink. Bits run from the high end of the byte: x = 10
            // is byte 1, mask 0x20.
            if (level > threshold)
                bwRow[x >> 3] |= uint8_t(0x80u >> (x & 7));
        }
    }

    Truth& truth = page.truth_;
    truth.payload = encoded->payload;
    std::copy(place.corners, place.corners + 4, truth.corners);
    truth.box = Touched(place);
    truth.modulePixels = place.modulePixels;
    // For example 5 degrees is 0.08727 radian, which gives 89.
    truth.skew = int(std::lround(place.angle * 1024));
    truth.elements = encoded->elements;
    truth.rows = encoded->rows;
    truth.columns = encoded->columns;
    return page;
}

// The member initialisers have already set the bitmaps to null, so the Release inside the
// assignment has nothing to free.
Page::Page(Page&& other) noexcept { *this = std::move(other); }

Page& Page::operator=(Page&& other) noexcept
{
    if (this != &other) {
        Release();
        width_ = other.width_;
        height_ = other.height_;
        dpi_ = other.dpi_;
        grey_ = std::exchange(other.grey_, nullptr);
        blackWhite_ = std::exchange(other.blackWhite_, nullptr);
        truth_ = std::move(other.truth_);
        // The reader entries follow the page to its new address. Release has already dropped any
        // binding to the bitmaps this object held before.
        if (gReading.page == &other)
            gReading.page = this;
    }
    return *this;
}

Page::~Page() { Release(); }

void Page::Release()
{
    // Unbinds first, so that the entries return 0 instead of reading freed memory.
    if (gReading.page == this)
        gReading.page = nullptr;
    FreeDib(grey_);
    FreeDib(blackWhite_);
}

uint8_t Page::GreyAt(int x, int y) const
{
    // Coordinates are not checked here or in Ink; they must lie on the page.
    return Bits(grey_, 8)[size_t(y) * DibStride(uint64_t(width_), 8) + size_t(x)];
}

bool Page::Ink(int x, int y) const { return !(Line(*this, y)[x >> 3] & (0x80u >> (x & 7))); }

tagImageAccess Page::Access(bool linesAtPosition) const
{
    gReading = Reading{this, 0};
    return tagImageAccess{OpenPage, ReadPage, linesAtPosition ? GetPage : nullptr, ClosePage};
}

} // namespace barpages
