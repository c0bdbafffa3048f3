#pragma once
/*
 * The image manager: image objects handed out by handle. An image is
 * created empty by UdrakNew, holds at most one bitmap at a time (loaded from
 * a file, imported, converted, built from an image access) and is destroyed
 * by UdrakDelete. Exported with C linkage; the arguments are the engine's
 * C++ types (a device context is the CDC of platform/gdi), so callers are
 * C++.
 *
 * Conventions of every call:
 * - the image handle comes first, except for UdrakNew and the two filter
 *   calls; "empty" means a NULL handle or an image without a bitmap;
 * - results are 1 for success and 0 for failure unless a call says
 *   otherwise; no call throws;
 * - failures marked "reported" also write one line "*** File %s, line %d"
 *   (source file and line) to the standard services' console, basloConsole;
 * - a zone (tagRect32, or four int32_t left, top, right, bottom) has
 *   inclusive edges; a RECT leaves out its right and bottom edges, as GDI;
 * - coordinates are pixels from the top-left corner of the picture;
 * - paths may be written the Windows way (see basloNormalizePath);
 * - format numbers are those of the engine's format tables: kit number +
 *   subtype x 65536 (21 JPEG, 40 uncompressed TIFF, 40 + 4 x 65536 TIFF
 *   G4, 2 BMP ...); the number alone chooses the format, never the path's
 *   extension.
 *
 * The image is an XDib (pexlo/xdib.h) and, through it, the row reader
 * IImxs (pexlo/iimxs.h): rows top first, 1-bit rows with 0 for black.
 */

#include <pexlo/image_access.h>
#include <pexlo/xdib.h>
#include <udrak_export.h>

#include <gdi/cdc.h>
#include <hh/geometry16.h>
#include <win/global_memory.h>
#include <win/types.h>

#include <cstddef>
#include <cstdint>

class UDRAK;

/* The save format record of UdrakGetSaveFormat, 780 bytes. */
struct tagUdrakSaveFormat {
    int32_t format;      /* the number UdrakWriteImage takes */
    int32_t depths;      /* bits of the depths it stores: 1 for 1 bit, 2 for 4, 4 for 8, 8 for 24 */
    int32_t flags;       /* the format table's flags: 0x1 readable, 0x2 writable, capabilities above */
    char name[256];      /* "TIFF Uncompressed" */
    char patterns[256];  /* "*.tif;*.raw" */
    char extension[256]; /* "tif" */
};
static_assert(sizeof(tagUdrakSaveFormat) == 780);
static_assert(offsetof(tagUdrakSaveFormat, name) == 12 && offsetof(tagUdrakSaveFormat, patterns) == 268 &&
              offsetof(tagUdrakSaveFormat, extension) == 524);

/* The brief format record of UdrakGetBriefFormat, 772 bytes. */
struct tagUdrakBriefFormat {
    int32_t format;      /* the number a file of this format is read as */
    char name[256];
    char patterns[256];
    char extension[256];
};
static_assert(sizeof(tagUdrakBriefFormat) == 772);
static_assert(offsetof(tagUdrakBriefFormat, name) == 4 && offsetof(tagUdrakBriefFormat, patterns) == 260 &&
              offsetof(tagUdrakBriefFormat, extension) == 516);

extern "C" {

/* ---- Life of an image ---------------------------------------------------- */

/* A new empty image, zoom 1; NULL when out of memory. */
UDRAK_EXPORT UDRAK* UdrakNew(void);

/* Destroys the image and its bitmap. Non-zero; 0 for NULL. */
UDRAK_EXPORT int UdrakDelete(UDRAK* image);

/* Frees the bitmap; the image stays, empty. 0 for NULL. */
UDRAK_EXPORT int UdrakCloseImage(UDRAK* image);

/* 1 when empty, else 0. */
UDRAK_EXPORT int16_t UdrakIsEmpty(UDRAK* image);

/* The image itself, as the image object and as its row reader. */
UDRAK_EXPORT XDib* UdrakGetXDib(UDRAK* image);
UDRAK_EXPORT IImxs* UdrakGetIImxs(UDRAK* image);

/* The image's token: a 32-bit number that names it for as long as it lives,
 * for records that keep an image in a 32-bit slot (a picture atom's image).
 * Tokens are never handed out twice in a process. 0 for NULL. */
UDRAK_EXPORT uint32_t UdrakGetImageToken(UDRAK* image);

/* The live image of a token; NULL for 0 and for the token of an image
 * already deleted. */
UDRAK_EXPORT UDRAK* UdrakGetImageOfToken(uint32_t token);

/* ---- Filling an image ------------------------------------------------------- */

/* Loads the first page of an image file, its format found from its content,
 * and keeps the file's description for UdrakWriteImage with format 0.
 * When the path cannot be read (missing, access denied, NULL) the image is
 * emptied and the result is 0; when the file does not load the result is 0
 * (reported) and the image is empty. */
UDRAK_EXPORT int16_t UdrakLoadImage(UDRAK* image, const char* path);

/* The same for page `page` (0 first); no file description is kept. */
UDRAK_EXPORT int16_t UdrakLoadImageEx(UDRAK* image, const char* path, int32_t page);

/* The picture of an image-access record (pexlo/image_access.h) as the
 * image's bitmap. 0 for NULL arguments; 0 (reported) when the record is
 * refused or a line cannot be read, the image then unchanged. */
UDRAK_EXPORT int UdrakLoadFromImageAccess(UDRAK* image, tagImageAccess* access);

/* Takes a packed DIB in a global memory block as the new bitmap (the old
 * one is freed first). OWNERSHIP: the block belongs to the image manager
 * from the call on, whatever the result: the caller must not use, unlock
 * or free it again. A block that is no bitmap, or one given with a NULL
 * image, is freed. Any packed DIB the imaging kit reads is accepted (core
 * or longer headers, top-down rows, short palettes, RLE, 16 and 32 bits,
 * which become 24). 0 for a NULL image or block; 0 (reported) for a block
 * that is no bitmap. */
UDRAK_EXPORT int UdrakImportDib(UDRAK* image, HGLOBAL dib);

/* Makes `destination` a copy of `source` converted by XDib::Convert:
 * bitsPerPixel 24, 8 (greys), 4 (greys) or 1 (black below `threshold`,
 * 1..255, 0 meaning 128); `reserved` is 0. The conversion's result; 0
 * (reported) for a NULL handle or an empty source. With the same handle
 * twice the image is converted in place. */
UDRAK_EXPORT int UdrakConvertImage(UDRAK* source, UDRAK* destination, int32_t bitsPerPixel, int32_t threshold,
                                   int32_t reserved);

/* ---- Writing --------------------------------------------------------------- */

/* Writes the bitmap as a BMP file. 0 (reported) when empty or not written. */
UDRAK_EXPORT int UdrakSaveDIB(UDRAK* image, const char* path);

/* Writes the picture, or the part of it inside `zone` (NULL: all of it; the
 * zone is cut at all four edges of the picture), in format `format`. Format
 * 0 writes the whole picture as the file it was loaded from was coded. 0
 * when empty, for a NULL or empty path, or for a zone with nothing inside
 * the picture; 0 (reported) when the writer fails. An existing file is
 * replaced only by a whole new one. */
UDRAK_EXPORT int UdrakWriteImage(UDRAK* image, const char* path, const tagRect32* zone, uint32_t format);

/* ---- Transforms ------------------------------------------------------------------ */

/* Quarter turns: 1 clockwise, 2 half, 3 counter-clockwise, 0 none. */
UDRAK_EXPORT int UdrakRotate(UDRAK* image, int32_t angleCode);

/* Turns the picture about its centre by `angle` hundredths of a degree
 * (positive: clockwise), keeping its size; uncovered pixels are white. */
UDRAK_EXPORT int UdrakDeskew(UDRAK* image, int32_t angle);

/* Replaces the pixels by those of an image-access record of the same
 * width, height and depth (a cleaner reading of the same picture). */
UDRAK_EXPORT int UdrakRefine(UDRAK* image, tagImageAccess* access);

/* No filters exist: always 0. */
UDRAK_EXPORT int UdrakFilter(UDRAK* image, int32_t kind, int32_t strength);

/* The negative of the picture. 0 (reported) when empty. */
UDRAK_EXPORT int16_t UdrakInvert(UDRAK* image);

/* Inverts one pixel of a 1-, 8- or 24-bit picture (a 4-bit picture is left
 * as it is). Reported when empty, for a NULL point or a point outside. */
UDRAK_EXPORT void UdrakInvertPixel(UDRAK* image, const POINT* point);

/* Fills the rectangle (cut to the picture): type 1 white, type 2 black,
 * any other type taken as the pixel value (a palette index, or 0xRRGGBB
 * for 24 bits). 0 for NULL arguments or nothing inside. */
UDRAK_EXPORT int UdrakFillRect(UDRAK* image, const RECT* rect, int32_t fillType);

/* ---- Drawing -------------------------------------------------------------------- */

/* The zoom of UdrakDrawRect: numerator / denominator, unchanged unless
 * both are non-zero. */
UDRAK_EXPORT void UdrakSetZoom(UDRAK* image, int16_t numerator, int16_t denominator);
UDRAK_EXPORT void UdrakSetZoom32(UDRAK* image, int32_t numerator, int32_t denominator);

/* Paints the picture from the rectangle's top-left corner at the zoom, one
 * picture pixel to zoom device units, nothing outside the rectangle. */
UDRAK_EXPORT int UdrakDrawRect(UDRAK* image, HDC dc, const RECT* rect);

/* Paints the whole picture stretched to the size of `rect`, its top-left
 * corner at the logical origin, nothing outside `clip` (NULL: no limit).
 * Only the size of `rect` counts: the printing library moves the viewport
 * origin to the picture's corner first, so the picture is not offset twice. */
UDRAK_EXPORT int UdrakDrawRectEx(UDRAK* image, HDC dc, const RECT* clip, const RECT* rect);

/* ---- Queries ---------------------------------------------------------------------- */

/* size[0] width, size[1] height; 0 and 0 when empty. */
UDRAK_EXPORT void UdrakGetImageSize(UDRAK* image, int32_t* size);

/* 1, 4, 8 or 24; 0 when empty. */
UDRAK_EXPORT uint8_t UdrakGetBitsPerPixel(UDRAK* image);

/* dpi[0] horizontal, dpi[1] vertical dots per inch (0 when unknown);
 * nothing written when empty. */
UDRAK_EXPORT void UdrakGetResolution(UDRAK* image, int16_t* dpi);

/* With NULL: an image-access record of the picture, valid until the next
 * call for this image or its deletion. NULL when empty or with a rectangle. */
UDRAK_EXPORT tagImageAccess* UdrakGetImageAccess(UDRAK* image, const RECT* rect);

/* Copies row `line` (0 the top one, as the row reader gives it) into a
 * buffer of `size` bytes. The row's byte width; 0 (reported) when empty,
 * the buffer is NULL or shorter than a row, or the row is outside. */
UDRAK_EXPORT int32_t UdrakGetImageLine(UDRAK* image, int32_t line, uint8_t* buffer, uint32_t size);

/* ---- Raw pixels ------------------------------------------------------------------- */

/* Raw areas: the zone's pixels as stored, rows top first, each row its
 * packed pixels in whole bytes with no padding. The zone must lie inside
 * the picture. */
UDRAK_EXPORT int UdrakGetRawRectSize(UDRAK* image, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                     uint32_t* size);
/* `size` is the buffer's size: a buffer smaller than the area copies nothing and gives 0. */
UDRAK_EXPORT int UdrakGetRawRect(UDRAK* image, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                 void* buffer, uint32_t size);
UDRAK_EXPORT int UdrakSetRawRect(UDRAK* image, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                 const void* buffer, uint32_t size);

/* A pixel's colour (rgbReserved: its palette index, 0 for 24 bits). */
UDRAK_EXPORT int UdrakGetPixel(UDRAK* image, const POINT* point, RGBQUAD* color);
/* Sets a pixel to the colour, or the nearest colour of the palette. */
UDRAK_EXPORT int UdrakSetPixel(UDRAK* image, const POINT* point, const RGBQUAD* color);

/* ---- Kept for old callers: they change nothing ------------------------------------ */

/* 1; 0 (reported) when empty. */
UDRAK_EXPORT int UdrakGetOutImageType(UDRAK* image);
UDRAK_EXPORT int UdrakSetOutImageType(UDRAK* image);
/* 0. */
UDRAK_EXPORT int UdrakGetGrey2xx(UDRAK* image);

/* ---- Formats -------------------------------------------------------------------- */

/* Writable formats: *count is the index wanted on entry (0 first) and the
 * number of writable formats on return; the record is filled for that
 * index. 0 for NULL arguments or an index outside the list. */
UDRAK_EXPORT int UdrakGetSaveFormat(UDRAK* image, int32_t* count, tagUdrakSaveFormat* record);
/* Readable formats, likewise. */
UDRAK_EXPORT int UdrakGetBriefFormat(UDRAK* image, int32_t* count, tagUdrakBriefFormat* record);

/* File-dialog filters, "name|patterns|" per format whose capability flags
 * hold every bit of the selector. Copied with its terminating NUL only when
 * it is shorter than the buffer; otherwise nothing is written. */
UDRAK_EXPORT void UdrakGetWinFormatsRd(char* buffer, uint32_t size, int16_t selector);
/* The same for writing; the format numbers, in the filter's order, go to
 * `formats` too. Nothing is written unless both fit. */
UDRAK_EXPORT void UdrakGetWinFormatsWr(char* buffer, uint32_t size, uint32_t* formats, uint32_t capacity,
                                       int16_t selector);

} /* extern "C" */
