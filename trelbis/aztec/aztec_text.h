#pragma once
// The text of an Aztec symbol from its data bits: 5-bit values in the Upper,
// Lower, Mixed and Punct modes, 4-bit ones in Digit mode, latches and
// one-character shifts between them, and runs of bytes after a binary shift.

#include "aztec/aztec_workspace.h"

#include <cstdint>
#include <string>

enum AztecMode { kAztecUpper, kAztecLower, kAztecMixed, kAztecPunct, kAztecDigit };

// Codes of the character table beside the characters 0 .. 255.
inline constexpr int16_t kLatchUpper = 900, kLatchLower = 901, kLatchMixed = 902, kLatchPunct = 903,
                         kLatchDigit = 904, kBinaryShift = 910, kShiftUpper = 911, kShiftPunct = 912,
                         kFlag = 1000, kCrLf = 1001, kDotSpace = 1002, kCommaSpace = 1003, kColonSpace = 1004,
                         kUnused = 10000;
inline constexpr int16_t kAztecEndMark = 20000;

// [value][mode] for the 5-bit values 0 .. 31.
extern const int16_t AztecCharTable[32][5];

// Decodes w->data[0 .. dataEnd - 1] into w->text, the bytes of a binary
// shift as characters among the others, and notes each ECI that FLG(n)
// gives in w->eciMarks. True when the data ran out with every value
// understood; false on FNC1 or the reserved FLG(7), an unused value, a
// latch to the mode in force, a shift to the mode in force, or a text that
// would outgrow its area. The header of a symbol that is one segment of
// several (a latch to Mixed and back to Upper, the ID between blanks, two
// capitals for its place and the count) is no part of the text; false when
// the header is not whole.
bool DecodeText(AztecWorkspace* w);

// The decoded text in the engine's character set: its characters are ISO
// 8859-1 where no ECI names another set (SymbolEngineText). 0,
// BAR_ERR_CHARSET or BAR_ERR_CHARACTER.
int16_t AztecEngineText(const AztecWorkspace* w, std::string& out);

// The next value, width bits (-1: the mode's width) from w->position; the
// end mark when the data part has fewer left.
bool ReadValue(AztecWorkspace* w, int16_t* value, int bits);
