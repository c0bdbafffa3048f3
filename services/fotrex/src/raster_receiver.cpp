/*
 * Turns a stream of padded lines into a packed raster. Negotiate answers an offer with a bid and
 * sets up the buffers on the confirmation; Transfer then collects bytes in line_ across calls, and
 * StoreLine files each full line. PullImage runs a producer through these same steps and passes
 * the raster on only when every line arrived.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "fotrex/raster_transfer.h"
#include "grulen/error_codes.h"

namespace fotrex {

namespace {

bool greyDepth(const tagImgInfo& info)
{
    return info.samples == 1 && (info.bitsPerSample == 1 || info.bitsPerSample == 8);
}

int refuse(tagImgInfo& info, short status)
{
    info.status = status;
    return 0;
}

} // namespace

void RasterReceiver::Reset()
{
    confirmed_ = false;
    nextLine_ = 0;
    lineFill_ = 0;
    std::vector<uint8_t>().swap(line_);
    raster_.Clear();
}

int RasterReceiver::Negotiate(tagImgInfo& info)
{
    if (info.step == CS_OFFER) {
        Reset();
        // Colours become greys: the producer converts them or refuses.
        if (!greyDepth(info) || info.colors != 0) {
            // One bit survives only with at most 2 colours: a 1-bit offer with a 2-entry table is
            // bid as 1-bit grey, while 3 samples of 8 bits or a 4-bit offer become 8-bit grey.
            info.samples = 1;
            if (info.bitsPerSample != 1 || info.colors > 2)
                info.bitsPerSample = 8;
        }
        info.colors = 0;
        info.colorTable = nullptr;
        info.planes = 1;
        info.step = CS_BID;
        return 1;
    }
    if (info.step != CS_CONFIRM)
        return refuse(info, ER_WRONGCALL);

    const int bits = info.bitsPerSample;
    const uint32_t packed = PackedRowBytes(info.width, bits);
    // A line length stated by the producer wins over the one computed. If it is 0 and the
    // alignment is unknown, the result is 0, which the check below refuses as shorter than a
    // packed row.
    const uint32_t lineBytes = info.bytesPerLine ? info.bytesPerLine : AlignedRowBytes(info.width, bits, info.alignment);
    if (!greyDepth(info) || info.colors != 0 || info.planes > 1 || lineBytes < packed)
        return refuse(info, ER_MISMATCH);
    if (!raster_.Allocate(info.width, info.height, bits))
        return refuse(info, info.width && info.height ? ER_NOMEMORY : ER_MISMATCH);
    try {
        line_.assign(lineBytes, 0);
    } catch (const std::bad_alloc&) {
        raster_.Clear();
        return refuse(info, ER_NOMEMORY);
    }
    raster_.xDpi = info.xResolution;
    raster_.yDpi = info.yResolution;
    // With polarity 0 low values are the bright ones, so StoreLine flips every byte: 200 becomes
    // 55.
    invert_ = info.polarity == 0;
    bottomUp_ = info.lineOrder != 0;
    lineBytes_ = lineBytes;
    nextLine_ = 0;
    lineFill_ = 0;
    confirmed_ = true;
    return 1;
}

void RasterReceiver::StoreLine()
{
    uint8_t* row = raster_.Row(bottomUp_ ? raster_.height - 1 - nextLine_ : nextLine_);
    // Copies just the packed bytes and drops the line's alignment padding, such as the last 2 of
    // 12 bytes for 10 pixels of 8 bits.
    std::memcpy(row, line_.data(), raster_.stride);
    if (invert_)
        for (uint32_t i = 0; i < raster_.stride; ++i)
            row[i] = uint8_t(~row[i]);
    // Must come after the inversion, which turns zero padding bits into ones.
    ClearPadding(row, raster_.width, raster_.bits);
    ++nextLine_;
}

int32_t RasterReceiver::Transfer(const void* buffer, int32_t length)
{
    if (!confirmed_ || (!buffer && length > 0) || length < 0)
        return ER_WRONGCALL;
    if (Complete())
        return 0;
    const auto* in = static_cast<const uint8_t*>(buffer);
    int32_t taken = 0;
    while (taken < length && nextLine_ < raster_.height) {
        // Buffers need not end at line ends. With 12-byte lines, a call with 20 bytes stores one
        // line and leaves 8 bytes waiting; the next call adds 4 to finish the second.
        const uint32_t n = std::min(uint32_t(length - taken), lineBytes_ - lineFill_);
        std::memcpy(line_.data() + lineFill_, in + taken, n);
        taken += int32_t(n);
        lineFill_ += n;
        if (lineFill_ == lineBytes_) {
            StoreLine();
            lineFill_ = 0;
        }
    }
    // The call that brings the last line still returns length; the 0 comes from the next call.
    return length;
}

bool PullImage(const tagImgImport& source, GreyRaster& out)
{
    if (!source.negotiate || !source.transfer)
        return false;
    RasterReceiver receiver;
    tagImgInfo info{};
    if (!source.negotiate(&info))
        return false;
    const auto close = [&] {
        if (source.close)
            source.close();
    };
    // The order of the conditions is the handshake itself: offer, bid, confirmation, acceptance,
    // all in the same record. Once the first negotiate has succeeded, each way out closes the
    // producer.
    if (info.step != CS_OFFER || !receiver.Negotiate(info) || !source.negotiate(&info) || info.step != CS_CONFIRM ||
        !receiver.Negotiate(info)) {
        close();
        return false;
    }
    std::vector<uint8_t> buffer;
    try {
        buffer.resize(std::max<size_t>(0x10000, receiver.Raster().stride));
    } catch (const std::bad_alloc&) {
        close();
        return false;
    }
    for (;;) {
        const int32_t got = source.transfer(buffer.data(), int32_t(buffer.size()));
        // A count larger than the buffer is treated like an error code. Reset makes Complete
        // false, so a failure reported even after the last line rejects the picture; a plain 0
        // just ends the loop.
        if (got <= 0 || got > int32_t(buffer.size())) {
            if (got != 0)
                receiver.Reset();
            break;
        }
        if (receiver.Transfer(buffer.data(), got) <= 0)
            break;
    }
    close();
    if (!receiver.Complete())
        return false;
    out = std::move(receiver.Raster());
    return true;
}

} // namespace fotrex
