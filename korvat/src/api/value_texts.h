#pragma once
// The texts of field values. A text field keeps its value in a run-time slot
// of 32 bits (record offset 336), where no address of this process fits; the
// text itself is a block of the standard-services heap, and the slot holds a
// token that names the block here. A token belongs to exactly one record:
// copies of records never carry one into a form.

#include <cstddef>
#include <cstdint>

#include <korvat/atom_records.h>

namespace korvat {
class FormContainer;
}

namespace korvat::api {

// A new text of `length` characters and its NUL for the caller to fill: its
// token and `text`, or 0 when memory runs out.
uint32_t NewValueText(std::size_t length, char*& text);
// The text a token names; NULL for 0 or a token that names none.
const char* ValueText(uint32_t token);
// Frees the text of a token; 0 is accepted.
void FreeValueText(uint32_t token);

// How many texts are held: what a test counts to see that none is lost.
std::size_t CountValueTexts();

// Frees a text field's value and empties its slot.
void ReleaseValue(tagKorvatText& field);
// The same for every text field of a form, deleted ones included.
void ReleaseValues(FormContainer& form);
// The same for the text fields marked deleted, before they are stripped.
void ReleaseDeletedValues(FormContainer& form);

} // namespace korvat::api
