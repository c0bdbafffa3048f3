/*
 * Writes points, lines and rectangles as content stream operators, and builds rectangles from form
 * coordinates through the page transform. Sides given together pass through Set, which puts them
 * in order.
 */
#include "objects/pdf_paths.h"

#include <utility>

#include <hh/geometry16.h>

#include "objects/pdf_numbers.h"
#include "objects/pdf_page_transform.h"

namespace {

void writeNumber(std::ostream& os, double value)
{
    // The leading space separates each number from whatever was written before it, so callers add
    // none.
    os.put(' ');
    WritePdfReal(os, value);
}

} // namespace

std::ostream& CPPdfPoint::Write(std::ostream& os)
{
    writeNumber(os, x_);
    writeNumber(os, y_);
    return os;
}

std::ostream& CPPdfLine::Write(std::ostream& os)
{
    start_.Write(os) << " m";
    return end_.Write(os) << " l";
}

CPPdfRect::CPPdfRect(double left, double bottom, double right, double top)
{
    Set(left, bottom, right, top);
}

CPPdfRect::CPPdfRect(const CPdfPageTransform* transform, const tagRect32& rect)
{
    // Without a transform the member initialisers stand, leaving every side at 0.
    if (transform)
        setFromForm(*transform, rect.left, rect.top, rect.right, rect.bottom);
}

CPPdfRect::CPPdfRect(const CPdfPageTransform* transform, const tagRect16& rect)
{
    SetFromFormRect(transform, rect);
}

CPPdfRect::CPPdfRect(const CPPdfRect& other)
    : CBasePdfObject(), left_(other.left_), top_(other.top_), right_(other.right_), bottom_(other.bottom_)
{
}

CPPdfRect& CPPdfRect::operator=(const CPPdfRect& other)
{
    left_ = other.left_;
    top_ = other.top_;
    right_ = other.right_;
    bottom_ = other.bottom_;
    return *this;
}

std::ostream& CPPdfRect::Write(std::ostream& os)
{
    writeNumber(os, left_);
    writeNumber(os, bottom_);
    // The operator takes a size, not a second corner: sides 10, 20, 110, 70 give " 10 20 100 50
    // re".
    writeNumber(os, right_ - left_);
    writeNumber(os, top_ - bottom_);
    return os << " re";
}

void CPPdfRect::Set(double left, double bottom, double right, double top)
{
    left_ = left;
    bottom_ = bottom;
    right_ = right;
    top_ = top;
    if (left_ > right_)
        std::swap(left_, right_);
    if (bottom_ > top_)
        std::swap(bottom_, top_);
}

void CPPdfRect::SetFromFormRect(const CPdfPageTransform* transform, const tagRect16& rect)
{
    if (transform)
        setFromForm(*transform, rect.left, rect.top, rect.right, rect.bottom);
}

void CPPdfRect::setFromForm(const CPdfPageTransform& transform, int32_t left, int32_t top, int32_t right,
                            int32_t bottom)
{
    // The form's bottom has the larger y but the smaller PDF value, so it is passed as the lower
    // side; Set reorders the sides if the form rectangle was reversed.
    Set(transform.ToPdfX(left), transform.ToPdfY(bottom), transform.ToPdfX(right), transform.ToPdfY(top));
}
