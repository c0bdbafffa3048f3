#include "img_producer.h"

#include <new>
#include <vector>

#include "fotrex/raster.h"
#include "grulen/assert_report.h"

ImgProducer::~ImgProducer()
{
    ImgProducer::ReleasePool();
}

int ImgProducer::SetType(int* type)
{
    unsigned wanted = type ? unsigned(*type) : 0;
    if (!type || !Supports(&wanted))
        return 0;
    type_ = *type;
    return 1;
}

int ImgProducer::Supports(unsigned* type)
{
    return type && (*type & mask_) != 0;
}

ImgPool* ImgProducer::CreatePool(IPoint* size, int bits, int align, void* external)
{
    ReleasePool();
    auto* pool = new (std::nothrow) ImgPool(size, bits, align, external);
    if (!pool || !pool->IsReady()) {
        delete pool;
        return nullptr;
    }
    pool_ = pool;
    return pool_;
}

void ImgProducer::ReleasePool()
{
    delete pool_;
    pool_ = nullptr;
}

bool ImgProducer::UsableImage() const
{
    if (!image_) {
        GRULEN_REPORT("pImage");
        return false;
    }
    if (!image_->isOk()) {
        GRULEN_REPORT("pImage->isOk()");
        return false;
    }
    return true;
}

IPoint* ImgProducer::ImageSize(IPoint* out) const
{
    if (!out)
        return out;
    out->Set(0, 0);
    if (image_ && image_->isOk() && !image_->isEmpty()) {
        const IRect full = image_->GetFullRect();
        out->Set(short(full.right - full.left + 1), short(full.bottom - full.top + 1));
    }
    return out;
}

namespace {

// The pool holds the rows of rect at the producer's depth.
bool poolFits(const ImgPool& pool, const IRect& rect, int bits)
{
    const int32_t width = rect.right - rect.left + 1;
    const int32_t height = rect.bottom - rect.top + 1;
    return pool.Rows() >= height && pool.BytesPerRow() >= fotrex::PackedRowBytes(width, bits) &&
           pool.BytesPerRow() <= UINT16_MAX;
}

} // namespace

int ImgProducer::Deliver(ImgPool& pool, const IRect& rect, const IRect& clip, short threshold)
{
    int bits = 0;
    if (type_ == IMG_BW) {
        image_->BWPorOut(threshold);
        bits = 1;
    } else if (type_ == IMG_GREY && mask_ & IMG_GREY) {
        image_->GreyOut();
        bits = 8;
    }
    if (bits == 0 || !poolFits(pool, rect, bits)) {
        GRULEN_REPORT("0");
        return 0;
    }

    IRect saved;
    const int hadZone = image_->GetZone(saved);
    image_->SetZone(clip);
    image_->SetOutLineIndex(bottomUp_);

    const int32_t dx = clip.left - rect.left;
    // The clip's first row in delivery order: its top row, or its bottom row
    // when rows run bottom first.
    const int32_t dy = bottomUp_ ? rect.bottom - clip.bottom : clip.top - rect.top;
    const int32_t clipWidth = clip.right - clip.left + 1;
    const int clipHeight = clip.bottom - clip.top + 1;
    const uint16_t rowBytes = uint16_t(pool.BytesPerRow());
    uint8_t* dest = pool.Block() + size_t(dy) * rowBytes;
    int rows = 0;
    if (bits == 8) {
        rows = image_->GetBlock(dest + dx, 0, clipHeight, rowBytes);
    } else if (dx % 8 == 0) {
        rows = image_->GetBlock(dest + dx / 8, 0, clipHeight, rowBytes);
    } else {
        // The clip starts inside a byte of the pool's rows: its bits move
        // there, past the zeros of the overhang.
        const uint16_t packed = uint16_t(fotrex::PackedRowBytes(clipWidth, 1));
        std::vector<uint8_t> block;
        try {
            block.resize(size_t(packed) * size_t(clipHeight));
        } catch (const std::bad_alloc&) {
            block.clear();
        }
        if (!block.empty())
            rows = image_->GetBlock(block.data(), 0, clipHeight, packed);
        for (int r = 0; r < rows; ++r)
            fotrex::CopyPixels(block.data() + size_t(r) * packed, 0, dest + size_t(r) * rowBytes, dx, clipWidth, 1);
    }

    if (hadZone)
        image_->SetZone(saved);
    else
        image_->EnableZone(0);
    return rows == clipHeight;
}

int ImgProducer2xx::Produce(ImgPool* pool, IRect* rect)
{
    if (type_ == IMG_NONE)
        return 1;
    if (!UsableImage() || !rect)
        return 0;
    IRect clip;
    if (!image_->GetFullRect().IsIntersect(tagRect16(*rect), clip))
        return 1;
    if (!pool || !pool->IsReady()) {
        GRULEN_REPORT("0");
        return 0;
    }
    if (clip != *rect)
        pool->Clear();
    return Deliver(*pool, *rect, clip, GetThreshold());
}

int ImgProducerBW::Produce(ImgPool* pool, IRect* rect)
{
    if (type_ == IMG_NONE)
        return 1;
    if (!UsableImage() || !rect)
        return 0;
    if (!pool || !pool->IsReady()) {
        GRULEN_REPORT("0");
        return 0;
    }
    IRect clip;
    const int overlaps = image_->GetFullRect().IsIntersect(tagRect16(*rect), clip);
    if (!overlaps || clip != *rect)
        pool->Clear();
    if (!overlaps)
        return 1;
    return Deliver(*pool, *rect, clip, GetThreshold());
}
