// The image source's reading methods over the producer MorvaneInit named.

#include "bar_source.h"
#include "fotrex/raster_transfer.h"
#include "grulen/error_codes.h"
#include "morvane/morvane.h"

namespace {

// While the server runs, its row callback reads from turned through a pointer, so the server is
// stopped before turned is cleared.
struct Source {
    int16_t value = 0;
    tagImgImport producer{};
    fotrex::GreyRaster turned;
    fotrex::RasterServer server;
};

Source& source()
{
    static Source s;
    return s;
}

// Pulls the producer's whole picture, turns it and starts the server on the result. The unturned
// copy is gone on return.
bool turnProducer(Source& s)
{
    fotrex::GreyRaster picture;
    if (!s.producer.negotiate || !fotrex::PullImage(s.producer, picture))
        return false;
    s.turned = morvane::RotateRaster(picture, s.value);
    if (s.turned.Empty())
        return false;
    // The pointer stays valid between calls because the Source is a static object.
    const fotrex::GreyRaster* pixels = &s.turned;
    s.server.Start({pixels->width, pixels->height, pixels->bits, pixels->xDpi, pixels->yDpi},
                   [pixels](int32_t y, uint8_t* row) {
                       fotrex::CopyPixels(pixels->Row(y), 0, row, 0, pixels->width, pixels->bits);
                   });
    return true;
}

} // namespace

int16_t MorvaneInit(int16_t value, int (*open)(tagImgInfo*), int32_t (*read)(void*, int32_t), void (*close)())
{
    Source& s = source();
    s.server.Stop();
    s.turned.Clear();
    if (!open || !read) {
        s.producer = {};
        return 0;
    }
    s.value = value;
    s.producer = {open, read, nullptr, close};
    return 1;
}

int MorvaneImageOpen(tagImgInfo* info)
{
    if (!info)
        return 0;
    Source& s = source();
    // Any step but a bid begins a new handshake and reads the producer again; a bid goes on with
    // the picture already turned.
    if (info->step != CS_BID && !turnProducer(s)) {
        info->status = ER_NOTREADY;
        return 0;
    }
    return s.server.Negotiate(*info);
}

int32_t MorvaneImageRead(void* buffer, int32_t length)
{
    return source().server.Transfer(buffer, length);
}

// Ends both kinds of reading, whichever was in use, but the result comes from the page reader's
// side alone.
int16_t MorvaneImageClose()
{
    Source& s = source();
    s.server.Stop();
    s.turned.Clear();
    return morvane::CloseBarSource();
}
