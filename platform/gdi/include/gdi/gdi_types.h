#pragma once
// The GDI constants and in-process records that the printing, image and base
// libraries pass to a device context. Values are those of the Windows
// interface, so code written against it keeps its numbers. None of these
// records is a file format: they keep their natural 64-bit layout.

#include "win/types.h"

// ---- device capabilities (GetDeviceCaps) -----------------------------------

inline constexpr int HORZRES = 8;      // page width, device units
inline constexpr int VERTRES = 10;     // page height, device units
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int RASTERCAPS = 38;
inline constexpr int LOGPIXELSX = 88;  // device units per inch
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SIZEPALETTE = 104;

inline constexpr int RC_DI_BITMAP = 0x0080;
inline constexpr int RC_PALETTE = 0x0100;
inline constexpr int RC_STRETCHDIB = 0x2000;

// ---- documents --------------------------------------------------------------

// Callers name only what they set: DOCINFOA info{.lpszDocName = name}. The
// record's size fills cbSize by itself; nothing here checks it.
struct tagDOCINFOA {
    int cbSize = static_cast<int>(sizeof(tagDOCINFOA));
    LPCSTR lpszDocName = nullptr;   // Windows-1251
    LPCSTR lpszOutput = nullptr;    // not used: each target decides where output goes
    LPCSTR lpszDatatype = nullptr;
    DWORD fwType = 0;
};
using DOCINFOA = tagDOCINFOA;
using DOCINFO = DOCINFOA;

// ---- modes --------------------------------------------------------------------

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;

// Binary raster operations of SetROP2: pen (P) against destination (D).
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOTMERGEPEN = 2;  // ~(P | D)
inline constexpr int R2_MASKNOTPEN = 3;   // ~P & D
inline constexpr int R2_NOTCOPYPEN = 4;   // ~P
inline constexpr int R2_MASKPENNOT = 5;   // P & ~D
inline constexpr int R2_NOT = 6;          // ~D
inline constexpr int R2_XORPEN = 7;       // P ^ D
inline constexpr int R2_NOTMASKPEN = 8;   // ~(P & D)
inline constexpr int R2_MASKPEN = 9;      // P & D
inline constexpr int R2_NOTXORPEN = 10;   // ~(P ^ D)
inline constexpr int R2_NOP = 11;         // D
inline constexpr int R2_MERGENOTPEN = 12; // ~P | D
inline constexpr int R2_COPYPEN = 13;     // P
inline constexpr int R2_MERGEPENNOT = 14; // P | ~D
inline constexpr int R2_MERGEPEN = 15;    // P | D
inline constexpr int R2_WHITE = 16;

// Ternary raster operations accepted by PatBlt and StretchDIBits.
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;

inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT DIB_PAL_COLORS = 1;

// ---- DrawText -------------------------------------------------------------------

inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;     // single-line text only
inline constexpr UINT DT_BOTTOM = 0x0008;      // single-line text only
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;    // always in effect: "&" is drawn as it is

// ---- pens ---------------------------------------------------------------------------

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_NULL = 5;  // any other style draws solid

struct tagLOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;  // x is the width in device units; 0 draws one unit wide
    COLORREF lopnColor;
};
using LOGPEN = tagLOGPEN;

// ---- fonts ------------------------------------------------------------------------------

inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE RUSSIAN_CHARSET = 204;

// ---- palettes ---------------------------------------------------------------------------

struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
using PALETTEENTRY = tagPALETTEENTRY;

// The entry table runs on past the one declared entry.
struct tagLOGPALETTE {
    WORD palVersion;  // 0x300
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};
using LOGPALETTE = tagLOGPALETTE;

// ---- device-dependent bitmaps ---------------------------------------------------------------

struct tagBITMAP {
    LONG bmType;        // 0
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;  // bytes per row; rows of a bitmap object are padded to 2 bytes
    WORD bmPlanes;      // 1
    WORD bmBitsPixel;   // 1, 4, 8, 16, 24 or 32
    LPVOID bmBits;
};
using BITMAP = tagBITMAP;
