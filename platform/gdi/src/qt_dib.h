#pragma once
// Rows of a device-independent bitmap as a Qt image.

#include "gdi/dib_view.h"

#include <QImage>

namespace gdi {

// The rows [top, bottom) of the picture, counted from its top, at full width
// and in top-down order, copied into `image`, whose memory is used again when
// it has the size and format already (a fresh block of a page's size costs
// more than the copy). False, `image` untouched, when any of the rows was not
// handed over.
bool DibRowsToImage(const DibView& dib, int32_t top, int32_t bottom, QImage& image);

// The same rows as an image over the bitmap's own bits, without a copy: for a
// top-down bitmap of a depth Qt reads as it is (1, 8, 24 and 32 bits). A null
// image otherwise. The bits must outlive it.
QImage DibRowsAsImage(const DibView& dib, int32_t top, int32_t bottom);

} // namespace gdi
