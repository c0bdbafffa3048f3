#pragma once
// The page name field: one invisible, read-only text field per page whose
// value is the form page the PDF page came from.

#include <string>

#include "objects/pdf_composite.h"

class CPdfConvContext;

class CPdfHiddenField : public CPdfCompositObject {
public:
    explicit CPdfHiddenField(int number) : CPdfCompositObject(number) {}

    // One text widget of no area under the page node, listed among the
    // page's annotations and fields, naming the document's ZapfDingbats font
    // in its resources. False, with nothing made, when the page has no
    // ZapfDingbats font or the widget refuses the record.
    bool CreateHiddenField(CPdfConvContext* context, const std::string& name, const std::string& value);
};
