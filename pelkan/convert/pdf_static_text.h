#pragma once
// A label drawn as text in the page content, not as a field: "q", the
// background when the layout has one, the foreground colour, then the
// label's text in its font at its place, "Q": one line, or one line after
// another when the label wraps.

#include <korvat/korvat.h>

#include "objects/pdf_stream.h"

class CPdfConvContext;

class CPdfStaticText : public CPdfStream {
public:
    // Writes the body at once; the page conversion appends it to the content.
    CPdfStaticText(CPdfConvContext* context, const tagKorvatAtom* label);
};
