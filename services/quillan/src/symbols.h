#pragma once
// The symbols zxing-cpp finds on a page, and a result list made of them.

#include "grey_page.h"
#include "symbol_text.h"

#include <trelbis/recog.h>

#include <ZXing/BarcodeFormat.h>

#include <string>
#include <vector>

namespace quillan {

// The zxing-cpp formats of a symbology code: 1 Codabar, 2 EAN-8 and EAN-13,
// 3 Code 39, 4 Code 128, 5 ITF, 7 PDF417, 8 Aztec, 0 all of them. zxing-cpp
// reads no Industrial 2 of 5, so 6 (and any other code) has none.
ZXing::BarcodeFormats FormatsOf(int32_t code);

// The symbology code of a zxing-cpp format; 0 for one the library lacks.
int32_t CodeOf(ZXing::BarcodeFormat format);

struct Symbol {
    int32_t code = BAR_ANY;
    int32_t rect[4] = {};  // {left, top, right, bottom} around zxing-cpp's position, in page pixels
    std::string identity;  // what the symbol holds, as zxing-cpp gives it, ECIs included
    SymbolText text;       // its text in Windows-1251, or refused
};

// The symbols of the code's formats on the page and on its coarser layers,
// each text of a kind once, where it was first found.
std::vector<Symbol> FindSymbols(const GreyPage& page, int32_t code);

// Whether two symbols of one code hold different texts. One of them may be
// a ghost, read from bars of the other (an EAN-8 inside an EAN-13, a line
// across a damaged symbol), and the page alone cannot tell which is the
// field's: none is taken.
bool DifferentTextsOfOneKind(const std::vector<Symbol>& symbols);

// The symbols read whole whose text the engine cannot carry.
struct Refusal {
    int count = 0;
    int16_t code = 0; // the first one's: BAR_ERR_CHARSET or BAR_ERR_CHARACTER
    int eci = 0;      // its ECI, with BAR_ERR_CHARSET
};

// Fills list with up to 24 of the symbols: each one's text as both roads
// store it (PutSymbolText: split at '|', PDF417's binary data and data with
// a zero byte as one piece with its byte count), its box, its code. A
// symbol whose text Windows-1251 cannot carry, or that holds no text, is
// left out and counted in *refusal. The count of symbols stored.
int StoreSymbols(const std::vector<Symbol>& symbols, tagBarResultList* list, Refusal* refusal);

} // namespace quillan
