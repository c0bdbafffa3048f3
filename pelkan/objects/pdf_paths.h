#pragma once
// The path operators of content streams: a point, a line segment and a
// rectangle, in points. They share the object model's use count through the
// virtual base, so that the drawn shapes built on them carry a single one.

#include <cstdint>

#include "objects/pdf_object.h"

class CPdfPageTransform;
struct tagRect16;
struct tagRect32;

class CBasePdfPath : public virtual CBasePdfObject {};

// " x y", no operator.
class CPPdfPoint : public CBasePdfPath {
public:
    CPPdfPoint(double x, double y) : x_(x), y_(y) {}

    std::ostream& Write(std::ostream& os) override;

    void SetX(double x) { x_ = x; }
    void SetY(double y) { y_ = y; }
    double GetX() const { return x_; }
    double GetY() const { return y_; }

private:
    double x_;
    double y_;
};

// " x1 y1 m x2 y2 l": a move to the start and a line to the end.
class CPPdfLine : public CBasePdfPath {
public:
    CPPdfLine(double x1, double y1, double x2, double y2) : start_(x1, y1), end_(x2, y2) {}

    std::ostream& Write(std::ostream& os) override;

protected:
    CPPdfPoint& Start() { return start_; }
    CPPdfPoint& End() { return end_; }

private:
    CPPdfPoint start_;
    CPPdfPoint end_;
};

// " left bottom width height re". Kept normalised by the constructors and Set:
// left ≤ right and bottom ≤ top (the top has the larger value).
class CPPdfRect : public CBasePdfPath {
public:
    CPPdfRect(double left, double bottom, double right, double top);
    // A form rectangle through the page transform; all sides 0 without one.
    CPPdfRect(const CPdfPageTransform* transform, const tagRect32& rect);
    CPPdfRect(const CPdfPageTransform* transform, const tagRect16& rect);
    // The sides only: the copy starts unused, and an assigned rectangle keeps
    // its own holders' count, which belongs to the object, not to the value.
    CPPdfRect(const CPPdfRect& other);
    CPPdfRect& operator=(const CPPdfRect& other);

    std::ostream& Write(std::ostream& os) override;

    void Set(double left, double bottom, double right, double top);
    // Unchanged without a transform.
    void SetFromFormRect(const CPdfPageTransform* transform, const tagRect16& rect);

    // One side each, not normalised.
    void SetLeft(double left) { left_ = left; }
    void SetTop(double top) { top_ = top; }
    void SetRight(double right) { right_ = right; }
    void SetBottom(double bottom) { bottom_ = bottom; }

    double GetLeft() const { return left_; }
    double GetTop() const { return top_; }
    double GetRight() const { return right_; }
    double GetBottom() const { return bottom_; }
    double GetWidth() const { return right_ - left_; }
    double GetHeight() const { return top_ - bottom_; }

private:
    void setFromForm(const CPdfPageTransform& transform, int32_t left, int32_t top, int32_t right, int32_t bottom);

    double left_ = 0;
    double top_ = 0;
    double right_ = 0;
    double bottom_ = 0;
};
