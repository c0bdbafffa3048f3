// The rotation's reading methods: the source is pulled whole and turned when
// the turned picture is offered, then served line by line.

#include "fotrex/raster_transfer.h"
#include "grulen/error_codes.h"
#include "turnix/turnix.h"

namespace {

// Serves a turned copy of an attached source through callbacks that share this one process-wide
// state. A source must be attached before the methods are handed out. RotOpen pulls and turns the
// whole picture on every step but CS_BID, then lets the server negotiate; RotRead passes on the
// server's transfer, and RotClose drops the copy.
struct Rotation {
    int16_t angle = 90;
    bool attached = false;
    tagImgImport source{};
    tagZoneFunc zones{};
    fotrex::GreyRaster turned;
    fotrex::RasterServer server;
};

Rotation& rotation()
{
    static Rotation r;
    return r;
}

bool turnSource(Rotation& r)
{
    IRect area;
    fotrex::GreyRaster picture;
    if (!r.attached || !r.zones.GetArea(&area) || !fotrex::PullImage(r.source, picture))
        return false;
    // The area's bounds are inclusive: left 0 and right 99 make a width of 100. A picture of
    // another size is refused.
    if (picture.width != area.right - area.left + 1 || picture.height != area.bottom - area.top + 1)
        return false;
    // The angle is read here, so a later rotSetRotation does not touch this copy; 270 gives 3
    // quarter turns.
    r.turned = turnix::RotateOrth(picture, r.angle / 90);
    if (r.turned.Empty())
        return false;
    fotrex::RasterServer::Picture turned{r.turned.width, r.turned.height, r.turned.bits, r.turned.xDpi,
                                         r.turned.yDpi};
    // The row callback keeps this pointer beyond the call; it stays valid because r is the static
    // state.
    const fotrex::GreyRaster* pixels = &r.turned;
    r.server.Start(turned, [pixels](int32_t y, uint8_t* row) {
        fotrex::CopyPixels(pixels->Row(y), 0, row, 0, pixels->width, pixels->bits);
    });
    return true;
}

int RotOpen(tagImgInfo* info)
{
    if (!info)
        return 0;
    Rotation& r = rotation();
    if (info->step != CS_BID && !turnSource(r)) {
        info->status = ER_NOTREADY;
        return 0;
    }
    return r.server.Negotiate(*info);
}

int32_t RotRead(void* buffer, int32_t length)
{
    return rotation().server.Transfer(buffer, length);
}

void RotClose()
{
    Rotation& r = rotation();
    // The server stops before the raster is cleared, because its row callback reads from r.turned.
    r.server.Stop();
    r.turned.Clear();
}

} // namespace

int16_t rotSetRotation(int16_t angle)
{
    if (angle != 90 && angle != 180 && angle != 270)
        return 0;
    rotation().angle = angle;
    return 1;
}

int16_t rotAttachSource(tagImgImport* source, tagZoneFunc* zones)
{
    Rotation& r = rotation();
    if (!source || !source->negotiate || !source->transfer || !zones || !zones->GetArea)
        return 0;
    r.source = *source;
    r.zones = *zones;
    r.attached = true;
    return 1;
}

int16_t rotGetReadingMethods(tagImgImport* methods)
{
    if (!methods || !rotation().attached)
        return 0;
    *methods = {RotOpen, RotRead, nullptr, RotClose};
    return 1;
}
