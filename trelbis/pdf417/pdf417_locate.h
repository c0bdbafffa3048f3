#pragma once
// Finding a PDF417 symbol among the field's bar fragments: the start and
// stop patterns among the fragment clusters, the skew they show, and the
// symbol's area of the page read into a byte map and trimmed to the symbol.

#include "pdf417/pdf417_records.h"

#include <hh/geometry16.h>

#include <cstdint>

struct BarFragment;
struct ClustNode;
struct SkarboServices;
struct SkarboTreeNode;
struct tagBarField;

struct Pdf417Signatures {
    tagRect16 left;      // the start pattern, page coordinates
    tagRect16 right;     // the stop pattern or the compact termination bar
    double leftModule;   // the start pattern's wide bar / 8
    double rightModule;  // the stop pattern's wide bar / 7; 0 when compact
    uint8_t compact;
};

// 1 located; 0 not located or failed; -6 the parameters could not be read;
// else the clustering's failure code.
int LocatePdf417(BarFragment* fragments, int32_t count, tagBarField* field, tagPdf417Area* area);

// The horizontal gap the clustering must bridge inside a symbol row: 0 when
// the narrow fragments span fewer than 6. Sorts the fragments by box left.
bool PDF417_EstThrGapX(BarFragment* fragments, int32_t count, int32_t* gap);

// The most frequent box height over windows of `window` heights.
bool ModeOfHeights(const BarFragment* fragments, int32_t count, int32_t window, int32_t* height);

// Walks the clusters (heads[0 .. clusters - 1], lists of fragment nodes) by
// their left edges for the start and stop patterns. work holds 32 entries.
// The two must face each other as the fragments' ideal boxes show them,
// turned upright by the field's skew; `out` keeps their page rectangles.
bool FindPdf417Signatures(int32_t clusters, ClustNode* const* heads, BarFragment** work, Pdf417Signatures* out);

// Takes the skew from the signatures' top and bottom edges when they agree,
// turning the fragments' ideal coordinates to it.
bool UpdateSkewFromSignatures(const Pdf417Signatures* signatures, BarFragment* fragments, int32_t count,
                              tagBarField* field);

// The skew the search area is read with: the field's own, turned back, when
// it moves the area's far end by a pixel or more; else 0.
int32_t Pdf417ReadingSkew(int32_t width, int32_t fieldSkew);

// Column sums (mode 1) or row sums (mode 0) of the byte map; false when
// capacity is short.
bool ProjectByteMap(uint8_t* const* rows, int32_t width, int32_t height, int mode, int32_t* sums, int32_t capacity);

// How far the symbol lies inside the search area on each side; true when
// both side gaps were found.
bool FindPdf417ExactArea(const int32_t* columnSums, const int32_t* rowSums, int32_t width, int32_t height,
                         tagRect16* trims);

// Adds the node "PDF417" under root and keeps the services.
void RegisterPdf417Node(SkarboTreeNode* root, SkarboServices* services);

// Forgets the loaded look-up table, so the next call looks for it again.
void ResetPdf417Locator();
