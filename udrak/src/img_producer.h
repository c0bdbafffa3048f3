#pragma once
// Producers: turn a rectangle of a grey image into packed rows in a line
// pool, as 1-bit black-and-white or 8-bit grey rows. A producer never owns
// its image; it owns at most one pool, replaced by each CreatePool.

#include "fotrex/grey2xx.h"
#include "grulen/geometry/point.h"
#include "grulen/geometry/rect.h"
#include "img_pool.h"

class ImgProducer {
public:
    ImgProducer() = default;
    ImgProducer(const ImgProducer&) = delete;
    ImgProducer& operator=(const ImgProducer&) = delete;

    // The current type becomes *type when Supports says yes; 1/0.
    virtual int SetType(int* type);
    // Fills pool with rect (image coordinates, inclusive) of the image: rows
    // of the pool's width, top row first or, with the bottom-up flag, bottom
    // row first; the parts of rect off the image are 0. 1/0.
    virtual int Produce(ImgPool* pool, IRect* rect) = 0;
    // The image's width and height, (0, 0) without a usable image.
    virtual IPoint* GetSize(IPoint* out) = 0;
    // 1 when *type shares a bit with the mask.
    virtual int Supports(unsigned* type);
    virtual ImgPool* CreatePool(IPoint* size, int bits, int align, void* external);
    virtual void ReleasePool();
    // 1 when there is no image or it is not ok.
    virtual int operator!() = 0;
    virtual ~ImgProducer();

    int Type() const { return type_; }
    unsigned Mask() const { return mask_; }
    ImgPool* Pool() const { return pool_; }
    TGrey2xx* Image() const { return image_; }
    // Rows that stand for a negative image.
    int Inverted() const { return inverted_; }
    void SetInverted(int inverted) { inverted_ = inverted != 0; }
    // Rows last row first, as device-independent bitmaps keep them.
    int BottomUp() const { return bottomUp_; }
    void SetBottomUp(int bottomUp) { bottomUp_ = bottomUp != 0; }

protected:
    ImgProducer(TGrey2xx* image, unsigned mask, int type) : mask_(mask), type_(type), image_(image) {}

    // The image exists and is ok, else reported.
    bool UsableImage() const;
    IPoint* ImageSize(IPoint* out) const;
    // Steps common to both producers once the pool is known to be ready and
    // clip (rect cut to the image) not empty: the rows delivered into it.
    int Deliver(ImgPool& pool, const IRect& rect, const IRect& clip, short threshold);

    unsigned mask_ = 0;
    int type_ = IMG_NONE;
    int inverted_ = 0;
    ImgPool* pool_ = nullptr;
    int bottomUp_ = 0;
    TGrey2xx* image_ = nullptr;
};

// Grey images: black-and-white rows by threshold, or 8-bit grey rows.
class ImgProducer2xx final : public ImgProducer {
public:
    explicit ImgProducer2xx(TGrey2xx* image) : ImgProducer(image, IMG_BW | IMG_GREY, IMG_GREY) {}

    int Produce(ImgPool* pool, IRect* rect) override;
    IPoint* GetSize(IPoint* out) override { return ImageSize(out); }
    int operator!() override { return !image_ || !image_->isOk(); }
    virtual short GetThreshold() { return 127; }
};

// Black-and-white images.
class ImgProducerBW final : public ImgProducer {
public:
    explicit ImgProducerBW(TGrey2xx* image) : ImgProducer(image, IMG_BW, IMG_BW) {}

    int Produce(ImgPool* pool, IRect* rect) override;
    IPoint* GetSize(IPoint* out) override { return ImageSize(out); }
    int operator!() override { return !image_ || !image_->isOk(); }
    virtual short GetThreshold() { return 127; }
};
