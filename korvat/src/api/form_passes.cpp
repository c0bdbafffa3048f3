// The whole-form passes: the post-load pass of KorvatOpen and its steps,
// line alignment, rescaling, and the atom handles and link masks the passes build.

#include <korvat/korvat.h>

#include "../form_container.h"
#include "../line_align.h"
#include "form_check.h"
#include "last_error.h"
#include "value_texts.h"

using namespace korvat;
using namespace korvat::api;

// Deleted atoms leave, then every atom gets its handle, the link tables are
// built over the handles and the lines get their contexts. The handle is
// checked once up front, so that a bad one is reported once and not by
// every step.
int KorvatPreprocess(KorvatHandle form)
{
    if (!CheckForm(form))
        return 0;
    KorvatStripDeleted(form);
    if (!Traced(KorvatArrangeAtoms(form)) || !Traced(KorvatBuildLinks(form)))
        return 0;
    KorvatComputeLinesCntx(form);
    return 1;
}

void KorvatStripDeleted(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    if (!form)
        return;
    // The records that hold the tokens are about to be overwritten.
    ReleaseDeletedValues(*form);
    form->StripDeleted();
}

int KorvatArrangeAtoms(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->ArrangeAtoms() : 0;
}

int KorvatBuildLinks(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->BuildLinks() : 0;
}

int KorvatCreateAutoLinks(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->CreateAutoLinks() : 0;
}

void KorvatComputeLinesCntx(KorvatHandle handle)
{
    if (FormContainer* form = CheckForm(handle))
        form->ComputeLinesCntx();
}

void KorvatAlignLines(KorvatHandle handle, int tolerance)
{
    if (FormContainer* form = CheckForm(handle))
        AlignLines(*form, tolerance);
}

int KorvatScale(KorvatHandle handle, int xdpi, int ydpi)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->Scale(xdpi, ydpi) : 0;
}

tagKorvatAtom* KorvatGetAtomByHandle(KorvatHandle handle, int atom)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->GetAtomByHandle(atom) : nullptr;
}

int KorvatGetMaxHAtom(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->GetHandlesCount() : 0;
}

uint32_t KorvatGetLMaskBase(KorvatHandle handle, int atom1, int atom2)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->GetLMaskBase(atom1, atom2) : 0;
}

uint32_t KorvatGetLMaskTrans(KorvatHandle handle, int atom1, int atom2)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->GetLMaskTrans(atom1, atom2) : 0;
}
