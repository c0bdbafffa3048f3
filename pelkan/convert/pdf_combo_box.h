#pragma once
// A combo box: a text field whose values come from a word list. Its widget
// carries the list's words as options and the field's value; a read-only
// shadow text widget stands in front of it.

#include "convert/pdf_attribute_variants.h"
#include "objects/pdf_composite.h"

class CPdfConvContext;
struct tagKorvatAtom;
struct tagKorvatText;

class CPdfComboBox : public CPdfCompositObject {
public:
    explicit CPdfComboBox(int number) : CPdfCompositObject(number) {}
    // Throws CPdfException when the field cannot be built.
    void CreateComboBox(CPdfConvContext* context, const tagKorvatAtom* atom);

    // The choices of the field's word list, each word shown and exported
    // as itself, a blank pair first when the list loaded and the field asks
    // for one; none without a list.
    static AOptionList ListOptions(const tagKorvatText& field);
};
