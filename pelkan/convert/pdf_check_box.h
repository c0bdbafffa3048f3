#pragma once
// Check boxes and push buttons: the fields of mark atoms.
//
// A check box is its box "<n>", on when the mark's value is a Cyrillic
// letter; while scripts are on a read-only shadow "<n>__h_" (an annotation
// only) goes before it and clicking the box runs the form's change handler.
// A push button is one widget and its event scripts.

#include "objects/pdf_composite.h"

class CPdfConvContext;
struct tagKorvatAtom;

class CPdfChkBox : public CPdfCompositObject {
public:
    explicit CPdfChkBox(int number) : CPdfCompositObject(number) {}
    // Throws CPdfException when the box cannot be made.
    void CreateChkBox(CPdfConvContext* context, const tagKorvatAtom* atom);
};

class CPdfButton : public CPdfCompositObject {
public:
    explicit CPdfButton(int number) : CPdfCompositObject(number) {}
    // Throws CPdfException when the button names no font.
    void CreateButton(CPdfConvContext* context, const tagKorvatAtom* atom);
};
