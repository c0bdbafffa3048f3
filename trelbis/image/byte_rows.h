#pragma once
// A zone of the page as byte rows: one byte a pixel, 1 black and 0 white,
// optionally deskewed through the image source.

#include <cstdint>

#include <common/image_access.h>
#include <hh/geometry16.h>

// Reads the zone topLeft .. bottomRight of `page` into *rows: rowCount rows
// of rowWidth bytes, which must lie within the zone. With a skew (1/1024
// radian) the zone is read taller by its width x |skew| / 1024 above and
// below and turned upright by the image source before the rows are cut
// from it. 1 at once when *rows is set already; 1 on success; 0 when the
// widened zone starts above the page, cannot be read or turned, or memory
// runs out (last error BAR_ERR_MEMORY).
int ExtractRectFromBitBmpToByteBmp(tagImageAccess* page, tagPoint16 topLeft, tagPoint16 bottomRight, int32_t rowWidth,
                                   int32_t rowCount, uint8_t*** rows, int16_t skew);

// Frees every row that is set and the array, and clears *rows; nothing when
// *rows is null.
void FreeByteRows(int32_t rowCount, uint8_t*** rows);
