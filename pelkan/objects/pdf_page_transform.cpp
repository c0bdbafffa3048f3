/*
 * Scales form pixels by 72 over the resolution and flips the y axis about the page height. The
 * constructor fixes both resolutions and the page size, which the conversions then only read.
 */
#include "objects/pdf_page_transform.h"

#include <korvat/form_info.h>

namespace {

constexpr int kDefaultResolution = 300;

double resolutionOf(uint16_t dpi)
{
    return dpi != 0 ? dpi : kDefaultResolution;
}

// v × 72 wrapped to 32 bits as the integer product always was, without the
// undefined behaviour of a signed overflow.
int32_t times72(uint32_t v)
{
    return static_cast<int32_t>(v * 72U);
}

uint32_t magnitude(int32_t v)
{
    // Negating as unsigned keeps the most negative value defined, where a signed negation would
    // overflow.
    return v < 0 ? 0U - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
}

} // namespace

CPdfPageTransform::CPdfPageTransform(const tagKorvatInfo& info, const tagRect32& extent)
    : xResolution_(resolutionOf(info.xDpi)), yResolution_(resolutionOf(info.yDpi))
{
    const int32_t width = extent.right;
    const int32_t height = extent.bottom;
    // Set in the body because the page size is declared before the resolutions and would be
    // initialised ahead of them. A width of 2480 at 300 dpi gives 178560 / 300 = 595.2 points.
    pageWidth_ = times72(static_cast<uint32_t>(width)) / xResolution_;
    pageHeight_ = times72(static_cast<uint32_t>(height)) / yResolution_;
}

double CPdfPageTransform::ToPdfX(int32_t x) const
{
    return times72(static_cast<uint32_t>(x)) / xResolution_ + xOffset_;
}

double CPdfPageTransform::ToPdfY(int32_t y) const
{
    // With a height of 3508 at 300 dpi, y = 0 maps to 841.92 and y = 3508 to 0.
    return yOffset_ + pageHeight_ - times72(static_cast<uint32_t>(y)) / yResolution_;
}

double CPdfPageTransform::ToPdfWidth(int32_t d) const
{
    return times72(magnitude(d)) / xResolution_;
}

double CPdfPageTransform::ToPdfHeight(int32_t d) const
{
    return times72(magnitude(d)) / yResolution_;
}

CPPdfPoint CPdfPageTransform::ToPdfPoint(int32_t x, int32_t y) const
{
    return CPPdfPoint(ToPdfX(x), ToPdfY(y));
}
