#pragma once
// The error lamp of a field: a hidden push button at the top right corner
// of the field, named after it with "__l_". The document's scripts show it,
// with the lamp picture that the first page registers, while the field's
// value is in error.

#include "objects/pdf_composite.h"

class AAnnotAttributes;
class CPdfConvContext;
class CPPdfRect;

// The lamp's box beside a field's rectangle: 8 by 14 points from the
// field's right edge, centred on its top edge; fields lower than 28 points
// get a lamp shrunk in proportion.
CPPdfRect LampRect(const CPPdfRect& field);

class APdfLampButton : public CPdfCompositObject {
public:
    explicit APdfLampButton(int number) : CPdfCompositObject(number) {}

    // One widget at the lamp's number, listed among the page's fields and
    // annotations. Throws CPE_WrongParams, with the widget listed among the
    // fields, when the record names no font.
    void CreateLampButton(CPdfConvContext* context, const AAnnotAttributes& attributes);
};
