#pragma once
// Font services of the PDF converter: a display context on which fonts are
// created from LOGFONTA records and measured, over fontconfig and FreeType.
//
// The calls keep the names and rules of the Windows font services that the
// converter was written against, inside namespace fonts and with handles of
// their own, so they live beside platform/gdi's Qt-backed fonts in one
// process without either seeing the other's objects.
//
// Matching: a LOGFONTA goes to fontconfig with its face name, weight, slant
// and, for character set 204, the language "ru"; the metric aliases map
// Times New Roman, Arial and Courier New to their Liberation twins.
//
// Units: the display context maps one logical unit to one device unit
// (MM_TEXT). lfHeight < 0 is the em height, so at -1000 every metric is in
// thousandths of the em, the unit of PDF glyph space; lfHeight > 0 is the
// cell height (ascent plus descent); 0 is 16 units (12 points on a 96-dpi
// screen). Values are FreeType's unhinted figures scaled and rounded:
// round(value x em / units per em).
//
// Codes: every text is Windows-1251; code c has the glyph of its character
// in the face's Unicode cmap, glyph 0 when the face has none (and for 0x98,
// which has no character). Only one thread uses these calls.

#include "fonts_export.h"

#include <win/types.h>

#include <cstdint>

namespace fonts {

struct DisplayContext;
struct FontObject;
using HDC = DisplayContext*;
using HFONT = FontObject*;

inline constexpr DWORD GDI_ERROR = 0xFFFFFFFF;
inline constexpr int MM_TEXT = 1;

// tmPitchAndFamily: the low bits as Windows sets them (TMPF_FIXED_PITCH is
// set for a font that is NOT fixed pitch), the family in the high nibble.
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;
inline constexpr BYTE TMPF_VECTOR = 0x02;
inline constexpr BYTE TMPF_TRUETYPE = 0x04;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;

// ntmFlags: the face cannot go into a PDF as a TrueType font program
// (FontFile2): its outlines are CFF or Type 1, or it sits in a collection.
inline constexpr DWORD NTM_TYPE1 = 0x00100000;

// EnumFontFamiliesExA's font type.
inline constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

struct PANOSE {
    BYTE bFamilyType;
    BYTE bSerifStyle;
    BYTE bWeight;
    BYTE bProportion;
    BYTE bContrast;
    BYTE bStrokeVariation;
    BYTE bArmStyle;
    BYTE bLetterform;
    BYTE bMidline;
    BYTE bXHeight;
};

struct TEXTMETRICA {
    LONG tmHeight;          // ascent + descent
    LONG tmAscent;          // OS/2 usWinAscent
    LONG tmDescent;         // OS/2 usWinDescent
    LONG tmInternalLeading; // height - em
    LONG tmExternalLeading;
    LONG tmAveCharWidth;    // OS/2 xAvgCharWidth
    LONG tmMaxCharWidth;    // hhea advanceWidthMax
    LONG tmWeight;          // OS/2 usWeightClass
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;        // 255: every code has a width
    BYTE tmDefaultChar;     // 0x98, the code without a character
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;  // family from PANOSE: script, fixed pitch, serif style 2-10 roman, 11-13 swiss
    BYTE tmCharSet;
};

struct NEWTEXTMETRICA : TEXTMETRICA {
    DWORD ntmFlags;         // NTM_TYPE1 as above
    UINT ntmSizeEM;         // units per em
    UINT ntmCellHeight;     // usWinAscent + usWinDescent, font units
    UINT ntmAvgWidth;       // xAvgCharWidth, font units
};

// The outline metrics the converter reads and their neighbours; the
// subscript, superscript, underscore and name fields are left out.
struct OUTLINETEXTMETRICA {
    UINT otmSize;           // sizeof(OUTLINETEXTMETRICA)
    TEXTMETRICA otmTextMetrics;
    BYTE otmFiller;
    PANOSE otmPanoseNumber; // OS/2 panose
    UINT otmfsSelection;
    UINT otmfsType;
    int otmsCharSlopeRise;  // hhea caret slope
    int otmsCharSlopeRun;
    int otmItalicAngle;     // post italicAngle in tenths of a degree (-120 for 12 degrees left)
    UINT otmEMSquare;       // units per em
    int otmAscent;          // OS/2 sTypoAscender
    int otmDescent;         // OS/2 sTypoDescender (negative)
    UINT otmLineGap;
    UINT otmsCapEmHeight;
    UINT otmsXHeight;
    RECT otmrcFontBox;      // head xMin, yMax, xMax, yMin as left, top, right, bottom
    int otmMacAscent;       // hhea
    int otmMacDescent;
    UINT otmMacLineGap;
    UINT otmusMinimumPPEM;
};

struct ENUMLOGFONTEXA {
    LOGFONTA elfLogFont;    // the face's family, weight and slant; the asked character set
    char elfFullName[64];
    char elfStyle[32];
    char elfScript[32];
};

// Return 0 to stop the enumeration.
using FONTENUMPROCA = int (*)(const ENUMLOGFONTEXA* face, const NEWTEXTMETRICA* metrics, DWORD fontType,
                              intptr_t callerValue);

// A context for measuring; `driver` must be "DISPLAY", the rest is ignored.
// NULL for another driver or when FreeType cannot start.
FONTS_EXPORT HDC CreateDCA(const char* driver, const char* device, const char* output, const void* initData);
// Deletes the context; its selected font is deselected, not deleted.
FONTS_EXPORT BOOL DeleteDC(HDC dc);

// Matches and opens the face at once. Unlike Windows it returns NULL when no
// face matches or the matched face cannot be opened, so that callers can
// fall back to another face.
FONTS_EXPORT HFONT CreateFontIndirectA(const LOGFONTA* logFont);
// FALSE for an unknown handle or a font still selected into a context.
FONTS_EXPORT BOOL DeleteObject(HFONT font);
// Returns the font selected before: a new context starts with a default
// font (face unnamed, 16 units) that is never deleted. NULL on failure.
FONTS_EXPORT HFONT SelectObject(HDC dc, HFONT font);
// Only MM_TEXT is known: returns the previous mode, 0 for another.
FONTS_EXPORT int SetMapMode(HDC dc, int mode);

// The selected font's metrics. With `metrics` NULL: the size to pass; with a
// buffer of at least that size: fills it and returns the size; else 0.
FONTS_EXPORT UINT GetOutlineTextMetricsA(HDC dc, UINT size, OUTLINETEXTMETRICA* metrics);
FONTS_EXPORT BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// Advance widths of the codes first..last (last <= 255).
FONTS_EXPORT BOOL GetCharWidthA(HDC dc, UINT first, UINT last, INT* widths);
// cx: the sum of the codes' advance widths, without kerning; cy: tmHeight.
FONTS_EXPORT BOOL GetTextExtentPointA(HDC dc, const char* text, int count, SIZE* size);

// Each style of the family that `logFont`'s face name resolves to, once,
// the one CreateFontIndirectA would pick first, so that a caller stopping
// after one face looks at the face it will measure. Where the machine has a
// style more than once (two versions of the family, another font under its
// name), the face listed is the one a font of that style measures. A
// LOGFONT without a face name lists nothing. Returns the callback's last
// result, 0 when none was called.
FONTS_EXPORT int EnumFontFamiliesExA(HDC dc, const LOGFONTA* logFont, FONTENUMPROCA proc, intptr_t callerValue,
                                     DWORD flags);

// Bytes of the selected face's font file: table 0 only (the whole file).
// With `buffer` NULL: the file's size. Else copies up to `size` bytes from
// `offset` and returns the count. GDI_ERROR for another table, an offset past
// the end, a file that is not an sfnt (TrueType or OpenType) font, or one
// that cannot be read or holds more than 64 MiB.
FONTS_EXPORT DWORD GetFontData(HDC dc, DWORD table, DWORD offset, void* buffer, DWORD size);

} // namespace fonts
