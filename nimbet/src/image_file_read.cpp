// Reading: the file is the producer of the handshake.

#include <algorithm>

#include "grey.h"
#include "grulen/assert_report.h"
#include "grulen/error_codes.h"
#include "image_file.h"
#include "imagekit/read.h"
#include "line_feeder.h"
#include "nimbet/nimbet.h"
#include "peer.h"
#include "state.h"

using namespace nimbet;

namespace {

// Takes a page's header and stops the kit before it decodes anything.
class PageHeader final : public imagekit::RowSink {
public:
    bool header(const imagekit::ImageHeader& header) override
    {
        header_ = header;
        return false;
    }
    bool row(int32_t, std::span<const uint8_t>) override { return false; }

    const std::optional<imagekit::ImageHeader>& get() const { return header_; }

private:
    std::optional<imagekit::ImageHeader> header_;
};

// Passes the kit's lines to the consumer, once the page has proved to be the
// one offered: a file changed since it was described must not be read under
// the old description.
class PageLines final : public imagekit::RowSink {
public:
    PageLines(const imagekit::ImageHeader& offered, LineFeeder& feeder, uint32_t lineBytes)
        : offered_(offered), feeder_(feeder), lineBytes_(lineBytes)
    {
    }

    bool header(const imagekit::ImageHeader& header) override { return header == offered_; }
    bool row(int32_t, std::span<const uint8_t> line) override
    {
        return line.size() >= lineBytes_ && feeder_.put(line.data(), lineBytes_);
    }

private:
    const imagekit::ImageHeader& offered_;
    LineFeeder& feeder_;
    const uint32_t lineBytes_;
};

// The last error of a transfer the consumer ended.
int16_t consumerFailure(TransferState state)
{
    return state == TransferState::Stopped ? NIMBET_ER_REFUSED : int16_t(ER_STRUCTURE);
}

// Puts the description the consumer will get into its record, leaving the
// fields the description does not cover as the consumer set them.
void confirm(tagImgInfo& info, const tagImgInfo& delivered)
{
    tagImgInfo confirmed = delivered;
    confirmed.status = info.status;
    confirmed.convFlags = info.convFlags;
    std::copy(std::begin(info.reserved), std::end(info.reserved), std::begin(confirmed.reserved));
    confirmed.step = CS_CONFIRM;
    info = confirmed;
}

} // namespace

bool NimbetFile::DescribePage(int kitPage)
{
    if (kitPage == describedPage_)
        return true;
    describedPage_ = -1;
    PageHeader sink;
    // The sink's refusal is how it stops the kit after the header: the
    // status tells nothing the sink does not.
    (void)imagekit::readPage(path_, kitPage, imagekit::RowOrder::TopFirst, sink);
    if (!sink.get() || !describePage(*sink.get(), page_))
        return false;
    describedPage_ = kitPage;
    return true;
}

void NimbetFile::Offer(tagImgInfo& info)
{
    info = page_.info;
    info.colorTable = info.colors ? page_.table : nullptr;
    info.lineOrder = BottomUp();
    info.alignment = ALIGN_DWORD;
    info.status = 0;
    info.step = CS_OFFER;
}

bool NimbetFile::BidsGreyRoad(const tagImgInfo& bid) const
{
    return bid.colors == 0 && bid.samples == 1 && bid.bitsPerSample == 8 && bid.alignment == ALIGN_DWORD &&
           page_.kind != PK_GREY;
}

bool NimbetFile::BidsOwnSamples(const tagImgInfo& bid) const
{
    return bid.samples == offered_.samples && bid.bitsPerSample == offered_.bitsPerSample && bid.colors == 0 &&
           bid.alignment == ALIGN_DWORD;
}

int NimbetFile::Read(tagImgImport* methods, int page)
{
    if (!open_ || mode_ != NIMBET_READ)
        return fail(ER_READ);
    if (!Peer::usable(methods))
        return fail(ER_WRONGCALL);
    if (page < 0)
        return fail(ER_STRUCTURE);
    // Callers count pages from 1, the kit from 0.
    const int kitPage = std::max(page, 1) - 1;
    if (!DescribePage(kitPage))
        return fail(ER_STRUCTURE);

    Peer consumer(*methods);
    Offer(info_);
    offered_ = info_;
    if (!consumer.negotiate(info_)) {
        consumer.dismiss();
        return fail(NIMBET_ER_REFUSED);
    }
    if (info_.step != CS_BID) {
        GRULEN_REPORT("info.step ==CS_BID");
        return fail(ER_STRUCTURE);
    }

    if (BidsGreyRoad(info_)) {
        if (!LoadGreyImage(kitPage))
            return fail(ER_STRUCTURE);
        tagImgInfo grey = offered_;
        grey.samples = 1;
        grey.bitsPerSample = 8;
        grey.colors = 0;
        grey.colorTable = nullptr;
        grey.polarity = 1;
        grey.lineOrder = 1;
        grey.bytesPerLine = uint16_t(alignedLineBytes(grey.width, 8, ALIGN_DWORD));
        confirm(info_, grey);
        if (!consumer.negotiate(info_))
            return fail(NIMBET_ER_REFUSED);
        return ReadGreyRoad(consumer);
    }
    if (BidsOwnSamples(info_)) {
        tagImgInfo own = offered_;
        own.colors = 0;
        own.colorTable = nullptr;
        confirm(info_, own);
        if (!consumer.negotiate(info_))
            return fail(NIMBET_ER_REFUSED);
        return ReadOwnSamples(consumer, kitPage);
    }
    return fail(ER_STRUCTURE);
}

bool NimbetFile::LoadGreyImage(int kitPage)
{
    if (greyImage_ && greyPage_ == kitPage)
        return true;
    greyImage_.reset();
    auto image = imagekit::loadImage(path_, kitPage);
    if (!image || image->header() != page_.header)
        return false;
    greyImage_ = std::move(image.value());
    greyPage_ = kitPage;
    return true;
}

int NimbetFile::ReadGreyRoad(Peer& consumer)
{
    const uint32_t lineBytes = info_.bytesPerLine;
    MemPool line;
    if (!takeBlock(line, lineBytes))
        return fail(ER_NOMEMORY);
    line.MemSet(0);
    MemPool unbuffered;
    LineFeeder feeder(consumer, unbuffered);
    const GreyTable greys = greyTable(*greyImage_);
    for (int32_t y = greyImage_->height() - 1; y >= 0; --y) {
        greyLine(*greyImage_, y, greys, line.BPtr(0));
        if (!feeder.put(line.BPtr(0), lineBytes))
            return fail(consumerFailure(feeder.state()));
    }
    return 1;
}

int NimbetFile::ReadOwnSamples(Peer& consumer, int kitPage)
{
    LineFeeder feeder(consumer, buffer_);
    PageLines sink(page_.header, feeder, info_.bytesPerLine);
    const imagekit::RowOrder order = BottomUp() ? imagekit::RowOrder::BottomFirst : imagekit::RowOrder::TopFirst;
    const imagekit::Status read = imagekit::readPage(path_, kitPage, order, sink);
    if (read.ok() && feeder.finish())
        return 1;
    return fail(feeder.state() != TransferState::Going ? consumerFailure(feeder.state()) : int16_t(ER_STRUCTURE));
}
