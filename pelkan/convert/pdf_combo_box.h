#pragma once
// A combo box: a text field whose values come from a word list.

#include "objects/pdf_composite.h"

class CPdfConvContext;
struct tagKorvatAtom;

class CPdfComboBox : public CPdfCompositObject {
public:
    explicit CPdfComboBox(int number) : CPdfCompositObject(number) {}
    // Throws CPdfException when the field cannot be built.
    void CreateComboBox(CPdfConvContext* context, const tagKorvatAtom* atom);
};
