// Creating and destroying images, and what an image is to other libraries.

#include "udrak_object.h"

#include <udrak/udrak.h>

#include <new>

UDRAK* UdrakNew(void) { return new (std::nothrow) UDRAK(); }

int UdrakDelete(UDRAK* image)
{
    if (!image)
        return 0;
    delete image;
    return 1;
}

int UdrakCloseImage(UDRAK* image) { return image ? image->Release() : 0; }

int16_t UdrakIsEmpty(UDRAK* image) { return udrak::Empty(image) ? 1 : 0; }

XDib* UdrakGetXDib(UDRAK* image) { return image; }

IImxs* UdrakGetIImxs(UDRAK* image) { return image; }
