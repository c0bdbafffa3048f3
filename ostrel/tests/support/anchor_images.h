#pragma once
// Bitmaps handed to the anchors of the tests and benchmarks, Leptonica and
// OpenCV, and read back from them, pixel rows copied as they stand.
// Header-only: only programs that link both anchors include it.
//
// Leptonica keeps 1-bit rows as 32-bit words whose most significant bit is
// the leftmost pixel, so on a little-endian machine the bytes of each word
// are swapped; a set bit stays set (our white is its ON).

#include <allheaders.h>
#include <opencv2/core.hpp>

#include <cstring>

#include "support/dib_pixels.h"

namespace ostrel_testing {

// Zone row y of a bitmap, y from the top of the picture.
inline const uint8_t* TopRow(const DibInfo& dib, int y)
{
    return PixelByte(const_cast<DibInfo&>(dib), 0, y);
}

inline PIX* PixOfDib(const DibInfo& dib)
{
    const int width = dib.Width(), height = dib.Height(), depth = dib.BitsPerPixel();
    PIX* pix = pixCreate(width, height, depth);
    const int words = pixGetWpl(pix);
    const int rowBytes = (width * depth + 7) / 8;
    for (int y = 0; y < height; ++y) {
        l_uint32* line = pixGetData(pix) + static_cast<size_t>(y) * words;
        const uint8_t* row = TopRow(dib, y);
        for (int w = 0; w < words; ++w) {
            uint8_t b[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k)
                if (4 * w + k < rowBytes)
                    b[k] = row[4 * w + k];
            line[w] = l_uint32{b[0]} << 24 | l_uint32{b[1]} << 16 | l_uint32{b[2]} << 8 | b[3];
        }
    }
    return pix;
}

// A 1- or 8-bit image of Leptonica as a bitmap, top row first, its rows
// copied as they stand (so a 1-bit ON pixel becomes our white).
inline DibPtr DibOfPix(PIX* pix)
{
    const int width = pixGetWidth(pix), height = pixGetHeight(pix), depth = pixGetDepth(pix);
    DibPtr dib = MakeDib(width, -height, depth);
    const int words = pixGetWpl(pix);
    const int rowBytes = (width * depth + 7) / 8;
    for (int y = 0; y < height; ++y) {
        const l_uint32* line = pixGetData(pix) + static_cast<size_t>(y) * words;
        uint8_t* row = PixelByte(*dib, 0, y);
        for (int i = 0; i < rowBytes; ++i)
            row[i] = static_cast<uint8_t>(line[i / 4] >> (24 - 8 * (i % 4)));
    }
    return dib;
}

// Whether `pix` holds the bitmap's pixels.
inline bool SamePixels(PIX* pix, const DibInfo& dib)
{
    PIX* ours = PixOfDib(dib);
    l_int32 same = 0;
    pixEqual(pix, ours, &same);
    pixDestroy(&ours);
    return same != 0;
}

// An 8-bit or 24-bit bitmap as a matrix of its bytes (24 bits: blue, green,
// red, as OpenCV keeps them).
inline cv::Mat MatOfDib(const DibInfo& dib)
{
    const int type = dib.BitsPerPixel() == 8 ? CV_8UC1 : CV_8UC3;
    cv::Mat mat(dib.Height(), dib.Width(), type);
    const size_t bytes = static_cast<size_t>(dib.Width()) * CV_ELEM_SIZE(type);
    for (int y = 0; y < dib.Height(); ++y)
        std::memcpy(mat.ptr(y), TopRow(dib, y), bytes);
    return mat;
}

// An 8-bit matrix as a bitmap of its own.
inline DibPtr DibOfMat(const cv::Mat& grey)
{
    DibPtr dib = MakeDib(grey.cols, grey.rows, 8);
    for (int y = 0; y < grey.rows; ++y)
        std::memcpy(PixelByte(*dib, 0, y), grey.ptr(y), static_cast<size_t>(grey.cols));
    return dib;
}

inline bool SamePixels(const cv::Mat& mat, const DibInfo& dib)
{
    const size_t bytes = static_cast<size_t>(dib.Width()) * mat.elemSize();
    if (mat.rows != dib.Height() || mat.cols != dib.Width())
        return false;
    for (int y = 0; y < dib.Height(); ++y)
        if (std::memcmp(mat.ptr(y), TopRow(dib, y), bytes) != 0)
            return false;
    return true;
}

} // namespace ostrel_testing
