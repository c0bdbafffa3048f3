#pragma once
// Handing a field's results to the caller.

#include <trelbis/recog.h>

// Copies piece 1 (at most 4095 bytes, to its first zero byte) and the
// rectangle (each value cut to 16 bits) of every entry that holds a piece
// into result, so that the last such entry is what the caller keeps; an
// entry whose piece 1 does not point into its own text area holds none.
// With the root node active it also draws each rectangle into the node
// (colour 255, thickness 5), logs "bar#<i>=<text>", and writes the dump
// file beside the page image, waiting for the user before the file is
// written. Nothing of result changes when no entry holds a piece.
void BarReportResults(const tagBarResultList& list, const tagBarField& field, tagBarResult* result,
                      SkarboServices* services, SkarboTreeNode* root);
