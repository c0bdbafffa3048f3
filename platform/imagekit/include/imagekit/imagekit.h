#pragma once
// The imaging kit: reading and writing raster image files for the image
// libraries of the engine.
//
//   imagekit/error.h   ErrorCode, Error, Result<T>, Status, the error list
//   imagekit/format.h  format numbers (kit number + subtype x 65536)
//   imagekit/image.h   Image (1, 4, 8, 24 bits, palette, resolution, top-first rows)
//   imagekit/read.h    identify, file information, load a page, read rows through a RowSink
//   imagekit/write.h   encode, save, write rows from a RowSource
//
// Typical use:
//
//   auto image = imagekit::loadImage(path);          // page 0
//   if (!image) report(image.error().message);
//   auto saved = imagekit::saveImage(out, *image, imagekit::format::TiffG4);
//
// Nothing in the kit throws across its boundary or ends the process; the
// codecs' own error and warning texts go to the kit's error list, never to
// stderr. One thread at a time per Image; calls on different images and
// files may run on different threads.

#include <imagekit/error.h>
#include <imagekit/format.h>
#include <imagekit/image.h>
#include <imagekit/read.h>
#include <imagekit/write.h>
