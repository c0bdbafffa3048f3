// Creating and destroying images, and what an image is to other libraries.

#include "udrak_object.h"

#include <udrak/udrak.h>

#include <map>
#include <new>

namespace {

// Live images by token. The engine is used by one thread at a time.
struct TokenTable {
    std::map<uint32_t, UDRAK*> images;
    uint32_t last = 0;
};

TokenTable& Tokens()
{
    static TokenTable table;
    return table;
}

} // namespace

UDRAK* UdrakNew(void)
{
    UDRAK* image = new (std::nothrow) UDRAK();
    if (!image)
        return nullptr;
    TokenTable& tokens = Tokens();
    image->token = ++tokens.last;
    tokens.images[image->token] = image;
    return image;
}

int UdrakDelete(UDRAK* image)
{
    if (!image)
        return 0;
    Tokens().images.erase(image->token);
    delete image;
    return 1;
}

uint32_t UdrakGetImageToken(UDRAK* image) { return image ? image->token : 0; }

UDRAK* UdrakGetImageOfToken(uint32_t token)
{
    const auto& images = Tokens().images;
    const auto found = images.find(token);
    return found == images.end() ? nullptr : found->second;
}

int UdrakCloseImage(UDRAK* image) { return image ? image->Release() : 0; }

int16_t UdrakIsEmpty(UDRAK* image) { return udrak::Empty(image) ? 1 : 0; }

XDib* UdrakGetXDib(UDRAK* image) { return image; }

IImxs* UdrakGetIImxs(UDRAK* image) { return image; }
