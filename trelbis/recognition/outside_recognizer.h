#pragma once
// The outside recognizer "Quillan.dll": libQuillan.so in the library's
// folder, loaded by BAR_Init when it is there. When it is loaded it reads
// every field.

#include <trelbis/recog.h>

// Loads and starts the recognizer. 1 when it is loaded and started (also
// when it was already), 0 when there is none; BAR_ERR_ENTRY when it lacks
// one of its nine entries and BAR_ERR_START when it fails to start: it is
// unloaded in both cases, so a later BAR_Init tries afresh.
int BarOutsideLoad();

// Ends and unloads the recognizer when it is loaded.
void BarOutsideUnload();

bool BarOutsideLoaded();

// Reads the field's image through the recognizer into list: 0, or the
// recognizer's negative result of opening or reading the image. The image
// is closed whatever the read gave. The read is given the page's time left
// (BarTimeLeftMs); none left once the image is open, it is not made and the
// result is BAR_ERR_TIME_LIMIT.
int32_t BarOutsideRead(const tagBarField& field, tagBarResultList* list);

// Passes the caller's debug tree on to the recognizer. Handed a tree or
// services, it stays mapped after BarOutsideUnload from then on: ended, its
// handle dropped, but its nodes still good where the caller's tree holds
// them.
void BarOutsideRegisterTree(SkarboTreeNode* parent, SkarboServices* services);
