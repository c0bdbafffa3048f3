#pragma once
// The local deviation rule over integral images, the dense-black mask, and
// the one global level fitted to the local result inside that mask.

#include "core/bmp.h"

// Sets the target white, then blackens each pixel at or below the mean of
// its window (rows y - a..y + a, columns x - a..x + a, cut to the image) by
// at least |k| of the window's standard deviations; flat windows stay
// white. Sums are 64-bit, so any image size is exact. False, nothing
// written, for an empty target, views of different sizes or a < 0.
bool GreyLocalDeviationToBw(const Bmp<BitPixel>& target, const Bmp<unsigned char>& source, int a, double k);

// The dense black areas of `source` in four passes, each writing the whole
// mask afresh: erosion by an a x b window (a rows), dilation by 2c, erosion
// by 3c and dilation by 2c, windows cut to the image. An erosion blackens
// where its window holds no white pixel (an empty window holds none), a
// dilation where it holds a black one. False for empty views or views of
// different sizes; else whether the last pass blackened any pixel.
bool BwDenseMask(const Bmp<BitPixel>& mask, const Bmp<BitPixel>& source, int a, int b, int c);

// The grey level t that best agrees with `bw`: the smallest t minimising the
// white pixels with grey <= t plus alpha times the black pixels with grey
// > t, counting only pixels black in `mask` (all pixels without one). -1
// for empty views or views of different sizes.
int GreyFitGlobalLevel(const Bmp<BitPixel>& bw, const Bmp<unsigned char>& grey, double alpha,
                       const Bmp<BitPixel>* mask);

// The local deviation binarization of a grey zone into `result` (of the
// same size): the local rule with k = p1 / 10 and half-size p3; when p2 > 0
// the global level that fits the rule with k = p2 / 10 inside the dense
// black of the first rule's result (retried with k = p1 / 15 when there is
// none), applied with `invert`; with `clean` bright ridges cleared after.
// False for views of different sizes, p3 < 0 or a failed mask allocation.
bool GreyNiGlobBinarize(const Bmp<BitPixel>& result, const Bmp<unsigned char>& grey, int p1, int p2, int p3,
                        bool clean, bool invert);
