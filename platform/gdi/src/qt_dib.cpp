#include "qt_dib.h"

#include <cstdint>
#include <cstring>

namespace gdi {
namespace {

QImage::Format formatFor(uint16_t bitCount)
{
    switch (bitCount) {
    case 1: return QImage::Format_Mono;  // most significant bit first, as in a DIB
    case 4:
    case 8: return QImage::Format_Indexed8;
    case 16: return QImage::Format_RGB555;
    case 24: return QImage::Format_BGR888;
    default: return QImage::Format_RGB32;
    }
}

// A full table for the depth, so that any index in the bits has a colour.
QList<QRgb> colorTable(const DibView& dib)
{
    QList<QRgb> table(1 << dib.bitCount);
    for (qsizetype i = 0; i < table.size(); ++i) {
        const RGBQUAD quad = dib.color(static_cast<uint32_t>(i));
        table[i] = qRgb(quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
    }
    return table;
}

void copyRow(const DibView& dib, const uint8_t* source, uchar* target)
{
    const size_t width = static_cast<size_t>(dib.width);
    switch (dib.bitCount) {
    case 4:
        for (size_t x = 0; x < width; ++x)
            target[x] = (x % 2 == 0) ? source[x / 2] >> 4 : source[x / 2] & 0x0F;
        return;
    case 16:
        // 5-5-5 with the top bit unused; Qt wants that bit clear.
        for (size_t x = 0; x < width; ++x) {
            const uint16_t pixel = uint16_t(source[2 * x] | (source[2 * x + 1] << 8)) & 0x7FFF;
            std::memcpy(target + 2 * x, &pixel, 2);
        }
        return;
    case 32:
        // The fourth byte of a DIB pixel is unused; Qt reads it as opaque alpha.
        for (size_t x = 0; x < width; ++x) {
            std::memcpy(target + 4 * x, source + 4 * x, 3);
            target[4 * x + 3] = 0xFF;
        }
        return;
    default: {
        const size_t bytes = (width * dib.bitCount + 7) / 8;
        std::memcpy(target, source, bytes);
        return;
    }
    }
}

} // namespace

bool DibRowsToImage(const DibView& dib, int32_t top, int32_t bottom, QImage& image)
{
    if (top < 0 || bottom > dib.height || top >= bottom || !dib.row(top) || !dib.row(bottom - 1))
        return false;
    const QSize size(dib.width, bottom - top);
    const QImage::Format format = formatFor(dib.bitCount);
    if (image.size() != size || image.format() != format)
        image = QImage(size, format);
    if (image.isNull())
        return false;
    if (dib.bitCount <= 8)
        image.setColorTable(colorTable(dib));
    for (int32_t row = top; row < bottom; ++row) {
        const uint8_t* source = dib.row(row);
        if (!source)
            return false;
        copyRow(dib, source, image.scanLine(row - top));
    }
    return true;
}

QImage DibRowsAsImage(const DibView& dib, int32_t top, int32_t bottom)
{
    const bool readable = dib.bitCount == 1 || dib.bitCount == 8 || dib.bitCount == 24 || dib.bitCount == 32;
    if (!readable || !dib.topDown || top < 0 || bottom > dib.height || top >= bottom)
        return {};
    const uint8_t* first = dib.row(top);
    if (!first || !dib.row(bottom - 1) || reinterpret_cast<uintptr_t>(first) % 4 != 0)
        return {};
    // A 32-bit pixel's fourth byte is unused in a DIB; Qt's RGB32 ignores it too.
    QImage image(first, dib.width, bottom - top, qsizetype(dib.stride), formatFor(dib.bitCount));
    if (!image.isNull() && dib.bitCount <= 8)
        image.setColorTable(colorTable(dib));
    return image;
}

} // namespace gdi
