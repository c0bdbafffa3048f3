// The image source as a barcode page reader: a zone read whole from another
// page reader and turned by the fixed-point skew rotation.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bar_source.h"
#include "common/image_access.h"
#include "morvane/morvane.h"
#include "skew/skew_rotation.h"
#include "turn_rows.h"

namespace {

// The skew rotation works on 16-bit coordinates.
constexpr int32_t kLargestSide = INT16_MAX;
// Reads report their bytes in 16 bits.
constexpr int32_t kLargestRead = INT16_MAX;

// The single reader's state: the producer's entries and the skew last from one MorvaneInit to the
// next, while info, lines and nextLine describe a picture only while isOpen is set.
struct BarSource {
    int skew = 0;
    int16_t (*open)(tagBarImageInfo*) = nullptr;
    int16_t (*read)(uint8_t*, int32_t) = nullptr;
    int16_t (*close)() = nullptr;
    bool isOpen = false;
    tagBarImageInfo info{}; // of the turned picture
    std::vector<uint8_t> lines;
    // Index of the next line to deliver, from 0 to wImageHeight.
    int32_t nextLine = 0;
};

BarSource& source()
{
    static BarSource s;
    return s;
}

// Drops the picture but keeps the entries and the skew, so the source can be opened again without
// a new MorvaneInit. It does not call the producer's close; CloseBarSource does that.
void Forget(BarSource& s)
{
    s.isOpen = false;
    s.lines = {};
    s.nextLine = 0;
}

// The producer's lines one after another, read in pieces of whole lines.
bool ReadWhole(const BarSource& s, const tagBarImageInfo& in, std::vector<uint8_t>& bytes)
{
    const int32_t lineBytes = in.wLineBytes;
    if (lineBytes < 1 || lineBytes > kLargestRead)
        return false;
    // The most whole lines whose size still fits a 16-bit result: lines of 100 bytes give 327 *
    // 100 = 32700.
    const int32_t piece = kLargestRead / lineBytes * lineBytes;
    bytes.assign(size_t(lineBytes) * in.wImageHeight, 0);
    size_t got = 0;
    while (got < bytes.size()) {
        const auto want = int32_t(std::min<size_t>(piece, bytes.size() - got));
        const int16_t n = s.read(bytes.data() + got, want);
        // Nothing, more than was asked for, or a broken line ends the reading as failed. What
        // passes moves got on by whole lines, so the loop ends and stays within the buffer.
        if (n <= 0 || n > want || n % lineBytes != 0)
            return false;
        got += size_t(n);
    }
    // Flipping the bytes here lets the turned picture be described with bInvert 0.
    if (in.bInvert)
        for (uint8_t& byte : bytes)
            byte = uint8_t(~byte);
    return true;
}

bool Describable(const tagBarImageInfo& in)
{
    // The first pixel has to lie in the first byte, and the line must hold shift and width
    // together: 21 pixels at shift 3 need 24 bits, just 3 bytes.
    return in.wLineWidth >= 1 && in.wLineWidth <= kLargestSide && in.wImageHeight >= 1
        && in.wImageHeight <= kLargestSide && in.wBitShift < 8
        && int32_t(in.wLineBytes) * 8 >= int32_t(in.wBitShift) + in.wLineWidth;
}

} // namespace

int16_t MorvaneInit(int skew, int16_t (*open)(tagBarImageInfo*), int16_t (*read)(uint8_t*, int32_t),
                    int16_t (*close)())
{
    BarSource& s = source();
    // Done before the entries are checked, so a refused call also ends the earlier reading.
    Forget(s);
    if (!open || !read) {
        s.open = nullptr;
        s.read = nullptr;
        s.close = nullptr;
        return 0;
    }
    s.skew = skew;
    s.open = open;
    s.read = read;
    s.close = close;
    return 1;
}

int16_t MorvaneImageOpen(tagBarImageInfo* info)
{
    BarSource& s = source();
    if (!info || !s.open || s.isOpen)
        return 0;
    // Starts zeroed, so a size the producer leaves unset is refused by Describable.
    tagBarImageInfo in{};
    if (!s.open(&in))
        return 0;
    std::vector<uint8_t> picture;
    // Describable runs first because ReadWhole sizes its buffer from these fields. The producer is
    // open by now but isOpen is not set, so a later MorvaneImageClose would not close it; it has
    // to be closed here.
    if (!Describable(in) || !ReadWhole(s, in, picture)) {
        if (s.close)
            s.close();
        return 0;
    }

    tagBarImageInfo& out = s.info;
    out = in;
    out.wLineBytes = uint16_t((in.wLineWidth + 7) / 8);
    out.wBitShift = 0;
    out.bInvert = 0;
    out.bSpare = 0;
    s.lines.assign(size_t(out.wLineBytes) * out.wImageHeight, 0);
    // The smallest int has no positive counterpart and negating it would overflow, so the largest
    // int takes its place.
    const int turn = s.skew == INT32_MIN ? INT32_MAX : -s.skew;
    const SkewGridRotation rotation(turn, in.wLineWidth, in.wImageHeight);
    morvane::TurnRows(picture.data(), in.wLineBytes, in.wBitShift, s.lines.data(), out.wLineBytes, in.wLineWidth,
                      in.wImageHeight, 1, 1, [&rotation](int32_t x, int32_t y, int64_t& sx, int64_t& sy) {
                          const tagPoint16 p = rotation.At(x, y);
                          sx = p.x;
                          sy = p.y;
                      });
    s.nextLine = 0;
    // The producer stays open although it has been read whole; its close is called from
    // MorvaneImageClose.
    s.isOpen = true;
    *info = out;
    return 1;
}

int16_t MorvaneImageRead(uint8_t* buffer, int32_t bytes)
{
    BarSource& s = source();
    if (!s.isOpen || !buffer)
        return 0;
    const int32_t lineBytes = s.info.wLineBytes;
    // Keeps the count within the 16-bit result. A buffer shorter than a line, or a negative size,
    // skips the loop and yields 0; 10 bytes for lines of 3 yield 9.
    const int32_t room = std::min(bytes, kLargestRead);
    int32_t delivered = 0;
    while (room - delivered >= lineBytes && s.nextLine < s.info.wImageHeight) {
        const uint8_t* line = s.lines.data() + size_t(s.nextLine) * lineBytes;
        std::copy(line, line + lineBytes, buffer + delivered);
        delivered += lineBytes;
        ++s.nextLine;
    }
    return int16_t(delivered);
}

namespace morvane {

int16_t CloseBarSource()
{
    BarSource& s = source();
    // Taken before Forget clears the flag, or the producer's close would never be called.
    const bool wasOpen = s.isOpen;
    Forget(s);
    if (wasOpen && s.close)
        return s.close();
    return 1;
}

} // namespace morvane
