// Writing: the file is the consumer of the handshake.

#include <algorithm>

#include "grulen/assert_report.h"
#include "grulen/console.h"
#include "grulen/error_codes.h"
#include "image_file.h"
#include "imagekit/write.h"
#include "line_source.h"
#include "nimbet/nimbet.h"
#include "palettes.h"
#include "peer.h"
#include "state.h"

using namespace nimbet;

namespace {

// The pixel layouts a file stores: samples x bits of 1, 4, 8 or 24 bits.
int bitsPerPixel(const tagImgInfo& info)
{
    const int samples = info.samples;
    const int bits = info.bitsPerSample;
    if (samples == 1 && (bits == 1 || bits == 4 || bits == 8))
        return bits;
    return samples == 3 && bits == 8 ? 24 : 0;
}

// Every pending error of the kit on the console, then none pending.
void reportKitErrors()
{
    for (const imagekit::Error& error : imagekit::pendingErrors())
        CONSOLE("Error %d in Module %s at Line %d", int(error.code), error.module.c_str(), error.line);
    imagekit::clearErrors();
}

// The last error of a save that the producer ended.
int16_t producerFailure(TransferState state)
{
    switch (state) {
    case TransferState::Going: return ER_WRITE;
    case TransferState::Stopped: return NIMBET_ER_REFUSED;
    case TransferState::Failed: break;
    }
    return ER_STRUCTURE;
}

} // namespace

int NimbetFile::Write(tagImgImport* methods)
{
    if (!open_ || mode_ != NIMBET_WRITE)
        return fail(ER_WRITE);
    if (!Peer::usable(methods))
        return fail(ER_WRONGCALL);

    Peer producer(*methods);
    info_ = tagImgInfo{};
    if (!producer.negotiate(info_)) {
        producer.dismiss();
        return fail(NIMBET_ER_REFUSED);
    }
    if (info_.step != CS_OFFER) {
        GRULEN_REPORT("info.step ==CS_OFFER");
        return fail(ER_STRUCTURE);
    }
    offered_ = info_;
    if (!Bid(info_))
        return fail(ER_STRUCTURE);
    const tagImgInfo bid = info_;
    if (!producer.negotiate(info_))
        return fail(NIMBET_ER_REFUSED);
    if (info_.step != CS_CONFIRM) {
        GRULEN_REPORT("info.step ==CS_CONFIRM");
        return fail(ER_STRUCTURE);
    }
    if (!Confirmed(info_, bid))
        return fail(ER_STRUCTURE);
    return Save(producer, info_);
}

bool NimbetFile::Bid(tagImgInfo& info)
{
    info.step = CS_BID;
    if (info.version != IMGINFO_VERSION || info.width == 0 || info.height == 0 || info.planes == 0)
        return false;
    if (info.alignment != ALIGN_DWORD) {
        if (!(info.convFlags & CONV_PAD_DWORD))
            return false;
        info.alignment = ALIGN_DWORD;
    }
    if (info.planes > 1) {
        if (!(info.convFlags & CONV_PLANES_TO_SAMPLES) || info.samples * info.planes > UINT8_MAX)
            return false;
        info.samples = uint8_t(info.samples * info.planes);
        info.planes = 1;
    }
    const uint8_t wanted = BottomUp();
    if ((info.lineOrder != 0) != (wanted != 0)) {
        const uint32_t change = wanted ? CONV_LINEORDER_TAKE : CONV_LINEORDER_DROP;
        if (!(info.convFlags & change))
            return false;
    }
    info.lineOrder = wanted;
    const int bits = bitsPerPixel(info);
    const uint32_t lineBytes = alignedLineBytes(info.width, uint32_t(bits), ALIGN_DWORD);
    if (bits == 0 || lineBytes > UINT16_MAX)
        return false;
    info.bytesPerLine = uint16_t(lineBytes);
    MakeTable(offered_, info);
    return true;
}

void NimbetFile::MakeTable(const tagImgInfo& offer, tagImgInfo& bid)
{
    const int bits = bitsPerPixel(bid);
    bid.colors = 0;
    if (bits == 1 || bits == 8) {
        bid.colors = polarityTable(bits, bid.polarity != 0, bidTable_);
    } else if (bits == 4) {
        // The producer's own colours when it offered them, else 16 greys.
        bid.colors = 16;
        if (offer.colorTable && offer.colors >= 16) {
            std::copy(offer.colorTable, offer.colorTable + 16, bidTable_);
        } else {
            const std::vector<imagekit::Rgb> greys = imagekit::greyPalette(4);
            for (int i = 0; i < 16; ++i)
                bidTable_[i] = toQuad(greys[i]);
        }
    }
    bid.colorTable = bid.colors ? bidTable_ : nullptr;
}

bool NimbetFile::Confirmed(const tagImgInfo& confirmed, const tagImgInfo& bid) const
{
    // The producer confirms what the file bid; lines of another shape or
    // meaning would be stored as garbage.
    return confirmed.width == bid.width && confirmed.height == bid.height &&
           confirmed.bytesPerLine == bid.bytesPerLine && confirmed.samples == bid.samples &&
           confirmed.bitsPerSample == bid.bitsPerSample && confirmed.planes == bid.planes &&
           confirmed.alignment == bid.alignment && confirmed.lineOrder == bid.lineOrder &&
           (confirmed.polarity != 0) == (bid.polarity != 0);
}

int NimbetFile::Save(Peer& producer, const tagImgInfo& info)
{
    const int bits = bitsPerPixel(info);
    const bool higherBrighter = info.polarity != 0;
    const bool invert = bits == 1   ? (Capabilities() & FD_INVERT1) && !higherBrighter
                        : bits == 8 ? (Capabilities() & FD_INVERT8) != 0
                                    : false;

    imagekit::ImageHeader header;
    header.width = info.width;
    header.height = info.height;
    header.bitsPerPixel = bits;
    header.xDpi = info.xResolution;
    header.yDpi = info.yResolution;
    if (bits == 1 || bits == 8) {
        // Inverted lines mean the opposite polarity: the file's table follows,
        // so the stored image looks as the producer's does.
        RGBQUAD table[256];
        const uint16_t n = polarityTable(bits, higherBrighter != invert, table);
        header.palette = kitPalette(table, n);
    } else if (bits == 4) {
        header.palette = kitPalette(bidTable_, 16);
    }

    LineSource source(producer, buffer_, info.bytesPerLine, invert);
    const imagekit::RowOrder order = info.lineOrder ? imagekit::RowOrder::BottomFirst : imagekit::RowOrder::TopFirst;
    // Only this save's errors are reported when it fails.
    imagekit::clearErrors();
    const imagekit::Status saved = imagekit::writeRows(path_, format_, header, order, source);
    if (saved.ok())
        return 1;
    reportKitErrors();
    return fail(producerFailure(source.state()));
}
