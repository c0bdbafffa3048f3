#pragma once
// Small drawing helpers over a device context: filling a rectangle, filling
// around a hole, outlining a rectangle or polygon with a pen, and bevelled
// frames. Each leaves the context's pen, brush and raster operation as it
// found them.
//
// tagRECT rectangles exclude their right and bottom edges, as the device
// context does; WRect rectangles include them.
//
// This header brings in the device context of platform/gdi: a library that
// includes it links gdi as well.

#include "gdi/cdc.h"
#include "grulen/geometry/wrect.h"
#include "grulen_export.h"

// Fills r with the brush; an empty r paints nothing. A null context,
// rectangle or brush is reported and draws nothing.
GRULEN_EXPORT void wFillRect(HDC dc, const tagRECT* r, HBRUSH brush);

// Outlines r through its four corners (left, top), (right, top),
// (right, bottom), (left, bottom) with the pen.
GRULEN_EXPORT void wDrawRect(HDC dc, const tagRECT* r, HPEN pen);

// Outlines the closed polygon of n points with the pen under the raster
// operation rop2 (an R2_ code).
GRULEN_EXPORT void wDrawPolygon(HDC dc, const tagPOINT* pts, short n, HPEN pen, int rop2);

// Fills outer except where hole covers it, in at most four bands that never
// overlap, so an inverting brush touches each pixel once.
GRULEN_EXPORT void wFillRectExcept(HDC dc, const WRect& outer, const WRect& hole, HBRUSH brush);

// A one-pixel frame on left .. right - 1, top .. bottom - 1: the left and top
// edges in light, the right and bottom ones in dark (raised; swap the colours
// for sunken).
GRULEN_EXPORT void LineFrame(HDC dc, int left, int top, int right, int bottom, COLORREF light, COLORREF dark);

// n nested line frames, the i-th inset by i on every side.
GRULEN_EXPORT void ThickFrame(HDC dc, int left, int top, int right, int bottom, int n, COLORREF light,
                              COLORREF dark);

// A band `width` wide filled with face inside the rectangle, with a raised
// outer bevel and a sunken inner bevel, each `bevel` pixels; with width 0
// only the outer bevel.
GRULEN_EXPORT void NiceFrame(HDC dc, int left, int top, int right, int bottom, int width, int bevel,
                             COLORREF light, COLORREF face, COLORREF dark);
