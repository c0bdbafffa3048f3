#pragma once
// Rotation by quarter turns as reading methods of the image transfer
// handshake: attach a source's reading methods and its zone methods, then
// read the turned picture through rotGetReadingMethods. The source is read
// whole when the turned picture is offered, so its zone methods must give
// the size its reading methods deliver. One rotation at a time: the
// callbacks carry no context.

#include <cstdint>

#include "fotrex/image_methods.h"
#include "grulen/image_transfer.h"
#include "turnix_export.h"

// The angle of the rotations from now on, clockwise: 90, 180 or 270.
// Non-zero on success; another angle is refused and the angle kept.
TURNIX_EXPORT int16_t rotSetRotation(int16_t angle);

// The source to turn (its negotiate and transfer entries are required) and
// the zone methods that give its size; both records are copied. Non-zero
// on success.
TURNIX_EXPORT int16_t rotAttachSource(tagImgImport* source, tagZoneFunc* zones);

// The reading methods of the turned picture; non-zero once a source is
// attached.
TURNIX_EXPORT int16_t rotGetReadingMethods(tagImgImport* methods);

namespace turnix {

// The raster turned clockwise by quarterTurns quarter turns (1 .. 3); its
// resolutions are exchanged for odd turns.
TURNIX_EXPORT fotrex::GreyRaster RotateOrth(const fotrex::GreyRaster& source, int quarterTurns);

} // namespace turnix
