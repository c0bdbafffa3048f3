#pragma once
// THist: a histogram of levels, one signed 32-bit counter per level, filled
// from 8-bit pixels, smoothed, merged into fewer bins, summed and searched
// for the maxima, minima, plateaus and mountains that a threshold between
// classes of levels is chosen from.
//
// Every member checks what it indexes: a histogram without counters is
// reported ("Array") and read as nothing, positions outside the levels are
// refused, and the smoothings refuse histograms too short for their kernel
// (4 levels for the three-point kernel, 17 for the recursive filter, whose
// mirror padding reads level 16). Counter sums wrap in 32 bits as the
// counters themselves do.

#include <cstdint>

#include "grulen/tag_stack.h"
#include "grulen_export.h"

// The smoothing kernel of one pass.
enum hConvMethod : int {
    HCONV_KERNEL3 = 0, // (1 2 1) / 4, the two end levels kept
    HCONV_LOWPASS = 1, // the recursive low-pass run forwards and backwards
};

// A bitmap of one byte per pixel, laid out like the Windows BITMAP record.
// Only the width, height, bytes per row and bits are read.
struct tagBitmap {
    int32_t bmType;
    int32_t bmWidth;
    int32_t bmHeight;
    int32_t bmWidthBytes;
    uint16_t bmPlanes;
    uint16_t bmBitsPixel;
    void* bmBits; // the first byte of the first row
};

class GRULEN_EXPORT THist : public TagStack<int32_t> {
public:
    THist();
    // n counters, all 0; without memory (ER_NOMEMORY), or for n <= 0, none.
    explicit THist(short n);
    THist(const THist& src);
    THist& operator=(const THist& src);

    uint32_t volume() const { return MaxCnt; }
    int32_t* firstPtr() const { return static_cast<int32_t*>(Data); }

    void Reset();

    // Adds each pixel to the counter of its level. A level the histogram does
    // not have is not counted, and reported once per call. A bitmap whose
    // rows are shorter than its width is refused.
    void Collect(const tagBitmap* buff);
    void Collect(const unsigned char* buff, int32_t n);

    // this = one pass over src (of the same volume; src may be this very
    // histogram); 1, or 0 with this unchanged. An unknown method changes
    // nothing and answers 1.
    int OneStepSmoothing(const THist& src, hConvMethod m);
    // Passes over src until the extremum count of the last n passes settles
    // or rises, at most 33 passes; 1/0.
    int CompleteSmoothing(const THist& src, hConvMethod m, short n);

    // Adds src, of at least as many levels, bin by bin: level i of src goes
    // to level i * volume() / src.volume(). 1/0.
    int Aggregate(const THist& src);
    // Running sums of src from level `from` up to, not including, `to`
    // (only `from` itself when from == to). 1/0.
    int Integrate(const THist& src, short from, short to);
    // The smallest and largest counter of the levels from..to. 1/0.
    int GetRangeFromRange(int32_t& low, int32_t& high, short from, short to) const;

    // A fall at level 0 counts as a maximum, a flat top once.
    short CountMaxNo() const;
    short CountMinNo() const;
    short CountExtremNo() const;

    // Searches: 1 when a position was stored in p. A start s outside the
    // levels is refused.
    int GetGlobalMaxMin(short& top, short& bottom) const; // 1 when top != bottom
    int GetFirstMax(short& p) const;
    int GetFirstMin(short& p) const;
    int GetMaxAfter(short s, short& p) const;
    int GetMinAfter(short s, short& p) const;
    int GetMinBefore(short s, short& p) const;
    int GetRightmostMax(short& p) const;
    // The first level left of s at or below a third of the way up from the
    // minimum before s.
    int GetLefterOfMax(short s, short& p) const;
    // The first level from s on where len equal neighbour pairs follow in a row.
    int PlatformAfter(short s, short len, short& p) const;

    // The foot of the rightmost mountain; 0 when none.
    short RightMountain() const;
    // The first / last level with a non-zero counter; 0 when none.
    short LeftNotZero() const;
    short RightNotZero() const;
    // Sums of the levels strictly left / strictly right of i.
    int32_t LeftSum(short i) const;
    int32_t RightSum(short i) const;
    // 1 when the counters never decrease from level 0 up.
    int IsMonoVzr() const;

private:
    // The counters, or NULL after reporting `what`.
    const int32_t* counters(const char* what = "Array") const;
    int32_t* counters(const char* what = "Array");
    bool holds(int32_t level) const { return level >= 0 && uint32_t(level) < volume(); }
    int passKernel3(const int32_t* src);
    int passLowPass(const int32_t* src);
    uint32_t countBytes(const unsigned char* p, uint32_t n);
};
