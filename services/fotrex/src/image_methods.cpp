/*
 * Connects the handshake's plain callbacks, which carry no object argument, to grey images through
 * one static record with an export slot and an import slot. The Setup functions choose the images,
 * and the callbacks then work on whatever the slots name. The slots hold plain pointers without
 * owning the images, so a dying image has to be removed through ForgetImage. Because the record is
 * shared, there is one export and one import at a time.
 */
#include "fotrex/image_methods.h"

#include "fotrex/raster_transfer.h"
#include "grulen/error_codes.h"
#include "image_slots.h"

namespace {

using fotrex::RasterReceiver;
using fotrex::RasterServer;

struct Slots {
    TGrey2xx* exported = nullptr;
    RasterServer server;
    TGrey2xx* imported = nullptr;
    RasterReceiver receiver;
};

Slots& slots()
{
    static Slots s;
    return s;
}

// The export image's area as the server's picture, read at open time so
// that a zone set in between takes effect.
bool startExport()
{
    Slots& s = slots();
    TGrey2xx* image = s.exported;
    if (!image || image->isEmpty())
        return false;
    const IRect area = image->Area();
    RasterServer::Picture picture;
    picture.width = area.right - area.left + 1;
    picture.height = area.bottom - area.top + 1;
    picture.bits = image->Bits();
    picture.xDpi = image->XDpi();
    picture.yDpi = image->YDpi();
    // The reader keeps the image pointer and a copy of the area, so a zone changed during the
    // transfer does not shift the rows. For an area starting at row 10 and column 3, picture row 0
    // is image row 10, and its pixel 3 lands at pixel 0. The pointer must stay good until the
    // server stops.
    s.server.Start(picture, [image, area](int32_t y, uint8_t* row) {
        fotrex::CopyPixels(image->Pixels().Row(area.top + y), area.left, row, 0, area.right - area.left + 1,
                           image->Bits());
    });
    return true;
}

int ImportNegotiate(tagImgInfo* info)
{
    Slots& s = slots();
    if (!info)
        return 0;
    if (!s.imported) {
        info->status = ER_NOTREADY;
        return 0;
    }
    return s.receiver.Negotiate(*info);
}

int32_t ImportTransfer(void* buffer, int32_t length)
{
    Slots& s = slots();
    if (!s.imported)
        return ER_NOTREADY;
    // The image takes the raster only in the call that completes it. Moving the pixels out leaves
    // the receiver's height and line count alone, so Complete stays true and a later call cannot
    // adopt the emptied raster over the picture.
    const bool wasComplete = s.receiver.Complete();
    const int32_t taken = s.receiver.Transfer(buffer, length);
    if (!wasComplete && s.receiver.Complete())
        s.imported->Adopt(std::move(s.receiver.Raster()));
    return taken;
}

void ImportClose()
{
    // The import slot keeps its image, so another transfer can follow; lines of an unfinished
    // picture are dropped.
    slots().receiver.Reset();
}

int ZoneArea(IRect* area)
{
    TGrey2xx* image = slots().exported;
    if (!area || !image || image->isEmpty())
        return 0;
    *area = image->Area();
    return 1;
}

int ZoneSet(const IRect* zone)
{
    TGrey2xx* image = slots().exported;
    return zone && image ? image->SetZone(*zone) : 0;
}

void ZoneEnable(int on)
{
    if (TGrey2xx* image = slots().exported)
        image->EnableZone(on);
}

} // namespace

namespace fotrex {

void ForgetImage(const TGrey2xx* image)
{
    Slots& s = slots();
    // The slots are tested separately because one image may sit in both.
    if (s.exported == image) {
        s.exported = nullptr;
        s.server.Stop();
    }
    if (s.imported == image) {
        s.imported = nullptr;
        s.receiver.Reset();
    }
}

} // namespace fotrex

int SetupImageToExport(TGrey2xx* image)
{
    Slots& s = slots();
    // Stopped before the slot changes, because the server's reader still points to the previous
    // image.
    s.server.Stop();
    s.exported = image;
    return image && !image->isEmpty();
}

int SetupImageToImport(TGrey2xx* image)
{
    Slots& s = slots();
    s.receiver.Reset();
    s.imported = image;
    // Emptied beforehand, so that after a transfer a filled target means a whole picture arrived.
    if (image)
        image->Clear();
    return image != nullptr;
}

int ExportImageOpen(tagImgInfo* info)
{
    if (!info)
        return 0;
    Slots& s = slots();
    // An offer starts from the image as it is now.
    if (info->step != CS_BID && !startExport()) {
        info->status = ER_NOTREADY;
        return 0;
    }
    // A bid skips startExport and is therefore judged against the picture that was offered, even
    // if the zone has changed since.
    return s.server.Negotiate(*info);
}

int32_t ExportImageRead(void* buffer, int32_t length)
{
    return slots().server.Transfer(buffer, length);
}

void ExportImageClose()
{
    slots().server.Close();
}

int imgGetReadingMethods(tagImgImport* methods)
{
    if (!methods)
        return 0;
    *methods = {ExportImageOpen, ExportImageRead, nullptr, ExportImageClose};
    return 1;
}

int imgGetWritingMethods(tagImgImport* methods)
{
    if (!methods)
        return 0;
    *methods = {ImportNegotiate, ImportTransfer, nullptr, ImportClose};
    return 1;
}

int imgGetZoneMethods(tagZoneFunc* zones)
{
    if (!zones)
        return 0;
    *zones = {ZoneArea, ZoneSet, ZoneEnable};
    return 1;
}

int16_t GcntFromPalkorCallbacks(TGrey2xx* target, int (*open)(tagImgInfo*), void (*close)(),
                                int32_t (*read)(void*, int32_t))
{
    // close may be null; the other three arguments are required.
    if (!target || !open || !read)
        return 0;
    SetupImageToImport(target);
    tagImgImport source{open, read, nullptr, close};
    tagImgImport sink{};
    imgGetWritingMethods(&sink);
    const short result = ImageTransfer(&source, &sink, 0x40000);
    // Frees the slot, so later import callbacks answer ER_NOTREADY. The target keeps its picture,
    // which it adopted when the last line came in.
    SetupImageToImport(nullptr);
    return result == 0 && !target->isEmpty();
}
