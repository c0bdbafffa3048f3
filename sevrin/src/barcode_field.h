#pragma once
// The barcode field (text field subtype 5): a PDF417 symbol of every value of
// the form type, painted at the field's top-left corner one device pixel per
// bitmap pixel, neither scaled nor clipped to the field.

#include "painters.h"

#include <pdf417/pdf417.h>

#include <string_view>

namespace sevrin {

inline constexpr int16_t kBarcodeSubtype = 5;

// Makes every lookup the painters of marks and text fields will make, so the
// value map holds all of the form's names before any barcode text is joined
// and a field drawn after the barcode is in it on the first print too. Walks
// the form's one cursor: not to be called inside another walk of the form.
void LookupEveryFieldValue(const PaintContext& c);

// The encoder record for the device: fixed settings, a module of 6/300 inch
// in device pixels, the device's resolutions. false when the path does not
// fit the record.
bool FillBarcodeCoderParm(CDC& dc, std::string_view dataPath, tagPdf417CoderParm* parm);

// Joins the values into the barcode text and paints its symbol. Nothing is
// painted when the data cannot be handed to the encoder or the encoder fails;
// the print goes on either way, with the print state's barcodeMissing set.
void PaintBarcodeField(const PaintContext& c, const tagKorvatText& field);

} // namespace sevrin
