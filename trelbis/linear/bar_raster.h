#pragma once
// Bar and space widths measured in the page image itself, for clusters of
// bar fragments that do not decode: by thresholds on a slanted black-pixel
// profile relative to the bar height, or by the edges of a skew projection
// normalised to the narrow module.
//
// Widths come as two parallel arrays, entry 2k the width of bar k and entry
// 2k + 1 the space after it; the readers use the first 2n - 1 of n bars.

#include <cstdint>

#include <hh/geometry16.h>

#include "recognition/bar_decode_record.h"

struct tagBarField;

// Measures the bars of the box boxTopLeft .. boxBottomRight (ideal
// coordinates, its top and bottom the bars' top and bottom lines) in the
// byte rows of the zone zoneTopLeft .. zoneBottomRight (page coordinates),
// turning the box by the field's skew. Without reuse it builds three
// profiles with slightly different slants, keeps the one with the most
// empty entries, and hands it back through *profile and *length; with
// reuse it takes the profile handed back before and splits bars more
// readily. The width arrays hold `capacity` entries. 1, or 0 when a profile
// cannot be built or is empty, or the widths do not fit.
int BarSegmentationByRaster(tagPoint16 zoneTopLeft, tagPoint16 zoneBottomRight, const uint8_t* const* rows,
                            tagPoint16 boxTopLeft, tagPoint16 boxBottomRight, int32_t* barCount, int32_t* widths,
                            double* doubleWidths, int32_t capacity, uint16_t** profile, int16_t* length, int reuse,
                            const tagBarField* field, BarDecodeRecord* decode);

// Measures the bars of the whole zone from the edges of its projection
// along the field's skew. The widths are in narrow modules, unless one of
// them came out not positive, when they stay in pixels. Always 1.
int NewBarSegmentationByRaster(tagPoint16 zoneTopLeft, tagPoint16 zoneBottomRight, const uint8_t* const* rows,
                               int32_t* barCount, int32_t* widths, double* doubleWidths, int32_t capacity,
                               const tagBarField* field, BarDecodeRecord* decode);

// The pieces, for the tests.

// Empty entries among indices 5 .. count - 6.
int32_t ProfileHoles(const uint16_t* profile, int32_t count);

// Which of three profiles to keep (0, 1 or 2) by their holes: the first
// unless another has more, then the second unless the third has at least
// as many.
int ChooseProfile(int32_t holes0, int32_t holes1, int32_t holes2);

// Cuts a profile into bars and spaces by thresholds relative to the bar
// height. false when two bars have nothing between them, the profile holds
// no black, or the widths do not fit.
bool SegmentBarProfile(const uint16_t* profile, int32_t count, int32_t barHeight, bool reuse, int32_t* barCount,
                       int32_t* widths, double* doubleWidths, int32_t capacity);

// The black bytes of rows 0 .. height - 2 and columns 0 .. width - 2 of the
// zone projected along the skew into `length` entries, rounded and
// rescaled to 0 .. 255.
void SkewProjection(const uint8_t* const* rows, int32_t width, int32_t height, int32_t skew, int32_t* profile,
                    int32_t length);

// Bars and spaces between the rising and falling edges of a profile, in
// pixels; the bar count.
int32_t ProfileEdgesToWidths(const int32_t* profile, int32_t length, int32_t* widths, double* doubleWidths,
                             int32_t capacity);

// The first 2n - 1 widths divided by the mean of the narrow ones, unless one
// of them is not positive.
void NormaliseWidths(int32_t barCount, int32_t* widths, double* doubleWidths);
