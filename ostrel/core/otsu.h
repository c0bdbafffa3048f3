#pragma once
// Otsu's criterion on the grey histogram of a view, for two or three
// classes, and the binarization that blackens the band of grey values
// between two of the levels it finds.
//
// A level t closes the class of grey values up to t. Grey 0 belongs to no
// class, though its pixels count in the overall mean, and levels stop at
// 253; of equal criteria the first in the search order wins (smaller level;
// for three classes smaller upper, then smaller lower level).

#include "core/bmp.h"

// Levels of the view into levels[0] (two classes) or levels[0] < levels[1]
// (three). With `trim` the values 0, 1, 254 and 255 take no part. When no
// split raises the criterion above 0 (nothing counted, one value only) the
// array is left as it was and the call still succeeds. False, nothing
// written, for a class count other than 2 and 3.
bool GreyOtsuLevels(int* levels, const Bmp<unsigned char>& view, int classes, bool trim);

// Sets the target white over its whole stored rows, then blackens the band
// of classes firstClass..lastClass (0-based) of the source's levels: black
// when low <= v < high, low the level below the first class (0 for class 0),
// high the level that closes the last class (255 for the top class), so a
// value equal to a level goes with the class above it. With `invert` the
// pixels outside the band are black. A level the search did not find counts
// as 0. False, nothing written, for bad class numbers or a source narrower
// or lower than the target.
bool GreyOtsuBinarize(const Bmp<BitPixel>& target, const Bmp<unsigned char>& source, int classes,
                      int firstClass, int lastClass, bool invert, bool trim);
