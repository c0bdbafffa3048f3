#pragma once
// Text fields and hand-printed fields (a row of character cells).
//
// A text field is three widgets of one name family: "<n>__g_" draws the
// background, "<n>__h_" (only while scripts are on) shows the value
// read-only for the scripts to cover the field with, and "<n>" carries the
// value; then its error lamp and its event scripts. A hand-printed field is
// its read-only shadow "<n>__h_", an annotation only, and "<n>"; its cells
// are drawn into the page.

#include "objects/pdf_composite.h"

class CPdfConvContext;
struct tagKorvatAtom;

class CPdfTextField : public CPdfCompositObject {
public:
    explicit CPdfTextField(int number) : CPdfCompositObject(number) {}
    // Throws CPdfException when a widget cannot be made.
    void CreateTextField(CPdfConvContext* context, const tagKorvatAtom* atom);
};

class CPdfHprField : public CPdfCompositObject {
public:
    explicit CPdfHprField(int number) : CPdfCompositObject(number) {}
    // Throws CPdfException when a widget cannot be made; the cells drawn by
    // then stay on the page.
    void CreateHprField(CPdfConvContext* context, const tagKorvatAtom* atom);
};
