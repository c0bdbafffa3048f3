#pragma once
// The readers of the linear symbologies. Each turns the measured widths of
// one candidate symbol into text: an int32 and a double array of the same
// widths, bar, space, bar ..., of which a reader uses the first 2n - 1 for
// n bars. 1 when a text was decoded, else 0 with the text emptied; a failure
// leaves the field record as it was. A symbol read whole whose text the
// engine cannot carry is refused: kLinearRefused, the text emptied and the
// last error BAR_ERR_CHARACTER.
//
// Texts go into a buffer of kLinearTextSize bytes (the decode record's
// text); a symbol too long for it is not read.

#include <cstdint>

#include <trelbis/recog.h>

#include "recognition/bar_decode_record.h"

inline constexpr int kLinearTextSize = sizeof(BarDecodeRecord::szResult);
inline constexpr int kLinearRefused = -1;

int ReadCodabar(const int32_t* widths, const double* real, int32_t n, const tagBarField* field, char* text);
int ReadCode39(const int32_t* widths, const double* real, int32_t n, const tagBarField* field, char* text);
int ReadEan(const int32_t* widths, const double* real, int32_t n, const tagBarField* field, char* text);
int ReadI2of5(const int32_t* widths, const double* real, int32_t n, const tagBarField* field, char* text);
int ReadInd2of5(const int32_t* widths, const double* real, int32_t n, const tagBarField* field, char* text);
// Also sets the record's quality from the confidence of its symbols.
int ReadCode128(const int32_t* widths, const double* real, int32_t n, const tagBarField* field,
                BarDecodeRecord* decode);
// The reader kept for a symbology that has no decoding of its own: accepts
// any multiple of 5 bars and leaves the text as it is. Nothing calls it.
int ReadCodeNew(const int32_t* widths, const double* real, int32_t n, char* text);

// ---- Shared by the readers ------------------------------------------------

// Drops the first and last character of a text of at least 3 characters.
void StripStartStop(char* text);

// The bars and the elements of one character of the reader that ran last.
// The elements per character are the period of NarrowWideThreshold: every
// entry whose 1-based index is a multiple of it (the gap between two
// characters) is left out.
void SetLinearCharacterCounts(int32_t bars, int32_t elements);
int32_t LinearBarsPerCharacter();
int32_t LinearElementsPerCharacter();

// The narrow/wide split of widths[0 .. count - 1]: the middle of the longest
// run of empty cells (from the third cell on) in the histogram of the
// widths. false when the widths differ by less than 4 or no empty run
// separates them; also, with the last error BAR_ERR_MEMORY, without memory.
bool NarrowWideThreshold(const int32_t* widths, int32_t count, int32_t* threshold);

// The debug tree modules of the readers, in the order the library hooks them.
void CodabarTreeModule(SkarboTreeNode* root, SkarboServices* services);
void Code39TreeModule(SkarboTreeNode* root, SkarboServices* services);
void Code128TreeModule(SkarboTreeNode* root, SkarboServices* services);
void CodeNewTreeModule(SkarboTreeNode* root, SkarboServices* services);
void EanTreeModule(SkarboTreeNode* root, SkarboServices* services);
void I2of5TreeModule(SkarboTreeNode* root, SkarboServices* services);
void Ind2of5TreeModule(SkarboTreeNode* root, SkarboServices* services);
