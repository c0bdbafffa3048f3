#pragma once
// Measures a page's texts the way the printing library draws them, on a
// 300-dpi image device: the same fonts made from the page's font list, the
// same text-drawing flags for labels and fields. A text that measures inside
// its box here prints inside it.

#include "formlayout/layout.h"

#include <gdi/cdc.h>

#include <memory>
#include <string_view>

namespace formlayout {

class PrintMeasure {
public:
    PrintMeasure();
    ~PrintMeasure();
    PrintMeasure(const PrintMeasure&) = delete;
    PrintMeasure& operator=(const PrintMeasure&) = delete;

    bool ready() const;

    // The box a label's own text takes, in form pixels, laid from the top of
    // its rectangle whatever its vertical alignment.
    RECT label(const Layout& layout, const Atom& atom);
    // The box a value takes in a free text field, measured as the field
    // fitting measures it.
    RECT field(const Layout& layout, const Atom& atom, std::string_view utf8Value);

private:
    RECT measure(const Layout& layout, const Atom& atom, int defaultPoints, std::string_view utf8Text,
                 UINT format);

    std::unique_ptr<CDC> dc_;
};

// True when `inner` lies inside `outer`, edges included.
inline bool within(const RECT& inner, const PixelRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace formlayout
