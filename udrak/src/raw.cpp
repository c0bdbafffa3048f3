// Raw areas and single pixels.

#include "udrak_object.h"

#include <udrak/udrak.h>

int UdrakGetRawRectSize(UDRAK* image, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t* size)
{
    if (udrak::Empty(image) || !size)
        return 0;
    return image->AreaSizeGet(tagRect32{left, top, right, bottom}, *size) ? 1 : 0;
}

int UdrakGetRawRect(UDRAK* image, int32_t left, int32_t top, int32_t right, int32_t bottom, void* buffer,
                    uint32_t size)
{
    if (udrak::Empty(image))
        return 0;
    return image->AreaGet(tagRect32{left, top, right, bottom}, buffer, size) ? 1 : 0;
}

int UdrakSetRawRect(UDRAK* image, int32_t left, int32_t top, int32_t right, int32_t bottom, const void* buffer,
                    uint32_t size)
{
    if (udrak::Empty(image))
        return 0;
    return image->AreaSet(tagRect32{left, top, right, bottom}, buffer, size) ? 1 : 0;
}

int UdrakGetPixel(UDRAK* image, const POINT* point, RGBQUAD* color)
{
    if (udrak::Empty(image) || !point || !color)
        return 0;
    return image->GetPixel(*point, *color) ? 1 : 0;
}

int UdrakSetPixel(UDRAK* image, const POINT* point, const RGBQUAD* color)
{
    if (udrak::Empty(image) || !point || !color)
        return 0;
    return image->SetPixel(*point, *color) ? 1 : 0;
}
