#pragma once
// The grey image's side of the image transfer handshake. The callbacks carry
// no context, so one image at a time is set up to be read from (export) and
// one to be written into (import); a deleted image is never reached.
//
// Reading: SetupImageToExport names the image; its reading methods offer the
// area (GetZone / Area) as 1- or 8-bit grey with higher values brighter,
// lines top first padded to double words, and accept a bid for either line
// order and any alignment.
// Writing: SetupImageToImport names the image and empties it; its writing
// methods bid for 1- or 8-bit grey (8-bit for a colour offer) and fill the
// image once the last line has arrived. An image whose lines stopped short
// stays empty.

#include <cstdint>

#include "fotrex/grey2xx.h"
#include "fotrex_export.h"
#include "grulen/geometry/rect.h"
#include "grulen/image_transfer.h"

class IImxs;

// What the rotation reads of the image set up for export: the area its
// reading methods deliver, and the zone.
struct tagZoneFunc {
    // The area the reading methods deliver; 0 when there is no image.
    int (*GetArea)(IRect* area);
    // As TGrey2xx::SetZone and EnableZone of the image.
    int (*SetZone)(const IRect* zone);
    void (*EnableZone)(int on);
};

// 1 when the image has pixels to be read (export) or could be named (import).
FOTREX_EXPORT int SetupImageToExport(TGrey2xx* image);
FOTREX_EXPORT int SetupImageToImport(TGrey2xx* image);

// Fill the record with the methods of the image set up; 1.
FOTREX_EXPORT int imgGetReadingMethods(tagImgImport* methods);
FOTREX_EXPORT int imgGetWritingMethods(tagImgImport* methods);
FOTREX_EXPORT int imgGetZoneMethods(tagZoneFunc* zones);

// The reading methods of the image last set up for export, as plain entries.
FOTREX_EXPORT int ExportImageOpen(tagImgInfo* info);
FOTREX_EXPORT int32_t ExportImageRead(void* buffer, int32_t length);
FOTREX_EXPORT void ExportImageClose();

// Builds target from the source given by its negotiate (open), close and
// transfer (read) entries; non-zero when the whole image arrived.
FOTREX_EXPORT int16_t GcntFromPalkorCallbacks(TGrey2xx* target, int (*open)(tagImgInfo*), void (*close)(),
                                              int32_t (*read)(void*, int32_t));

// A new image of the reader's picture: 1-bit pictures stay 1-bit, others
// become 8-bit grey. NULL when the reader gives no picture.
FOTREX_EXPORT TGrey2xx* Imxs2Gr(IImxs* source);
