/*
 * Serves a picture as a stream of aligned lines, fetching one row at a time from the reader
 * instead of holding a copy of the picture. Start comes first, then Negotiate makes an offer and
 * confirms a bid, and Transfer cuts the lines to whatever buffer sizes the caller brings. Close
 * ends one transfer and keeps the picture, while Stop also lets go of the reader.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "fotrex/raster_transfer.h"
#include "grulen/error_codes.h"
#include "nimbet/nimbet.h"

namespace fotrex {

void RasterServer::Start(const Picture& picture, RowReader rows)
{
    picture_ = picture;
    rows_ = std::move(rows);
    started_ = true;
    // A confirmation given for the previous picture does not carry over; the new one needs its own
    // bid.
    confirmed_ = false;
}

void RasterServer::Stop()
{
    started_ = confirmed_ = false;
    rows_ = nullptr;
    std::vector<uint8_t>().swap(line_);
}

int RasterServer::Negotiate(tagImgInfo& info)
{
    if (!started_) {
        info.status = ER_NOTREADY;
        return 0;
    }
    if (info.step != CS_BID) {
        // Starts from zeros and replaces the whole record, so no field from the caller survives;
        // the zeros also say top line first and no colour table.
        tagImgInfo offer{};
        offer.width = uint16_t(picture_.width);
        offer.height = uint16_t(picture_.height);
        // An 8-bit row of kMaxSide pixels pads from 32767 to 32768 bytes, which still fits the
        // 16-bit field.
        offer.bytesPerLine = uint16_t(AlignedRowBytes(picture_.width, picture_.bits, ALIGN_DWORD));
        offer.xResolution = picture_.xDpi;
        offer.yResolution = picture_.yDpi;
        offer.polarity = 1;
        offer.version = IMGINFO_VERSION;
        offer.samples = 1;
        offer.bitsPerSample = uint8_t(picture_.bits);
        offer.planes = 1;
        offer.alignment = ALIGN_DWORD;
        offer.convFlags = CONV_LINEORDER_TAKE; // the lines may also travel last first
        offer.step = CS_OFFER;
        info = offer;
        confirmed_ = false;
        return 1;
    }
    // A bid may change just the alignment and the line order. An unknown alignment yields 0 bytes
    // and is refused as a mismatch.
    const uint32_t lineBytes = AlignedRowBytes(picture_.width, picture_.bits, info.alignment);
    const bool same = info.width == picture_.width && info.height == picture_.height && info.samples == 1 &&
                      info.bitsPerSample == picture_.bits && info.planes <= 1 && info.polarity != 0 &&
                      lineBytes != 0 && lineBytes <= UINT16_MAX;
    if (!same) {
        info.status = ER_MISMATCH;
        return 0;
    }
    try {
        line_.assign(lineBytes, 0);
    } catch (const std::bad_alloc&) {
        info.status = ER_NOMEMORY;
        return 0;
    }
    // Tells the consumer the line length that Transfer will really use, which can differ from the
    // offered one when the alignment changed.
    info.bytesPerLine = uint16_t(lineBytes);
    info.colors = 0;
    info.colorTable = nullptr;
    info.step = CS_CONFIRM;
    bottomUp_ = info.lineOrder != 0;
    lineBytes_ = lineBytes;
    nextLine_ = 0;
    lineOffset_ = 0;
    confirmed_ = true;
    return 1;
}

int32_t RasterServer::Transfer(void* buffer, int32_t length)
{
    if (!confirmed_ || !buffer || length < 0)
        return ER_WRONGCALL;
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t given = 0;
    while (given < length && nextLine_ < picture_.height) {
        // A nonzero offset means line_ still holds the rest of a line begun in an earlier call, so
        // a row is fetched only at a line's start. The buffer is zeroed first because the reader
        // is promised a zeroed row and the padding must not carry old bytes.
        if (lineOffset_ == 0) {
            std::fill(line_.begin(), line_.end(), uint8_t{0});
            rows_(bottomUp_ ? picture_.height - 1 - nextLine_ : nextLine_, line_.data());
        }
        // With 12-byte lines and a buffer of 20, the first call gives 12 + 8 bytes; the next
        // resumes at offset 8 with the remaining 4.
        const uint32_t n = std::min(uint32_t(length - given), lineBytes_ - lineOffset_);
        std::memcpy(out + given, line_.data() + lineOffset_, n);
        given += int32_t(n);
        lineOffset_ += n;
        if (lineOffset_ == lineBytes_) {
            lineOffset_ = 0;
            ++nextLine_;
        }
    }
    return given;
}

void RasterServer::Close()
{
    // The picture and its reader stay, but Transfer refuses until a new bid is confirmed.
    confirmed_ = false;
    nextLine_ = 0;
    lineOffset_ = 0;
}

} // namespace fotrex
