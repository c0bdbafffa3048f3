#pragma once
// The boxes of a hand-printed field's cells, drawn into the page so that
// the page shows where each character goes: one box per cell, inset by half
// the line width so that neighbouring boxes leave a gap of one line width.
// A border colour strokes them, a background colour fills them; with only a
// background they are filled and outlined in it at width 0; with neither,
// nothing visible is drawn.

#include "objects/pdf_stream.h"

class ACombAttributes;

class AHprGroundStrm : public CPdfStream {
public:
    explicit AHprGroundStrm(const ACombAttributes& cells);
};
