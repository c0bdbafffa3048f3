#pragma once
// The line style operators of content streams: width, dash pattern, cap and
// join. They share the object model's use count through the virtual base, so
// a drawn line that is also a line width carries a single count.

#include <cstdint>
#include <vector>

#include "objects/pdf_object.h"

class CSPdfLineStyle : public virtual CBasePdfObject {};

// " w" with a blank before the width.
class CPdfLineWidth : public CSPdfLineStyle {
public:
    explicit CPdfLineWidth(double width) : width_(width) {}

    std::ostream& Write(std::ostream& os) override;

    void SetWidth(double width) { width_ = width; }
    double GetWidth() const { return width_; }

private:
    double width_;
};

// Box border styles as they are kept in bits 24 to 27 of an atom's state.
inline constexpr uint32_t kPdfDashDotted = 0x01000000;
inline constexpr uint32_t kPdfDashDashed = 0x02000000;
inline constexpr uint32_t kPdfDashDashDot = 0x03000000;

// " [ a b ... ] phase d"; nothing at all when there are no dash lengths, so a
// solid border writes no dash operator.
class CPdfLineDashPattern : public CSPdfLineStyle {
public:
    // The pattern of a box border of width w: dotted [w], dashed [3w 3w],
    // dash-dot [3w 2w w 2w], phase 0. Any other code, and a negative width,
    // give no dashes. The code is the whole style field, bits 24 to 27.
    CPdfLineDashPattern(uint32_t styleCode, double w);
    CPdfLineDashPattern(double phase, std::vector<double> dashLengths);

    std::ostream& Write(std::ostream& os) override;

private:
    double phase_ = 0;
    std::vector<double> dashLengths_;
};

// "n J": no blank before the number.
class CPdfLineCap : public CSPdfLineStyle {
public:
    explicit CPdfLineCap(int32_t style) : style_(style) {}
    std::ostream& Write(std::ostream& os) override;

private:
    int32_t style_;
};

// "n j": no blank before the number.
class CPdfLineJoin : public CSPdfLineStyle {
public:
    explicit CPdfLineJoin(int32_t style) : style_(style) {}
    std::ostream& Write(std::ostream& os) override;

private:
    int32_t style_;
};
