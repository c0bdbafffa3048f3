// Painting an image into a device context.

#include "udrak_object.h"

#include <udrak/udrak.h>

namespace {

void SetZoom(UDRAK* image, int32_t numerator, int32_t denominator)
{
    if (image && numerator != 0 && denominator != 0)
        image->zoom = static_cast<double>(numerator) / denominator;
}

} // namespace

void UdrakSetZoom(UDRAK* image, int16_t numerator, int16_t denominator) { SetZoom(image, numerator, denominator); }

void UdrakSetZoom32(UDRAK* image, int32_t numerator, int32_t denominator) { SetZoom(image, numerator, denominator); }

int UdrakDrawRect(UDRAK* image, HDC dc, const RECT* rect)
{
    if (udrak::Empty(image) || !rect)
        return 0;
    return image->DrawRect(dc, *rect, image->zoom) ? 1 : 0;
}

int UdrakDrawRectEx(UDRAK* image, HDC dc, const RECT* clip, const RECT* rect)
{
    if (udrak::Empty(image) || !rect)
        return 0;
    return image->DrawRectEx(dc, clip, *rect, POINT{0, 0}, nullptr) ? 1 : 0;
}
