#pragma once
// The device context the printing and image libraries draw on: the calls of
// MFC's CDC and the GDI functions they reach through its handle, with GDI's
// rules, over a device backend (printer, PDF file, PNG images, or a recording
// for tests; see gdi/targets.h and gdi/recording.h).
//
// A handle (HDC) is the CDC's own address, so code written as ::Call(hdc, ...)
// becomes hdc->Call(...). Coordinates are logical units, equal to device
// units shifted by the viewport origin. Texts are Windows-1251 bytes.
//
// Rules kept from GDI because callers count on them:
// - FillRect and PatBlt paint up to but not including the right and bottom
//   edges; an empty rectangle paints nothing.
// - Rectangle outlines with the selected pen and fills the inside with the
//   selected brush; a new context's brush is white and its pen black.
// - LineTo does not paint its end point.
// - DrawText does no prefix processing; DT_VCENTER and DT_BOTTOM act on
//   single-line text only; in opaque background mode each line's cell is
//   filled white first.
//
// A default-constructed CDC has no device: GetSafeHdc() is NULL and every
// call fails without effect.

#include "gdi/backend.h"
#include "gdi/gdi_types.h"
#include "gdi/objects.h"
#include "gdi_export.h"

#include <memory>
#include <optional>

class CDC;
using HDC = CDC*;

class GDI_EXPORT CDC {
public:
    CDC();
    explicit CDC(std::unique_ptr<gdi::DcBackend> backend);
    ~CDC();  // an open document is abandoned, as when a Windows DC is deleted
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc();

    int GetDeviceCaps(int index);

    // Results: above 0 on success, 0 or below on failure. A context that
    // writes a file (a PDF document, or a printer that prints into one)
    // leaves errno, where StartDoc or EndDoc fails, at why the file could not
    // be written.
    int StartDoc(const DOCINFOA* info);
    int StartPage();
    int EndPage();
    int EndDoc();  // ends an open page first

    // Each returns the object it replaced; NULL (and no change) for a handle
    // that names no live object of that kind.
    HPEN SelectObject(HPEN pen);
    HBRUSH SelectObject(HBRUSH brush);
    HFONT SelectObject(HFONT font);
    HPALETTE SelectPalette(HPALETTE palette, BOOL forceBackground);

    // Each returns the previous value; 0 (and no change) for an unknown mode.
    int SetBkMode(int mode);
    int SetROP2(int mode);
    int SetStretchBltMode(int mode);

    int GetTextCharacterExtra();
    int SetTextCharacterExtra(int extra);  // returns the previous spacing

    POINT GetViewportOrg();
    POINT SetViewportOrg(int x, int y);  // returns the previous origin

    BOOL FillRect(const RECT* rect, HBRUSH brush);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT* rect);
    POINT MoveTo(int x, int y);  // returns the previous position
    BOOL LineTo(int x, int y);
    // PATCOPY (selected brush), BLACKNESS or WHITENESS; FALSE for others.
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);

    // count -1: text is NUL-terminated. Flags: DT_LEFT, DT_CENTER, DT_RIGHT,
    // DT_TOP, DT_VCENTER, DT_BOTTOM, DT_WORDBREAK, DT_SINGLELINE, DT_NOCLIP,
    // DT_CALCRECT; others are ignored. Without DT_WORDBREAK lines break only
    // at CR/LF; with it also between words, a word longer than the width
    // standing alone on its line. DT_CALCRECT draws nothing and sets rect's
    // right to left plus the widest line and its bottom to the end of the
    // text laid from the top, whatever the vertical alignment. Returns the
    // height of the text (from rect's top to the bottom of the last line, as
    // drawn), 0 on failure.
    int DrawText(const char* text, int count, RECT* rect, UINT format);

    // Source coordinates are counted from the bitmap's origin: its bottom-left
    // corner when it is stored bottom-up. Only DIB_RGB_COLORS is accepted.
    // SetDIBitsToDevice copies 1:1; bits hold scanLines scan lines from
    // startScan. Returns the scan lines set, 0 on failure.
    int SetDIBitsToDevice(int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                          UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                          UINT colorUse);
    // Stretches the source into the destination (negative sizes mirror);
    // SRCCOPY only. Returns the source height, 0 on failure.
    int StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                      int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                      UINT colorUse, DWORD rop);

    // ---- memory contexts and bitmap objects ----
    // A memory context compatible with this one: it has this device's
    // capabilities, holds a selected bitmap for StretchBlt to read, and
    // paints nothing itself. A recording context's memory contexts log into
    // the same log, their calls named "mem.<call>". Null on failure.
    std::unique_ptr<CDC> CreateCompatibleDC();
    // A bitmap of this device's depth (BITSPIXEL), its pixels black.
    HBITMAP CreateCompatibleBitmap(int width, int height);
    // Only a memory context takes a bitmap, and a bitmap is selected into
    // one context at a time; the previous bitmap, or NULL on refusal.
    HBITMAP SelectObject(HBITMAP bitmap);
    // Every target takes RGB, so realizing maps nothing; returns the number
    // of entries of the selected palette.
    UINT RealizePalette();
    // Sets scan lines of a bitmap of 1, 24 or 32 bits from a DIB, converted
    // to the bitmap's pixels. DIB_RGB_COLORS: the DIB's colour table;
    // DIB_PAL_COLORS: 16-bit indices into the palette selected into this
    // context, an index past its entries reading black; for a monochrome
    // bitmap the indices are its own two colours (0 black, 1 white).
    // Colours become monochrome bits by brightness (128 and up: white).
    // Returns the scan lines set, 0 on failure.
    int SetDIBits(HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                  UINT colorUse);
    // Stretches a rectangle of the bitmap selected into the memory context
    // `source` (of 1, 24 or 32 bits; a monochrome bitmap's 0 is black, 1
    // white) onto this context. SRCCOPY and NOTSRCCOPY; positive sizes and a
    // source inside the bitmap. Enlarging takes the nearest pixel; shrinking
    // combines the pixels falling on one: AND under BLACKONWHITE, OR under
    // WHITEONBLACK, the middle one under COLORONCOLOR and HALFTONE.
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, DWORD rop);

private:
    struct State;

    template <typename Build>
    void log(Build&& build);
    GdiObject* select(GdiObject*& slot, GdiObject* object, GdiKind kind);
    void logSelection(const char* op, const GdiObject* object, const GdiObject* previous,
                      std::optional<int> flag);
    RECT toDevice(const RECT& rect) const;
    POINT toDevice(POINT point) const;
    void fill(const RECT& deviceRect, COLORREF color, int rop2);
    int drawTextLines(const char* text, int count, RECT* rect, UINT format);
    bool paintDib(const gdi::DibView& dib, RECT source, int xDest, int yDest, int destWidth,
                  int destHeight);
    void stretchBitmap(const GdiBitmap& bitmap, const RECT& destination, const RECT& source, bool invert);

    std::unique_ptr<gdi::DcBackend> backend_;
    std::unique_ptr<State> state_;
};
