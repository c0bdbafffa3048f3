#pragma once
// The exported functions of the bitmap library.
//
// Conventions shared by every export:
// - A bitmap created by the library belongs to the caller, who frees it with
//   DibFree.
// - Every DibInfo passed in, outputs included, must be the first byte of a
//   live global memory block that holds a whole bitmap: header of 40 bytes,
//   one plane, 1, 8, 24 or 32 bits, no compression, width of at least 1, a
//   height that is neither 0 nor INT32_MIN, at most 256 colours, and room in
//   the block for header, palette and rows. Anything else is refused with the
//   export's failure value (null, false or a negative code) and left alone.
// - A zone is inclusive; a null zone is the whole bitmap.

#include <hh/geometry16.h>

#include "ostrel/dib_info.h"
#include "ostrel_export.h"

// A node of the debug snapshot tree (skarbo/skarbo.h).
struct SkarboTreeNode;

// A new zero-filled bitmap: width x |height| pixels of 1, 8, 24 or 32 bits, a
// negative height storing the top row first. 1 bit: palette black, white; 8
// bits: the grey ramp. Null for another depth, a width below 1, a height of 0
// or INT32_MIN, pixel bits beyond INT32_MAX bytes, or lack of memory.
OSTREL_EXPORT DibInfo* DibCreate(int width, int height, int xPelsPerMeter, int yPelsPerMeter, int bitsPerPixel);

// A new zero-filled bitmap with the size, row order and resolution of `like`,
// in `bitsPerPixel` bits (0: the depth of `like`). Null for a null or refused
// `like` and as above.
OSTREL_EXPORT DibInfo* DibCreate(DibInfo* like, int bitsPerPixel);

// Frees a bitmap and sets the pointer to null. True for null. False, with the
// pointer kept and nothing touched, for anything but a whole bitmap at the
// start of a live block.
OSTREL_EXPORT bool DibFree(DibInfo*& dib);

// Copies the zone of `in` (clipped to it, corners not reordered) into the
// top-left corner of `out`. A null `out` receives a new bitmap of the zone's
// size with the depth and resolution of `in`; an existing one must be at
// least as large as the zone and of the same depth, and keeps its pixels
// outside the zone. False, with `out` as it was, for an empty zone, a refused
// bitmap, an output too small or of another depth, or lack of memory.
OSTREL_EXPORT bool DibCopyZone(DibInfo*& out, DibInfo* in, tagRect32* zone);

// Hangs the library's two debug nodes under `parent`: the library node and,
// under it, the skew-detection node skarboCompSkew. Each call adds two new
// nodes. The nodes are the installed debug handler's: once another handler
// (or none) is installed, the library holds neither, and a later
// DibRegSkarbo hangs new ones.
OSTREL_EXPORT void DibRegSkarbo(SkarboTreeNode* parent);

// The skew-detection node; null until DibRegSkarbo and after the debug
// handler changes.
OSTREL_EXPORT extern SkarboTreeNode* skarboCompSkew;

// Text pictures of the pixels x0 <= x < x1, y0 <= y < y1 (clipped; y from the
// top of the picture) of a 1-bit bitmap ("%2d" a cell: 1 white, 0 black) or an
// 8-bit one ("%4d" a level), a "\n" after each row, into `buffer` of `size`
// bytes. False for a null buffer, a refused bitmap or another depth, and
// when the text does not fit: the buffer then holds the cells that fitted,
// terminated.
OSTREL_EXPORT bool DibSprintBW(char* buffer, int size, void* dib, int x0, int y0, int x1, int y1);
OSTREL_EXPORT bool DibSprintGrey(char* buffer, int size, void* dib, int x0, int y0, int x1, int y1);

// ---- binarization ------------------------------------------------------------
//
// Each call turns a grey bitmap (some also a colour one, projected onto its
// principal colour axis first) or a zone of it into a new 1-bit bitmap of
// the zone's size with the source's resolution: bottom-up, a set bit white.
// The zone is taken as it stands: one that is reversed or reaches outside
// the image is refused (DibBinarizeCommon clamps it first). Failure is null
// (false; a negative code for DibBinarizeEx) and leaves nothing behind.

// Black below `level` (only its low byte counts), or at and above it with
// `invert`. 8-bit sources only.
OSTREL_EXPORT DibInfo* DibBinarizeSimple(DibInfo* source, int level, bool invert, tagRect32* zone);

// Otsu's levels of 2 or 3 classes into levels[0..classes - 2], ascending;
// a level closes the class of the values up to it. Grey 0 joins no class
// though it counts in the overall mean, and no level passes 253, so on
// pages with pure black the level is not the usual Otsu threshold. When no
// split exists the array is left as it was and the call still succeeds.
// False for another class count. 8 and 24 bits; an 8-bit source takes the
// zone ordered and clamped.
OSTREL_EXPORT bool DibGetOtsuLevels(int* levels, DibInfo* source, int classes, tagRect32* zone);

// Black in the band of Otsu classes firstClass..lastClass (0-based), a value
// equal to a level going with the class above it; outside it with
// `invert`. The R form leaves the values 0, 1, 254 and 255 out of the level
// search. 8 and 24 bits.
OSTREL_EXPORT DibInfo* DibBinarizeOtsu(DibInfo* source, int classes, int firstClass, int lastClass, bool invert,
                                       tagRect32* zone);
OSTREL_EXPORT DibInfo* DibBinarizeOtsuR(DibInfo* source, int classes, int firstClass, int lastClass, bool invert,
                                        tagRect32* zone);

// Tiled local statistics over tiles of 4 x 4 pixels: `minDeviation` the
// least deviation of a window that may hold ink, `factor` how far from its
// mean a pixel must lie to be ink (both x 100), `radius` the window's
// radius in tiles (null when negative). Grey or colour (perChannel then weighs each
// channel by its own variance). Zones narrower or lower than a tile stay
// white.
OSTREL_EXPORT DibInfo* DibBinarizeNiblack(DibInfo* source, int minDeviation, int factor, int radius, bool perChannel,
                                          bool wideWindow, bool localPolarity, tagRect32* zone);

// One level from the histogram and the widths of dark runs: `percent` the
// percentage of pixels above the searched levels, minStroke..maxStroke the
// expected stroke widths. Null when the page holds no such level. `clean`
// clears thin bright ridges afterwards. 8 and 24 bits.
OSTREL_EXPORT DibInfo* DibBinarizeStat(DibInfo* source, int percent, int minStroke, int maxStroke, bool clean,
                                       bool invert, tagRect32* zone);

// The local deviation rule with k = tenfoldK / 10 over windows of
// 2 halfWindow + 1 pixels (null for a negative halfWindow), and with
// tenfoldGlobalK > 0 one global level fitted to the rule with
// k = tenfoldGlobalK / 10 where the ink is dense. 8 and 24 bits.
OSTREL_EXPORT DibInfo* DibBinarizeNiGlob(DibInfo* source, int tenfoldK, int tenfoldGlobalK, int halfWindow, bool clean,
                                         bool invert, tagRect32* zone);

// The methods of DibBinarizeCommon and DibBinarizeEx. Each takes the three
// numbers and the flag of those calls as the export it names takes its own,
// in the same order.
enum DibBinarizeMethod : int {
    DibBinarizeMethodSimple = 0,                // level; invert
    DibBinarizeMethodOtsu = 1,                  // classes, firstClass, lastClass; invert
    DibBinarizeMethodNiblack = 2,               // minDeviation, factor, radius; localPolarity
    DibBinarizeMethodNiblackWide = 3,           // the same with a wide window
    DibBinarizeMethodNiblackPerChannel = 4,     // the same per channel
    DibBinarizeMethodNiblackPerChannelWide = 5, // per channel, with a wide window
    DibBinarizeMethodOtsuR = 6,                 // as Otsu
    DibBinarizeMethodStat = 7,                  // percent, minStroke, maxStroke; invert
    DibBinarizeMethodStatClean = 8,             // the same, cleaned
    DibBinarizeMethodNiGlob = 9,                // tenfoldK, tenfoldGlobalK, halfWindow; invert
    DibBinarizeMethodNiGlobClean = 10,          // the same, cleaned
    // Niblack (as method 2) after dust removal: a dark speck smaller than
    // three pixels along both axes goes, a thin stroke along either stays.
    DibBinarizeMethodDustFreeNiblack = 11,
    // The window contrast map at level 128: minimum deviation and gain
    // (both x 100), the window's width and height; invert.
    DibBinarizeMethodWindowContrast = 12,
    // DibBinarizeEx only, on the frame's grey view of the zone:
    DibBinarizeMethodFrameSimple = 257,         // as Simple
    DibBinarizeMethodFrameOtsu = 258,           // as Otsu
    DibBinarizeMethodFrameWindowContrast = 259, // as WindowContrast
};

// By method (a DibBinarizeMethod), the zone first clamped to the image (null
// when empty); `first`, `second`, `third` and `flag` are the method's
// parameters, as DibBinarizeMethod lists them. Dust removal and the window
// contrast map take 8-bit sources only; null for others and for a number
// that is no method.
OSTREL_EXPORT DibInfo* DibBinarizeCommon(DibInfo* source, int method, int first, int second, int third, bool flag,
                                         tagRect32* zone);

// Below 256: `result` freed and replaced by DibBinarizeCommon's; 0, or -2
// with `result` null. From 256 the source's zone is read as grey (colour at
// equal weights 85/256) into `result`, created with the zone's size when
// null, else a 1-bit bitmap at least that large, and binarized by the
// method (257 to 259), any other giving an all-black result. `count` named
// parameters come in `names` and `values`. 0 on success; -1 a bad argument,
// -2 a failed worker or lack of memory; a result the call created is then
// freed and `result` null, one passed in left as it was.
OSTREL_EXPORT int DibBinarizeEx(DibInfo*& result, const DibInfo* source, int method, int first, int second, int third,
                                bool flag, int count, const char* const* names, const char* const* values,
                                const tagRect32* zone);
// ---- Grey analysis and segmentation ------------------------------------------
//
// A zone given with these calls is ordered and clamped to the bitmap (a zone
// wholly outside lands on the nearest edge); an output they create has the
// zone's size, the input's resolution and rows stored bottom-up unless said
// otherwise. Label and flow maps are 32-bit bitmaps: a flow code holds the
// signed column step in its low 16 bits and the signed row step in its high
// 16 bits (0: a sink), a label map region numbers from 1 (0: none).

// Smooths an 8-bit bitmap while keeping edges: flat 4 x 4 blocks get the
// 5 x 5 mean, the others by `mode` (0 kept, 1 the 3 x 3 median, else 0); the
// two outer pixels of the processed area and the columns and rows past its
// last whole block stay 0. The new bitmap, of the input's size, goes into
// *out, which is overwritten without being freed. `unused` has no effect.
// False for a null argument, an input that is not 8-bit, or lack of memory.
OSTREL_EXPORT bool DibSmooth(DibInfo* in, DibInfo** out, int unused, int mode);

// Reduces the zone by kx x ky (at least 1): width / kx x height / ky, the
// row order kept, resolution (k / 2 + input's) / k. 1-bit input: mode 0
// gives 8-bit white fractions, modes 1 to 3 1-bit cells (all, any, most
// white); 8 and 24 bits: mode 0 mean, 1 minimum, 2 maximum, 3 the nearer
// extreme. An `out` passed in must be of the output's depth and large
// enough. False otherwise, and for other depths or factors.
OSTREL_EXPORT bool DibDownscale(DibInfo*& out, DibInfo* in, int kx, int ky, int mode, tagRect32* zone);

// The texture map at distance r of an 8-bit bitmap, computed on the whole
// bitmap and cut to the zone (corners as DibCopyZone takes them) into `out`
// (created when null, else at least the zone's size and 8-bit). `p2` and
// `p3` have no effect. False for another depth, r < 1, a side below 2r + 1
// or lack of memory; `out` is then as it was.
OSTREL_EXPORT bool DibGetTexture(DibInfo*& out, DibInfo* in, int r, int p2, int p3, tagRect32* zone);

// The 8-bit gradient magnitude map of an 8- or 24-bit zone: w x h, or with
// `doubled` (2w + 1) x (2h + 1) over pixels, cracks and corners at twice the
// resolution. An 8-bit `out` passed in must have exactly that size, else it
// is freed and set to null.
OSTREL_EXPORT bool DibGradientMap(DibInfo*& out, DibInfo* in, bool doubled, tagRect32* zone);

// Walks from `start` to the strictly steepest lower (with `ascend` higher)
// of the eight neighbours until none is, or the outer ring is reached, and
// writes the end into `end`. False for a bitmap that is not 8-bit.
OSTREL_EXPORT bool DibGradientMorpho(void* dib, tagPoint32& start, bool ascend, tagPoint32& end);

// The flow map of an 8-bit zone into a 32-bit `out` of the zone's size
// (created when null): each pixel's code leads to the neighbour of the
// largest weighted drop above x (in levels per pixel). The number of sinks;
// 0 for a refused argument or x < 0.
OSTREL_EXPORT int DibCalcFlowMap(DibInfo*& out, DibInfo* in, double x, tagRect32* zone);

// Labels the sink regions of the flow map's zone (eight neighbours when
// `eight`) into `out`, the zone's size, created when null; labels already in
// a passed `out` are kept after the zone's rectangle is cleared. The number
// of regions; 0 for a flow map that is not 32-bit, and an `out` of another
// depth is freed and set to null.
OSTREL_EXPORT int DibPreSegment(DibInfo*& out, DibInfo* flow, bool eight, tagRect32* zone);

// Gives every unlabelled pixel of `out` the label of the region its flow
// path drains into; a path ending on itself founds a region numbered from
// level + 1. The last label used; 0 as DibPreSegment, and for maps of 32768
// pixels or more along a side.
OSTREL_EXPORT int DibWaterSegment(DibInfo*& out, DibInfo* flow, int level, tagRect32* zone);

// Relabels every labelled pixel of `out`'s zone with the label of `coarse`
// (half the zone's size) where `flow` (the same) leads from its half
// position. 1 when done; 0 for missing or non-32-bit maps or sizes that do
// not halve.
OSTREL_EXPORT int DibRePresegment(DibInfo*& out, DibInfo* coarse, DibInfo* flow, tagRect32* zone);

// Flow map, sink regions and watershed of an 8-bit zone into `out`: the
// number of regions, each pixel labelled with the basin it drains into.
OSTREL_EXPORT int DibSegmentLev1(DibInfo*& out, DibInfo* in, double x, bool eight, tagRect32* zone);

// DibSegmentLev1 with the sink regions of `levels` successive 2 x 2
// reductions carried down, so that basins that drain together at coarser
// scales merge. The number of sink regions first found at full resolution;
// 0, `out` untouched, for levels < 1.
OSTREL_EXPORT int DibSegmentLev1Hier(DibInfo*& out, DibInfo* in, int levels, double x, bool eight,
                                     tagRect32* zone);

// ---- Zone comparison -----------------------------------------------------------
//
// A test zone is compared with a reference zone (zones ordered and clamped to
// their bitmaps, null: the whole bitmap) of the same depth, 8 or 24 bits;
// the reference zone fixes the size compared. Per value, t + c - e with the
// setup's offset c, clipped to 255 (absolute or one-sided; see
// dib_compare.h). A missing bitmap, depths that differ or another depth, and
// a method other than 0 or 1, are logged through the debug tree and give -1.
#include "ostrel/dib_compare.h"

// The difference image into the top-left corner of `out` (created with the
// reference zone's size, depth and resolution when null; else of the same
// depth). 1 when written; 0 when the test zone or `out` is smaller than the
// reference zone; -1 and -2 as above. A bitmap the call created is freed
// on any failure and `out` is then null.
OSTREL_EXPORT int DibDiffer(DibInfo*& out, DibInfo* test, DibInfo* reference, tagRect32* testZone,
                            tagRect32* referenceZone, const SDibDifferSetup& setup);

// The sum of the clipped differences, stopped after the first row that takes
// it above a limit that is not negative. -1 for a test zone smaller than the
// reference zone and after a logged error.
OSTREL_EXPORT int64_t DibDiffer(DibInfo* test, DibInfo* reference, tagRect32* testZone, tagRect32* referenceZone,
                                const SDibDifferSetup& setup);

// The placements of the reference zone inside the test zone whose sums are
// local minima within the setup's radius, best first, into
// results[0..count - 1]. The number stored; -1 for a null array, a count
// below 1, a test zone smaller than the reference zone, a negative radius,
// another method and the logged errors.
OSTREL_EXPORT int DibMatchZone(SDibMatch* results, int count, DibInfo* test, DibInfo* reference,
                               tagRect32* testZone, tagRect32* referenceZone, const SDibMatchSetup& setup);

// ---- Colour, statistics ----------------------------------------------------------
//
// Colour lists hold three bytes a colour in pixel order (blue, green, red);
// a null list or a count below 1 gives no colour. The colour-to-grey calls
// return a new 8-bit bitmap of the zone's size with the input's resolution,
// or null for an input that is not 24-bit, an empty zone or a failed worker.
// DibRGB2Grey clamps its zone to the image; the N, X and Supress forms take
// it as it stands and give null when it is reversed or reaches outside.

// The projection onto `axis` (the first colour of the list; null: the
// principal colour axis of the zone), scaled to 0..254.
OSTREL_EXPORT DibInfo* DibRGB2Grey(DibInfo* in, const unsigned char (*axis)[3], tagRect32* zone);
// The same with the axis bytes less 128, so that it may point anywhere.
OSTREL_EXPORT DibInfo* DibRGB2GreyN(DibInfo* in, const unsigned char (*axis)[3], tagRect32* zone);
// DibRGB2Grey with k / 16 of each pixel's distance from the grey diagonal added.
OSTREL_EXPORT DibInfo* DibRGB2GreyX(DibInfo* in, const unsigned char (*axis)[3], int k, tagRect32* zone);
// The colour's ink turned white, neutral ink kept.
OSTREL_EXPORT DibInfo* DibSupressColor(DibInfo* in, const unsigned char (*colour)[3], tagRect32* zone);
// The colours of the first list turned white, those of the second kept.
OSTREL_EXPORT DibInfo* DibSupressColors(DibInfo* in, int count1, const unsigned char (*colours1)[3], int count2,
                                        const unsigned char (*colours2)[3], tagRect32* zone);

// By method, the zone clamped to the image; null for any other method and a
// null input:
//   0 DibRGB2Grey (axis: colours1 when count1 >= 1); 1 DibSupressColors;
//   2, 3 those two with a dot screen of period about 30 removed;
//   4 to 6 the whole input's levels stretched first (4 on tiles of 128; 5,
//   6 from colours2[0] as percentages at the two ends, smoothed down the
//   columns over colours2[0][2] rows), then as 0; 7 DibRGB2GreyX with k =
//   colours2[0][0]; 8 the largest byte plus the chroma; 9 green over blue;
//   64 the weights colours1[0] and offset colours1[1][0] in 1/256;
//   65, 66 opening or closing, dilation or erosion (1, 8, 24 bits) by half
//   sizes colours1[0] = {d, dx, dy} as signed bytes (d != 0: both d;
//   negative: closing or erosion); a 1-bit zone is narrowed to whole bytes;
//   67 of a 1-bit zone: the borders (255 on 0) between the regions nearest
//   to each seed, the seeds being black (colours1[0][0] != 0) or white;
//   68 resampling to colours1[1][0..1] x 5 dpi (or by 255 / colours1[0][0..1])
//   with mode colours1[0][2], a colour input first turned grey by method
//   colours1[1][2] with the lists after the first two colours; enlarging is
//   refused.
OSTREL_EXPORT DibInfo* DibSupressColorsCommon(DibInfo* in, int method, int count1,
                                              const unsigned char (*colours1)[3], int count2,
                                              const unsigned char (*colours2)[3], tagRect32* zone);

// Scales away in place the ink of the zone's colours inside the cone from
// colour1 (radius a) to colour2 (radius b), the quads read as red, green,
// blue from their first byte. 24 bits only.
OSTREL_EXPORT bool DibSuppress(DibInfo* dib, tagRect32* zone, tagRGBQUAD* colour1, tagRGBQUAD* colour2, int a, int b);

// Maps the levels of `dib`'s zone in place so that their summed channel
// histogram matches the reference zone's. 24 bits, both alike.
OSTREL_EXPORT bool DibMatchColor(DibInfo* dib, DibInfo* reference, tagRect32* zone, tagRect32* referenceZone);

// Hue separation of a 24-bit bitmap: a new 8-bit bitmap for each output
// pointer given; the second gets 255 less each pixel's ink share of the
// first dominant hue, the first stays zero. False, nothing stored, on failure.
OSTREL_EXPORT bool DibSeparate(void* dib, tagRGBQUAD* colour, void** out1, void** out2);

// The unbiased variance (grey: values[0]; colour: one per channel) of the
// zone, and the covariance of two zones of one size and depth. values[0..2]
// are set to 0 first.
OSTREL_EXPORT bool DibComputeVariance(DibInfo* dib, tagRect32* zone, double* values);
OSTREL_EXPORT bool DibComputeCovariance(DibInfo* dib1, tagRect32* zone1, DibInfo* dib2, tagRect32* zone2,
                                        double* values);

// ---- Extended pixel calls --------------------------------------------------------
//
// One entry each for colour (DibTransformColorsEx), colour to grey
// (DibSuppressColorsEx), grey (DibFilterGreyEx) and 1-bit (DibMorphEx)
// operations on the zone of `in` (cut to it; null: all of it) into `out`
// (created with the zone's size when null; else at least that large and of
// the output's depth). Methods: 256 a copy of the zone (colour and grey);
// 257 out = out (oper) in by pixel operation oper 0..5 (see pixel_op.h);
// 258..261 erosion, dilation, opening, closing by a window of dx x dy
// pixels (oper 0; each 0 or odd, a window of 0 or 1 changing nothing);
// any other method does nothing. Codes: 0, or -1 a bad argument, -2 a
// failed worker or lack of memory, -4 an even window. On a failure a bitmap
// the call created is freed and `out` is null; one passed in is kept.

// Parameters by name (any case): "oper", "dx", "dy". The colour lists are
// not used. Colour inputs only.
OSTREL_EXPORT int DibTransformColorsEx(DibInfo*& out, const DibInfo* in, int method, int count1,
                                       const unsigned char (*colours1)[3], int count2,
                                       const unsigned char (*colours2)[3], int count, const char* const* names,
                                       const char* const* values, const tagRect32* zone);

// Below 256 `out` is freed and replaced by DibSupressColorsCommon's result
// (-2 for none); 257 the weighted grey: weights colours1[0], offset
// colours1[1][0] (count1 >= 2). Other methods do nothing. Colour inputs only.
OSTREL_EXPORT int DibSuppressColorsEx(DibInfo*& out, const DibInfo* in, int method, int count1,
                                      const unsigned char (*colours1)[3], int count2,
                                      const unsigned char (*colours2)[3], int count, const char* const* names,
                                      const char* const* values, const tagRect32* zone);

// p1 oper, p2 dx, p3 dy; a colour input is first made grey at equal weights.
// 262 resamples the whole image to p1 x p2 dots per inch (or, for an axis
// without one, by p3 percent), `out` freed and replaced; enlarging is
// refused. 8- and 24-bit inputs; below 256 nothing is done.
OSTREL_EXPORT int DibFilterGreyEx(DibInfo*& out, const DibInfo* in, int method, int p1, int p2, int p3, int p4,
                                  const char* const* names, const char* const* values, const tagRect32* zone);

// p1 oper, p2 dx, p3 dy on 1-bit zones whose width is a multiple of 8.
// Below 256 `out` is freed and replaced by DibMorphCommon's result (-2 for
// none).
OSTREL_EXPORT int DibMorphEx(DibInfo*& out, const DibInfo* in, int method, int p1, int p2, int p3, int p4,
                             const char* const* names, const char* const* values, const tagRect32* zone);
// ---- Black-and-white morphology and skeletons ----------------------------------
//
// 1-bit inputs: a set bit is white, black the foreground. The distance
// grid of a w x h zone is an 8-bit bitmap of (2w + 1) x (2h + 1) cells at
// twice the resolution: cell (2x + 1, 2y + 1) is pixel (x, y), the cells
// between are the cracks and corners between pixels. Black cells hold
// 127 - (steps to white) + 1 down to 0, white cells 128 + (steps to black)
// - 1 up to 255.

// A recipe on a copy of the zone (clamped, corners not reordered): 0 removes
// black components of at most p1 pixels, or with a preservation radius
// p2 > 0 those of at most p1 rows without a taller one within p2 pixels;
// 1 does the same, then p3 passes of the cross-shaped AND (black grows by a
// pixel each); 2 removes components of at most 10 rows not near taller ones
// and then whitens the p2 x p2 cells whose p1 x p1 window holds thin,
// fragmented black (p3 / 100 the ratio of edges to pixels); 3 whitens the
// black that white dilated by p1 across and, apart, by p2 down both reach,
// less an erosion by p3 (zones whose width is a multiple of 8 only); -1
// gives the zone stored in the opposite row order.
// Null for another method, an empty zone, or an input that is not 1-bit.
OSTREL_EXPORT DibInfo* DibMorphCommon(DibInfo* in, int method, int p1, int p2, int p3, tagRect32* zone);

// The distance grid of the zone of a 1-bit bitmap; null for another depth
// or a zone whose first byte's bit offset plus width is below 8. The int is
// not used.
OSTREL_EXPORT DibInfo* DibDistanceTransform(DibInfo* in, tagRect32* zone, int unused);

// Ridge marks of an 8-bit grid (0 a valley across one axis, 128 half one,
// 255 none), of its size; null for another depth. The int is not used.
OSTREL_EXPORT void* DibSkeletWeak(void* grid, int unused);

// The 1-bit distance skeleton of an 8-bit grid, of its size: black where a
// black cell lies below both neighbours on an axis. The int is not used.
OSTREL_EXPORT void* DibSkelet(void* grid, int unused);

// The pixel cells of an 8-bit grid: half its width and height, half its
// resolution. Null for another depth.
OSTREL_EXPORT DibInfo* DibSqueeze(DibInfo* grid);

// Removes isolated specks and one-pixel notches of `in` into `out`, both
// 1-bit of one size; `out` may be `in`.
OSTREL_EXPORT bool DibCleanPimples(DibInfo* out, DibInfo* in);

// Erodes (d < 0) or dilates (d > 0) the black of the zone of a 1-bit bitmap
// by distance: a pixel is black where its distance level lies below d + 127
// for d <= 0, 4 d + 127 for d > 0 (so d runs from -127 to 32). A null `out`
// receives a new bitmap of the zone's size; one passed in is written over
// its own zone, which must have the size of the input's.
OSTREL_EXPORT bool DibErodeDilate(DibInfo*& out, DibInfo* in, int d, tagRect32* zone);

// Thins the black of the zone of a 1-bit bitmap to its distance skeleton,
// written over the same zone of `out` (a new bitmap of the input's size
// when null). With `full` 0 a pixel is black where the skeleton holds its
// cell or the crack above or left of it; otherwise the skeleton's own bit
// (x, y) is taken, as callers have always had it.
OSTREL_EXPORT bool DibSkeletize(DibInfo*& out, DibInfo* in, tagRect32* zone, int full);

// ---- Geometry: skew, Hough transforms, deskew, shears and rotation ------------
//
// Units: a skew is the slope of the text lines times 1024 (rows counted from
// the top, positive when lines go down to the right); kx and ky are the
// factors (at least 1) by which the page is or was reduced; angles are in
// radians. A fill colour is one grey byte, or three bytes blue, green, red.
//
// Sense of rotation: every rotating call turns a positive skew or angle
// clockwise on the page as shown, top row first, so a point right of the
// centre moves down, as OpenCV's getRotationMatrix2D turns by the negative
// angle.
// - DibDeskew turns by atan(skew x ky / kx / 1024) about the page's centre.
// - DibDeskewZoomed turns a page reduced by kx x ky as DibDeskew turns the
//   full page.
// - DibMakeZoomDeskewed turns each black pixel by skew / 1024 radians (to
//   second order) about the page's centre before it is counted.
// - DibRotate3Skew and DibRotateAccurate turn by `angle` radians about the
//   zone's centre.
// A page measured at skew s is straightened by the deskews with -s and by
// the rotations with the angle -atan(s / 1024).
//
// Zones: DibHoughTransform, DibSkew and DibRotate3Skew cut the zone to the
// bitmap without reordering its corners (an empty result is refused);
// DibHoughCompute takes the zone as given and refuses one that is reversed
// or reaches outside the bitmap. DibRotateAccurate refuses a reversed zone;
// one reaching outside the bitmap it reads as far as the bitmap goes, and
// returns true with an output of the zone's size as given: the part read,
// turned about the output's centre, and `fill` everywhere else (all of it
// for a zone wholly outside). At angle 0 it copies the part read alone, as
// DibCopyZone does, and refuses a zone wholly outside.

#include "ostrel/dib_orientation.h"

// The dominant slope of the text lines of a 1- or 8-bit page (or a zone of
// it), measured on the page reduced by kx x ky and scaled back to the full
// page: trunc(reduced skew x ky / kx + 0.5). False with skew 0 where the
// page does not bear a slope out: no pair of points (an empty or null
// page); too few pairs at the slope beyond what points strewn at random
// would give there (a nearly blank page: specks, a few thinned lines); or
// a projection profile of the page that does not put its lines there, or
// not clearly (README). False, skew untouched, for other depths and
// factors below 1.
OSTREL_EXPORT bool DibSmartGetAngle(int& skew, DibInfo* dib, int kx, int ky, tagRect32* zone);

// The process-wide Hough accumulator for square 8-bit zones of 2^log2Size
// pixels (log2Size 0 to 12): lines running down the zone (downLines) or
// across it; `light` sums grey levels, else their darkness. One caller at a
// time; a second Prepare replaces the first. False for a size out of range
// or lack of memory.
OSTREL_EXPORT bool DibHoughPrepare(int log2Size, bool downLines, bool light);
// The best line of an N x N zone lying inside the 8-bit bitmap: `shift` the
// signed number of pixels the line moves over the zone, `weight` its
// contrast x 65536, `first` 0. False, outputs untouched, without a prepared
// accumulator or for a zone of another size.
OSTREL_EXPORT bool DibHoughCompute(DibInfo* dib, int& first, int& shift, int& weight, tagRect32* zone);
// Releases the accumulator; false when none is prepared.
OSTREL_EXPORT bool DibHoughDone();

// The fast Hough transform of a 1-, 8- or 32-bit zone into `out` (8-bit
// averages or 32-bit sums): one row per slope, one column per line position.
// Flags: 1 mirrored lines, 2 slopes centred on 0, 4 lines running down the
// zone (else across it). The output is h wide and 2^ceil(log2 w) high, or
// with flag 4 w wide and 2^ceil(log2 h) high; a new one is 8-bit when
// outBits is 8, else 32-bit.
OSTREL_EXPORT bool DibHoughTransform(DibInfo*& out, DibInfo* in, int flags, int outBits, tagRect32* zone);
// The slope of the most sharply peaked Hough row of a 1- or 8-bit zone, as an
// angle: atan2(vertical shift, zone width). `ignored` has no effect.
OSTREL_EXPORT bool DibHoughGetAngle(double& angle, DibInfo* dib, int ignored, tagRect32* zone);

// New 8-bit bitmaps of the source's size, white where nothing lands: the
// source's ink carried forward and spread over the four nearest pixels.
// DibDeskew turns an 8-bit page by skew x ky / kx (1/1024) about its centre;
// DibDistort maps a 1- or 8-bit page by x' = a x + b y + c, y' = d x + e y + f;
// DibDeskewZoomed turns like DibDeskew a page reduced by kx x ky. Null for
// other depths, factors below 1, a coefficient that is not finite (NaN or
// infinite) or lack of memory.
OSTREL_EXPORT DibInfo* DibDeskew(DibInfo* dib, int skew, int kx, int ky);
OSTREL_EXPORT DibInfo* DibDistort(DibInfo* dib, double a, double b, double c, double d, double e, double f);
OSTREL_EXPORT DibInfo* DibDeskewZoomed(DibInfo* dib, int skew, int kx, int ky);

// Grey views of 1-bit pages reduced by kx x ky (see core/make_zoom.h).
OSTREL_EXPORT DibInfo* DibMakeZoom(DibInfo* dib, int kx, int ky);
OSTREL_EXPORT DibInfo* DibMakeZoom8(DibInfo* dib, int kx, int ky);
OSTREL_EXPORT DibInfo* DibMakeZoomDeskewed(DibInfo* dib, int kx, int ky, int skew);

// Shears an 8- or 24-bit zone into `out` (created with the zone's size when
// null, else at least that large and of the input's depth): each row moves
// along itself by t x its distance above the zone's centre line, or with
// `vertical` each column by t x its distance left of the centre column;
// `fill` where nothing lands. False, `out` untouched, for a t that is not
// finite (NaN or infinite).
OSTREL_EXPORT bool DibSkew(DibInfo*& out, DibInfo* in, double t, bool vertical, unsigned char* fill,
                           tagRect32* zone);
// Rotates an 8- or 24-bit zone into `out` as DibSkew takes it, the zone's
// centre onto the output's: at every angle the turned zone, as much of it
// as the output holds, and `fill` where it has none. Whole quarter turns
// move the pixels, exactly where they land on pixels (into an output of the
// zone's size: a half turn always, a quarter turn unless the zone's sides
// differ by an odd number) and blended half way between them elsewhere;
// the rest, within an eighth of a turn either way, is made by three shears:
// rows by (cos - 1) / sin of it, columns by its sine, rows again. An angle
// within an eighth of a turn of 0 is shorn as given. Angle 0 copies the
// zone; a NaN or infinite angle gives false, `out` untouched.
OSTREL_EXPORT bool DibRotate3Skew(DibInfo*& out, DibInfo* in, double angle, unsigned char* fill, tagRect32* zone);
// The same rotation, the rows shorn by the series -a / 2 - a^3 / 24 of
// -tan(a / 2) where what is left to shear, a, lies within 0.01 of 0 either
// way; angle 0 is DibCopyZone, a NaN or infinite angle false with `out`
// untouched. `out` is made of the zone's size and row order when null; one
// passed in must have the input's depth and at least the zone's size.
// `ignored` has no effect.
OSTREL_EXPORT bool DibRotateAccurate(DibInfo*& out, DibInfo* in, double angle, unsigned char* fill, int ignored,
                                     tagRect32* zone);

// Whether the structures of an 8- or 24-bit page mainly run across or down
// it, measured on the page reduced to about 50 dpi (8-bit pages by a
// further scale / 256), and how clearly (0 to 100). False for pages of 100
// dpi or less, a factor that comes to 0, or null pointers.
OSTREL_EXPORT bool DibDetectDominantOrientation(DibInfo* dib, DibOrientation* orientation, int* weight, int ignored,
                                                int scale);
