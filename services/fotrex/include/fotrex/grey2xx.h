#pragma once
// TGrey2xx: a grey image of 8-bit (0 black .. 255 white) or 1-bit (a set bit
// white) pixels with a resolution and a zone. The zone is the part that
// GetBlock and the reading methods deliver: the whole image while it is
// switched off. GetBlock delivers rows as 8-bit grey or, after BWPorOut,
// as one bit per pixel, top or bottom row first.
//
// Raw grey files are this image's own layout, little-endian:
//   32 bytes  the base library's document header: type "Grey Image",
//             version 1, byte order 0x4949, code page "Rus Win"
//   2 bytes   width, 1 .. 32767
//   2 bytes   height, 1 .. 32767
//   2 bytes   bits per pixel, 1 or 8
//   2 bytes   horizontal resolution, dots per inch (0 unknown)
//   2 bytes   vertical resolution
//   then      the rows, top first, each (width * bits + 7) / 8 bytes,
//             pixels as in memory; the bits after a 1-bit row's last pixel
//             are written 0 and ignored on reading.

#include <cstdint>
#include <vector>

#include "fotrex/raster.h"
#include "fotrex_export.h"
#include "grulen/bin_file.h"
#include "grulen/geometry/rect.h"
#include "grulen/grulen_object.h"

// The document type of a raw grey file.
inline constexpr char kGreyFileType[] = "Grey Image";
inline constexpr Word16 kGreyFileVersion = 1;

class FOTREX_EXPORT TGrey2xx : public GrulenObject {
public:
    TGrey2xx();
    ~TGrey2xx() override;
    TGrey2xx(const TGrey2xx&) = delete;
    TGrey2xx& operator=(const TGrey2xx&) = delete;

    // width x height white pixels of 1 or 8 bits; the zone is switched off.
    // 0, the image then empty, for a size or depth it cannot have.
    int Create(int32_t width, int32_t height, int bits, uint16_t xDpi = 0, uint16_t yDpi = 0);
    // Takes over a raster's pixels (1 or 8 bits, higher values brighter);
    // the zone is switched off.
    void Adopt(fotrex::GreyRaster&& raster);
    // Drops the pixels.
    void Clear();
    // Non-zero for an image without pixels.
    int isEmpty() const;

    int32_t Width() const { return pixels_.width; }
    int32_t Height() const { return pixels_.height; }
    int Bits() const { return pixels_.bits; }
    uint16_t XDpi() const { return pixels_.xDpi; }
    uint16_t YDpi() const { return pixels_.yDpi; }
    const fotrex::GreyRaster& Pixels() const { return pixels_; }
    fotrex::GreyRaster& Pixels() { return pixels_; }

    // (0, 0) .. (width - 1, height - 1); an empty rectangle without pixels.
    IRect GetFullRect() const;
    // 1 and the zone while one is switched on, else 0.
    int GetZone(IRect& zone) const;
    // The zone becomes r cut to the image and is switched on; 0, the zone
    // then off, when nothing of r lies on the image.
    int SetZone(const IRect& r);
    // 0 switches the zone off (the whole image is read); non-zero switches
    // the last zone set on again.
    void EnableZone(int on);
    // What GetBlock and the reading methods deliver: the zone, or the whole
    // image while it is off.
    IRect Area() const;

    // Non-zero: GetBlock delivers the area's bottom row first.
    void SetOutLineIndex(int bottomUp);
    // GetBlock delivers one bit per pixel, set for white: a grey above
    // threshold, a set bit of a 1-bit image.
    void BWPorOut(short threshold);
    // GetBlock delivers 8-bit grey: a 1-bit image's bits as 0 and 255.
    void GreyOut();

    // Rows first .. first + count - 1 of the area in the output order, each
    // written bytesPerRow after the last from dest; of each row only the
    // pixel bytes are written (a 1-bit row's last byte whole, its spare bits
    // 0). Returns the rows delivered: fewer when the area ends first, 0 for
    // an empty image or a bytesPerRow too small for a row.
    int GetBlock(void* dest, int first, int count, uint16_t bytesPerRow);

    // Reads a raw grey file at the file's position; every size is checked
    // against the bytes left in the file before anything is allocated. The
    // image changes only on success. 1, or 0 with ER_FORMAT (not a raw grey
    // file), ER_STRUCTURE (sizes the file cannot hold) or the file's code.
    int read(BinFile& file);
    // Writes the image as a raw grey file at the file's position; 1/0. An
    // empty image is refused with ER_NOTREADY.
    int write(BinFile& file);
    // The bytes of the image's raw grey file, for a writer that replaces a
    // file whole; 0 (bytes empty) for an empty image or no memory.
    int GreyFileBytes(std::vector<uint8_t>& bytes) const;

private:
    void deliverRow(int32_t y, const IRect& area, uint8_t* out) const;

    fotrex::GreyRaster pixels_;
    IRect zone_;
    bool zoneOn_ = false;
    bool bottomUp_ = false;
    bool blackWhite_ = false;
    short threshold_ = 127;
};
