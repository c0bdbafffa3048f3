#pragma once
// Reading the symbols of a page with zxing-cpp into a result list.

#include "grey_page.h"

#include <trelbis/recog.h>

#include <ZXing/BarcodeFormat.h>

namespace quillan {

// The zxing-cpp formats of a symbology code: 1 Codabar, 2 EAN-8 and EAN-13,
// 3 Code 39, 4 Code 128, 5 ITF, 7 PDF417, 8 Aztec, 0 all of them. zxing-cpp
// reads no Industrial 2 of 5, so 6 (and any other code) has none.
ZXing::BarcodeFormats FormatsOf(int32_t code);

// The symbology code of a zxing-cpp format; 0 for one the library lacks.
int32_t CodeOf(ZXing::BarcodeFormat format);

// The symbols read whole whose text the engine cannot carry.
struct Refusal {
    int count = 0;
    int16_t code = 0; // the first one's: BAR_ERR_CHARSET or BAR_ERR_CHARACTER
    int eci = 0;      // its ECI, with BAR_ERR_CHARSET
};

// Fills list with up to 24 symbols of the code's formats found on the page:
// each one's text in Windows-1251 split at '|' (binary data as one piece
// with its byte count), the box around zxing-cpp's position, the code. A
// symbol whose text Windows-1251 cannot carry is left out and counted in
// *refusal. The count of symbols stored.
int ReadSymbols(const GreyPage& page, int32_t code, tagBarResultList* list, Refusal* refusal);

} // namespace quillan
