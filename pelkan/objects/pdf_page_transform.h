#pragma once
// Form pixels to PDF points for one page. A form is laid out at its own
// resolution with the origin at the top left and y growing downwards; a page
// is measured in points (1/72 inch) from the bottom left.

#include <cstdint>

#include "objects/pdf_paths.h"

struct tagKorvatInfo;
struct tagRect32;

class CPdfPageTransform {
public:
    // The resolutions come from the form's header, the page size from the
    // extent's right and bottom (the page's width and height in pixels). A
    // resolution of 0 counts as 300 dpi, the form model's default, rather
    // than sending every coordinate to infinity.
    CPdfPageTransform(const tagKorvatInfo& info, const tagRect32& extent);

    // In each, the product by 72 is 32-bit integer arithmetic, as stored
    // documents were made with, and only the division is in double.
    double ToPdfX(int32_t x) const;
    double ToPdfY(int32_t y) const;
    double ToPdfWidth(int32_t d) const;
    double ToPdfHeight(int32_t d) const;
    CPPdfPoint ToPdfPoint(int32_t x, int32_t y) const;

private:
    double xOffset_ = 0;
    double yOffset_ = 0;
    double pageWidth_;
    double pageHeight_;
    double xResolution_;
    double yResolution_;
};
