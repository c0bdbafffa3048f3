#include "convert/pdf_combo_box.h"

#include "objects/pdf_exception.h"

// Word lists are not read yet: every combo box fails, and the field factory
// builds a plain text field in its place.
void CPdfComboBox::CreateComboBox(CPdfConvContext* /*context*/, const tagKorvatAtom* /*atom*/)
{
    throw CPdfException("CPdfComboBox::CreateComboBox() Empty list.");
}
