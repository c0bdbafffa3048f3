#pragma once
// The two drawn shapes: a stroked line made from a form's line atom, and a
// stroked rectangle with a width. Each is a path and a line width at once,
// with a single use count; each draws inside a saved graphics state so that
// its width, dashes and colour end with it.

#include "objects/pdf_colors.h"
#include "objects/pdf_line_styles.h"
#include "objects/pdf_paths.h"

class CPdfPageTransform;
struct tagKorvatAtom;

// " q width w [dashes] [colour RG] x1 y1 m x2 y2 l S Q".
class CPdfLine : public CPPdfLine, public virtual CPdfLineWidth {
public:
    // A line atom's rectangle is the band the stroke covers: its thickness
    // becomes the width and the line runs along its middle, horizontal when
    // the band is wider than high, else vertical. A non-black colour and the
    // dash style in bits 24 to 27 of the state follow the atom. Without an
    // atom or a transform the line is a zero-width point at the origin.
    CPdfLine(const tagKorvatAtom* atom, const CPdfPageTransform* transform);
    CPdfLine(const CPdfLine&) = delete;
    CPdfLine& operator=(const CPdfLine&) = delete;
    ~CPdfLine() override;

    std::ostream& Write(std::ostream& os) override;

private:
    void setEnds(double x1, double y1, double x2, double y2);

    CPdfLineDashPattern* dashPattern_ = nullptr;
    CPdfStrokingRGBColor* color_ = nullptr;
};

// " q width w left bottom width height re S Q". GetWidth is ambiguous here:
// CPPdfRect's is the rectangle's, CPdfLineWidth's the stroke's; name one.
class CPdfRect : public CPPdfRect, public CPdfLineWidth {
public:
    CPdfRect(double left, double bottom, double right, double top, double width)
        : CPPdfRect(left, bottom, right, top), CPdfLineWidth(width)
    {
    }
    // The copy starts unused, like every copied path.
    CPdfRect(const CPdfRect& other)
        : CBasePdfObject(), CPPdfRect(other), CPdfLineWidth(other.CPdfLineWidth::GetWidth())
    {
    }

    std::ostream& Write(std::ostream& os) override;
};
