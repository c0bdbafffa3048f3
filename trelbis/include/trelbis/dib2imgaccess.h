#pragma once
// Page readers that the library lends out: one over the zone bitmap last
// bound inside the library, and one that inverts the lines of another page
// reader. They are the entries of tagImageAccess tables; the functions
// carry no context, so one of each is in use at a time.

#include <cstdint>

#include <common/image_access.h>
#include <trelbis_export.h>

extern "C" {

// The bound zone bitmap: its zone's size, (width + bit offset + 7) >> 3
// bytes a line, the bit offset as wBitShift, its resolutions, bInvert 0,
// the zone's (left, top) as origin; reading starts at its first row. 1, or
// 0 when no bitmap is bound.
TRELBIS_EXPORT int16_t RecBmp2Imxs_Open(tagBarImageInfo* info);
// Whole rows in sequence while `bytes` has room (at most 32767 bytes a
// call); the bytes delivered.
TRELBIS_EXPORT int16_t RecBmp2Imxs_Read(uint8_t* buffer, int32_t bytes);
// Rows first .. first + count - 1, as far as the bitmap reaches; the rows
// delivered, 0 for a first row outside it.
TRELBIS_EXPORT int16_t RecBmp2Imxs_Get(uint8_t* buffer, int32_t first, int32_t count);
// 1.
TRELBIS_EXPORT int16_t RecBmp2Imxs_Close(void);

// Opens the wrapped reader; with the invert flag set the opposite polarity
// is reported. 0 while open already or when the wrapped reader cannot open.
TRELBIS_EXPORT int16_t __InvertImageOpen(tagBarImageInfo* info);
// Reads through the wrapped reader and inverts every byte delivered,
// whatever the flag.
TRELBIS_EXPORT int16_t __InvertImageRead(uint8_t* buffer, int32_t bytes);
// Closes the wrapped reader; its result, 0 without one.
TRELBIS_EXPORT int16_t __InvertImageClose(void);

}
