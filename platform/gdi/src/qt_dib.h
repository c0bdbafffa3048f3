#pragma once
// Rows of a device-independent bitmap as a Qt image.

#include "gdi/dib_view.h"

#include <QImage>

namespace gdi {

// The rows [top, bottom) of the picture, counted from its top, at full width
// and in top-down order; a null image when any of them was not handed over.
QImage DibRowsToImage(const DibView& dib, int32_t top, int32_t bottom);

} // namespace gdi
