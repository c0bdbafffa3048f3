#pragma once
// The PDF417 stage of the built-in recognition road.

#include <recognition/recog_stages.h>

// Locates a PDF417 symbol among the field's fragments and reads it from the
// field's grey page image (BarPdf417Stage).
int Pdf417Stage(tagBarField* field, BarFragment* fragments, int32_t count, BarPdf417Decoded* decoded);
