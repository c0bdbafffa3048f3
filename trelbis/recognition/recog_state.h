#pragma once
// What the recognition interface keeps for the recognizers: the page's
// resolution factor, the page and field copies, and the library's root in
// the caller's debug tree.

#include "recognition/recog_stages.h"

// The last page's resolution / 300; the recognizers scale their pixel
// constants, written for 300 dots per inch, by it. 1 before any page.
float BarResolutionFactor();
// Set by a page's side file of parameters.
void BarSetResolutionFactor(float factor);

BarPageAndField& BarPageAndFieldCopy();

// The caller's debug services (nullptr until BAR_RegisterSkarboTree) and the
// library's root node "Детали баркодов" in use, with its child "Histogram".
SkarboServices* BarRecogServices();
SkarboTreeNode* BarRecogRoot();
SkarboTreeNode* BarHistogramNode();
