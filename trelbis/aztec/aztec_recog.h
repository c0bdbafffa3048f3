#pragma once
// Reading full-range Aztec symbols in a field: the recognizer that finds
// and reads one symbol outside the areas found so far, the loop that reads
// them all into the result list, and the stage of the built-in road over
// the boxes of the page's dark components.

#include "aztec/aztec_locate.h"

#include <trelbis/recog.h>

// Adds "Aztec" under root, with "Aztec детали" and "Aztec key finding"
// under it, and keeps the services.
void RegisterAztecNodes(SkarboTreeNode* root, SkarboServices* services);

// Finds the next symbol among the boxes in the field's zone and reads it.
// False after a failure in measuring or reading it (the last error tells
// which step; the area stays in the state, `located` set); true otherwise,
// also when nothing was found.
bool RecogAztec(tagImageAccess* page, const tagRect16* boxes, int32_t count, const tagBarField* field,
                AztecSearchState* state);

// Every symbol the recognizer finds, until it finds none, 16 areas are
// found or the list is full; each one read becomes the list's next entry,
// code 8, with its area, unless its text is refused (PutSymbolText, and
// the character sets of AztecEngineText). 0; or, when every symbol read
// was refused, the first one's reason.
int16_t RecogAztecZone(tagImageAccess* page, const tagBarField* field, const tagRect16* boxes, int32_t count,
                       tagBarResultList* list);

// The stage: the boxes of the page's dark components that meet the field's
// zone, then RecogAztecZone. 1 when there were boxes, 0 when none, or
// BAR_ERR_MEMORY, or the refusal RecogAztecZone gives.
int BarAztecStage(tagImageAccess* page, tagBarField* field, tagBarResultList* list);
