#pragma once
// ImgOwner: the owner of one grey image, which it fills from an image file, a
// raw grey file or a row reader, writes back, or replaces by what a chain of
// reading methods makes of it (a rotation, the image source, a caller's
// filter). A transformation streams the image into a new one and replaces
// the old image only when the stream succeeded. Results: 1 success, 0
// failure, reported as the assertion "0" or on the consoles.

#include "fotrex/grey2xx.h"
#include "grulen/image_transfer.h"

class IImxs;

class ImgOwner {
public:
    // A caller's filter: given the reading methods of the image, returns the
    // reading methods of what it makes of them.
    using FilterFactory = tagImgImport* (*)(tagImgImport* source, int userData);

    ImgOwner() = default;
    ~ImgOwner();
    ImgOwner(const ImgOwner&) = delete;
    ImgOwner& operator=(const ImgOwner&) = delete;

    // Releases the current image and takes ownership of image.
    ImgOwner& operator=(TGrey2xx* image);
    void Release();
    TGrey2xx* Image() const { return image_; }

    // The current image is released first; a failed load leaves none.
    int LoadFile(const char* path);
    int LoadFilePage(const char* path, short page);
    int FromImageAccess(IImxs* access);
    int ReadGrey(const char* path);

    // The current image is required. A file is replaced whole or not at all.
    int SaveFile(const char* path, int format);
    int WriteGrey(const char* path);

    // Transformations: an empty image is kept and answers 1; a failure keeps
    // the current image. Angles are clockwise degrees; their remainder by
    // 360 must be 0, 90, 180 or 270.
    int Rotate(int angle);
    int ApplySource(short value);
    int ApplyFilter(FilterFactory fn, int userData);
    int FromCallbacks(tagImgImport* methods);

private:
    // Replaces the image by what fill makes of a new one; the common end of
    // the transformations.
    template <typename Fill>
    int Replace(Fill&& fill);

    TGrey2xx* image_ = nullptr;
};
