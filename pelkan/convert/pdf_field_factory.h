#pragma once
// The field factory: one interactive field for each text-field or mark atom
// of a form, placed at the context's next object numbers.

#include <memory>

#include "objects/pdf_object.h"

class CPdfConvContext;
struct tagKorvatAtom;

// Whether a text-field atom gives a field, which holds its value: all but
// those of subtype 3 without a word list.
bool WritesTextField(const tagKorvatAtom& atom);

// The atom's field, with the context's NextNumber moved past it; null, with
// NextNumber and the page's widget lists as they were, for a deleted atom,
// an atom of another kind, a text field of subtype 3 without a word list,
// and a field that could not be built. A combo box that cannot be built
// (no words) gives way to a text or hand-printed field at its numbers.
std::unique_ptr<INumPdfObject> CreatePdfField(CPdfConvContext* context, const tagKorvatAtom* atom);
