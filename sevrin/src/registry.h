#pragma once
// The 256 form-type slots. A slot holds a form handle of the form model or 0;
// its index is the form type.

#include "form_model.h"
#include "value_store.h"

namespace sevrin {

// The slot's form; 0 for an empty slot or a type outside 0 to 255.
FormHandle SlotForm(int type);
// The lowest empty slot, or -1.
int FirstFreeSlot();
// Puts a form into a slot (0 empties it); types outside 0 to 255 are ignored.
void SetSlotForm(int type, FormHandle form);

} // namespace sevrin
