/*
 * Turns an uncompressed bitmap into the body of an image object. The constructor adds the fixed
 * entries; SetDib checks the header, adds the size and colour entries, then streams the pixels,
 * resolving palette indices through a helper. SetDib is meant for one call per object, since a
 * second would append more samples and repeat the keys.
 */
#include "objects/pdf_dib_image.h"

#include "objects/pdf_name.h"
#include "objects/pdf_numbers.h"

namespace {

bool knownDepth(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 24;
}

// The palette index of pixel x in a row of 1, 4 or 8 bits, high bits first.
uint32_t paletteIndex(const uint8_t* row, int32_t x, int bits)
{
    // With 4 bits and x = 3, bit is 12 and shift is 0, which selects the low half of byte 1.
    const int32_t bit = x * bits;
    const int shift = 8 - bits - bit % 8;
    return (row[bit / 8] >> shift) & ((1u << bits) - 1);
}

} // namespace

CPdfImgObject::CPdfImgObject(int number) : CPdfObject(number)
{
    parm_.Number = number;
    parm_.Type = "XObject";
    parm_.Subtype = "Image";
    if (!parm_.Type.empty())
        Add(CPdfName("Type"), CPdfName(parm_.Type));
    if (!parm_.Subtype.empty())
        Add(CPdfName("Subtype"), CPdfName(parm_.Subtype));
    if (!parm_.Name.empty())
        Add(CPdfName("Name"), CPdfName(parm_.Name));
}

bool CPdfImgObject::SetDib(const BITMAPINFOHEADER* header, const uint8_t* rows)
{
    // All checks come before the first Add, so a refused bitmap leaves the object unchanged.
    if (!header || !rows || !knownDepth(header->biBitCount) || header->biCompression != 0 || header->biWidth <= 0 ||
        header->biHeight <= 0)
        return false;
    const int bits = header->biBitCount;
    const int32_t width = header->biWidth;
    const int32_t height = header->biHeight;
    Add(CPdfName("Width"), CPdfInteger(width));
    Add(CPdfName("Height"), CPdfInteger(height));
    Add(CPdfName("ColorSpace"), CPdfName("DeviceRGB"));
    Add(CPdfName("BitsPerComponent"), CPdfInteger(8));

    const auto* palette = reinterpret_cast<const uint8_t*>(header) + header->biSize;
    // A biClrUsed of 0 means a full palette, for instance 16 colours at 4 bits.
    const uint32_t colors = bits == 24 ? 0 : (header->biClrUsed != 0 ? header->biClrUsed : 1u << bits);
    // Rounds the row up to whole 32-bit units: 5 pixels at 24 bits take 15 bytes and are stored in
    // 16.
    const std::size_t stride = (static_cast<std::size_t>(bits) * width + 31) / 32 * 4;
    // The last stored row is the top of the picture, so the rows are read backwards.
    for (int32_t y = height - 1; y >= 0; --y) {
        const uint8_t* row = rows + stride * static_cast<std::size_t>(y);
        for (int32_t x = 0; x < width; ++x) {
            if (bits == 24) {
                const uint8_t* pixel = row + 3 * static_cast<std::size_t>(x);
                *this << static_cast<char>(pixel[2]) << static_cast<char>(pixel[1]) << static_cast<char>(pixel[0]);
                continue;
            }
            const uint32_t index = paletteIndex(row, x, bits);
            const uint8_t black[4] = {0, 0, 0, 0};
            // A short palette may have fewer colours than the depth can index; the test keeps the
            // read inside it.
            const uint8_t* color = index < colors ? palette + 4 * index : black;
            *this << static_cast<char>(color[2]) << static_cast<char>(color[1]) << static_cast<char>(color[0]);
        }
    }
    return true;
}
