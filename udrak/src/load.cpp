// Filling an image: from a file, an image access, a DIB block or another image.

#include "report.h"
#include "udrak_object.h"

#include <udrak/udrak.h>

#include <baslo/baslo.h>
#include <grulen/grulen_object.h>

namespace {

// Reads page `page` of the file into the image; `keepFile` keeps the file's
// description for writing it back.
int16_t Load(UDRAK* image, const char* path, int32_t page, bool keepFile)
{
    if (!image)
        return 0;
    if (!path || basloAccess(path, 4) != 0) {
        image->Release();
        return 0;
    }
    // A code some earlier failure left must not be taken for this load's.
    GrulenObject::GetError();
    image->Release();
    XDibAPI fresh;
    XDibIO reader(fresh);
    if (!reader.Read(path, page))
        return static_cast<int16_t>(UDRAK_REPORTED());
    if (!image->TakeBitmap(fresh.Get()))
        return static_cast<int16_t>(UDRAK_REPORTED());
    if (keepFile)
        image->fileInfo = reader.GetImageFileInfo();
    return 1;
}

} // namespace

int16_t UdrakLoadImage(UDRAK* image, const char* path) { return Load(image, path, 0, true); }

int16_t UdrakLoadImageEx(UDRAK* image, const char* path, int32_t page) { return Load(image, path, page, false); }

int UdrakLoadFromImageAccess(UDRAK* image, tagImageAccess* access)
{
    if (!image || !access)
        return 0;
    XImageAccess reader(access);
    XDib picture;
    if (!picture.Load(reader) || !image->TakeBitmap(picture.Export()))
        return UDRAK_REPORTED();
    return 1;
}

int UdrakImportDib(UDRAK* image, HGLOBAL dib)
{
    if (!image) {
        GlobalFree(dib);
        return 0;
    }
    if (!dib)
        return 0;
    image->Release();
    return image->TakeBitmap(dib) ? 1 : UDRAK_REPORTED();
}

int UdrakConvertImage(UDRAK* source, UDRAK* destination, int32_t bitsPerPixel, int32_t threshold, int32_t reserved)
{
    if (!source || !destination || !source->IsLoaded())
        return UDRAK_REPORTED();
    if (source != destination) {
        destination->Release();
        if (!destination->_Copy(*source))
            return UDRAK_REPORTED();
        destination->changed = false;
        destination->fileInfo = tImageFileInfo{};
    }
    return destination->Convert(bitsPerPixel, threshold, reserved) ? 1 : 0;
}
