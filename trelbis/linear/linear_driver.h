#pragma once
// The linear recognition driver: groups a field's bar fragments into
// clusters and reads each cluster that has more than 8 bars, from the
// fragments' own widths first and then from raster profiles of the page
// zone. Every text read becomes the next entry of the result list.

#include <trelbis/recog.h>

#include "recognition/recog_stages.h"

// 0 when every cluster was processed, whatever was read; else the negative
// code of the first failure, with what was read before it kept in the list.
// A symbol read whole whose text the engine cannot carry is not stored;
// when nothing else was, the result is BAR_ERR_CHARACTER.
// The field's skew is left as the last cluster set it.
int ClustLnsFrag(tagImageAccess* access, BarFragment* fragments, int32_t count, tagBarField* field,
                 BarPageAndField* pageAndField, tagBarResultList* list);

// The debug services the driver writes its failure lines to, and draws its
// clusters through while its nodes (LinearDriverNode) are on; without them
// the lines go to the engine console. Nothing in the library installs any.
void SetDrawInterface(SkarboServices* services);
