// What an image tells about its picture, and its rows.

#include "report.h"
#include "udrak_object.h"

#include <udrak/udrak.h>

#include <new>

void UdrakGetImageSize(UDRAK* image, int32_t* size)
{
    if (!size)
        return;
    const bool empty = udrak::Empty(image);
    size[0] = empty ? 0 : image->API().GetWidth();
    size[1] = empty ? 0 : image->API().GetHeight();
}

uint8_t UdrakGetBitsPerPixel(UDRAK* image)
{
    return udrak::Empty(image) ? 0 : static_cast<uint8_t>(image->API().GetBitsPerPixel());
}

void UdrakGetResolution(UDRAK* image, int16_t* dpi)
{
    if (udrak::Empty(image) || !dpi)
        return;
    dpi[0] = static_cast<int16_t>(image->API().GetXResolution());
    dpi[1] = static_cast<int16_t>(image->API().GetYResolution());
}

tagImageAccess* UdrakGetImageAccess(UDRAK* image, const RECT* rect)
{
    if (udrak::Empty(image) || rect)
        return nullptr;
    image->access.reset(new (std::nothrow) XImxs2TImageAccess(*image));
    return image->access ? image->access->Access() : nullptr;
}

int32_t UdrakGetImageLine(UDRAK* image, int32_t line, uint8_t* buffer, uint32_t size)
{
    if (udrak::Empty(image) || !buffer || size < image->API().GetByteWidth() || !image->Open(IMXS_READ))
        return UDRAK_REPORTED();
    const bool read = image->Read(buffer, line, 1) == 1;
    image->Close();
    return read ? static_cast<int32_t>(image->API().GetByteWidth()) : UDRAK_REPORTED();
}
