#pragma once
// The bars of a field: the line extractor's fragments of the page kept when
// they can be bars of a barcode in the field's zone, and the sequence that
// runs the extractor over the field's own page image.

#include <trelbis/recog.h>

#include <common/image_access.h>
#include <hh/geometry16.h>

#include <cstdint>
#include <functional>

struct DibInfo;
class ImxsReader;

// A bar fragment, in page and in ideal (deskewed) coordinates.
struct BarFragment {
    int32_t number;        // the extractor's component number
    int32_t darkPixels;
    tagRect16 box;         // in the page
    tagPoint16 a, b;       // ends of the axis in the page
    tagPoint16 idealA, idealB; // the same turned by minus the field's skew
    double centreX;
    double centreY;
    double slope;
    double thickness;
    tagRect16 idealBox;
    int32_t flags;         // the linear driver's
    int16_t cluster;       // -1 while not clustered
};

// Keeps the extractor's fragments of kind 0 (bars) or 1 (lying lines)
// that can be bars in the field's zone, in a new array from basloMalloc
// that the caller frees with basloFree. True when at least one was kept;
// false with nothing kept, or with the last error BAR_ERR_MEMORY when the
// array could not be had.
bool GetFieldFragments(const tagBarField* field, BarFragment** fragments, int32_t* count, int kind);

// The same over the given fragments of that kind.
struct tagTelvarFragment;
bool FilterFieldFragments(const tagBarField* field, const tagTelvarFragment* source, int32_t available, int kind,
                          BarFragment** fragments, int32_t* count);

// The skew a caller gives when it leaves it to the line extractor.
inline constexpr int32_t kSkewUnknown = BAR_SKEW_UNKNOWN;

// The shortest lines the extractor is asked for: bars of 70 pixels and
// lying lines of 50 at 300 dpi, scaled with the resolution (at300 when the
// resolution is not known).
inline constexpr int kMinBarLength = 70;
inline constexpr int kMinLyingLength = 50;
int MinLineLength(int dpi, int at300);

struct FieldLineLengths {
    int bars;
    int lying;
};

// Gives a field whose skew is kSkewUnknown the skew the extractor measures
// over the bars of its current page (those of at least lengths.bars
// pixels): Measured. Otherwise the skew is 0: NoneMeasured when the page
// has no such bar or fewer than two lines (count0 and count1 are the lines
// it found of each kind), NoMemory when memory for the measuring runs out.
enum class SkewMeasure { Measured, NoneMeasured, NoMemory };
SkewMeasure ResolveUnknownSkew(tagBarField* field, FieldLineLengths lengths, int count0, int count1);

// Runs the extractor over the field's black-and-white page image and keeps
// its bars: GetFieldFragments' result, -1000 when the image cannot be
// turned top-down, -2000 when memory for the upload runs out. A field skew
// of kSkewUnknown is taken from the extractor (ResolveUnknownSkew).
int ExtractFieldFragments(tagBarField* field, BarFragment** fragments, int32_t* count);

// The same run of the extractor, with `read` called while the page's lines
// are there (as BAR_RecogField's caller does); read's result, or the codes
// above.
int WithFieldLines(tagBarField* field, const std::function<int()>& read);

// The page reader bound to one image-access object; binding another
// replaces it.
const tagImageAccess* BindImageReader(ImxsReader* reader);

// Makes a bottom-up bitmap top-down, row by row. True, or false for a
// bitmap it cannot turn (no rows, a core header, no memory).
bool FlipDibRows(DibInfo* dib);

// The stage of the built-in road over GetFieldFragments.
int32_t BarFieldFragmentStage(const tagBarField* field, int kind, BarFragment** fragments);
