/*
 * Copies bitmaps into QImages and back one pixel at a time, with GetPixel and SetPixel on the
 * bitmap side and raw scan lines on the Qt side. FormatOf and BitsOf pair depths with formats, and
 * LinePixel and SetLinePixel must agree on how each depth lies in a line, or a round trip changes
 * pixels. GuiApplicationScope stands apart and shares no state with them.
 */
#include "support/qimage.h"

#include <QGuiApplication>

#include <cstring>

namespace ostrel_testing {

namespace {

QImage::Format FormatOf(int bits)
{
    switch (bits) {
    case 1:
        return QImage::Format_Mono;
    case 8:
        return QImage::Format_Grayscale8;
    case 24:
        return QImage::Format_BGR888;
    default:
        return QImage::Format_ARGB32;
    }
}

int BitsOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Mono:
        return 1;
    case QImage::Format_Grayscale8:
        return 8;
    case QImage::Format_BGR888:
        return 24;
    case QImage::Format_ARGB32:
        return 32;
    default:
        return 0;
    }
}

// Pixel x of a QImage scan line in the numbering of GetPixel.
uint32_t LinePixel(const uchar* line, int x, int bits)
{
    switch (bits) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
        return (line[x / 8] >> (7 - x % 8)) & 1;
    case 8:
        return line[x];
    case 24:
        return line[3 * x] | line[3 * x + 1] << 8 | line[3 * x + 2] << 16;
    default: {
        uint32_t word;
        std::memcpy(&word, line + 4 * x, 4);
        return word;
    }
    }
}

void SetLinePixel(uchar* line, int x, int bits, uint32_t value)
{
    switch (bits) {
    case 1:
        // A new QImage starts with uninitialised pixels, so zeros have to be written as well as
        // ones.
        if (value & 1)
            line[x / 8] |= static_cast<uchar>(0x80 >> (x % 8));
        else
            line[x / 8] &= static_cast<uchar>(~(0x80 >> (x % 8)));
        break;
    case 8:
        line[x] = static_cast<uchar>(value);
        break;
    case 24:
        for (int k = 0; k < 3; ++k)
            line[3 * x + k] = static_cast<uchar>(value >> (8 * k));
        break;
    default:
        std::memcpy(line + 4 * x, &value, 4);
        break;
    }
}

} // namespace

QImage ToQImage(const DibInfo& dib)
{
    const int bits = dib.biBitCount;
    // A negative height marks a top-down bitmap. The image takes only the size, since y counts
    // from the top on both sides.
    const int height = dib.biHeight < 0 ? -dib.biHeight : dib.biHeight;
    QImage image(dib.biWidth, height, FormatOf(bits));
    if (bits == 1)
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.setDotsPerMeterX(dib.biXPelsPerMeter);
    image.setDotsPerMeterY(dib.biYPelsPerMeter);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < dib.biWidth; ++x)
            SetLinePixel(line, x, bits, GetPixel(dib, x, y));
    }
    return image;
}

DibPtr FromQImage(const QImage& image, bool topDown)
{
    const int bits = BitsOf(image.format());
    if (bits == 0 || image.isNull())
        return nullptr;
    // Only the sign of the height records the row order, so the loop below serves both.
    DibPtr dib = MakeDib(image.width(), topDown ? -image.height() : image.height(), bits, image.dotsPerMeterX(),
                         image.dotsPerMeterY());
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            SetPixel(*dib, x, y, LinePixel(line, x, bits));
    }
    return dib;
}

GuiApplicationScope::GuiApplicationScope()
{
    if (!QGuiApplication::instance()) {
        // Qt picks its platform plugin while the application is constructed, so this must come
        // first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt keeps references to argc and argv, so they are members declared before the
        // application and outlive it.
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
}

// Defined here because unique_ptr needs the complete QGuiApplication to delete it.
GuiApplicationScope::~GuiApplicationScope() = default;

} // namespace ostrel_testing
