#pragma once
// FromGTif reads the grey TIFF files that ToGTif writes, and any other
// little-endian TIFF of one uncompressed strip of 8-bit grey pixels: the
// header and tag table at construction, then whole rows or rectangles.
//
// Every other kind of TIFF is refused with ER_STRUCTURE: big-endian files,
// other depths, more samples than one, compression, several strips, a page
// stored in another orientation than top row first and left column first,
// and a strip that the file does not hold whole. Nothing is read past what
// the file holds.

#include <cstdint>

#include "grulen/bin_file.h"
#include "grulen/geometry/range.h"
#include "grulen/geometry/rect.h"
#include "grulen/image_info.h"
#include "grulen_export.h"

class GRULEN_EXPORT FromGTif : public BinFile {
public:
    // ER_OPEN when the file cannot be opened, ER_STRUCTURE when it is not a
    // file this reader takes; the file is then closed. Test isOk().
    explicit FromGTif(const char* path);
    ~FromGTif() override;

    // The parsed description (planes left 0); 1, or ER_INTERNAL and 0 when
    // the file is not ready.
    int GetParams(ImageInfo& info);

    // Rows first .. first + n - 1, whole, into buf.
    int GetPortion(unsigned char* buf, short first, short n);
    int GetPortion(unsigned char* buf, const IRange& rows);
    // The rectangle with inclusive corners (x0, y0) and (x1, y1), packed row
    // after row into buf.
    int GetPortion(unsigned char* buf, short x0, short y0, short x1, short y1);
    int GetPortion(unsigned char* buf, const IRect& r);
    // The rectangle of columns x and rows y.
    int GetPortion(unsigned char* buf, const IRange& x, const IRange& y);
    // All return 1, or 0 with ER_WRONGCALL for a request that is not inside
    // the image (nothing read), ER_NOTREADY for a reader that is not ready,
    // or the read error of the file.
    //
    // Rows and columns are 16-bit signed numbers here, as everywhere in the
    // engine's geometry: of a file up to 65535 rows or columns wide (which
    // ToGTif writes and GetParams reports) these calls reach only the first
    // 32768; a request beyond them is refused like any outside the image.

private:
    uint32_t stripOffset = 0;
    ImageInfo info{};

    bool parse();
    bool ready();
    int readRows(unsigned char* buf, int32_t first, int32_t n);
    int readRect(unsigned char* buf, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    int readRun(uint32_t offset, unsigned char* buf, uint32_t n);
};
