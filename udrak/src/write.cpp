// Writing an image, or a part of it, to a file.

#include "report.h"
#include "udrak_object.h"

#include <udrak/udrak.h>

#include <imagekit/format.h>

int UdrakSaveDIB(UDRAK* image, const char* path)
{
    if (udrak::Empty(image))
        return UDRAK_REPORTED();
    XDibIO writer(image->API());
    return writer.Write(path, imagekit::format::Bmp) ? 1 : UDRAK_REPORTED();
}

int UdrakWriteImage(UDRAK* image, const char* path, const tagRect32* zone, uint32_t format)
{
    if (udrak::Empty(image) || !path || !*path)
        return 0;
    if (!zone) {
        XDibIO writer(image->API());
        writer.SetImageFileInfo(image->fileInfo);
        return writer.Write(path, format) ? 1 : UDRAK_REPORTED();
    }
    // The part is a picture of its own: it is written without the file's description.
    XDib part;
    if (!part.Create(*image, *zone))
        return 0;
    XDibIO writer(part.API());
    return writer.Write(path, format) ? 1 : UDRAK_REPORTED();
}
