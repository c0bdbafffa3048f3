#pragma once
// The line extractor: finds the dark lines of a black-and-white page read
// through a page reader and hands them out as fragment records. Bars of a
// barcode are its first kind (near vertical), ruled lines its second (near
// horizontal, given in swapped coordinates), and the box of every dark
// component its third.
//
// One page at a time: TelvarPageStart, TelvarExtractLines, then the
// fragments, then TelvarPageFinish. The arrays belong to the extractor and
// live until the next page.

#include <cstddef>
#include <cstdint>

#include <common/image_access.h>
#include <telvar_export.h>

#pragma pack(push, 1)

struct tagTelvarPoint {
    int16_t x, y;
};

// One line, 96 bytes.
struct tagTelvarFragment {
    int32_t number;        // the component's number on the page, from 1
    int32_t darkPixels;
    tagTelvarPoint leftTop;
    tagTelvarPoint rightBottom;
    tagTelvarPoint a;      // the upper end of the axis
    tagTelvarPoint b;      // the lower end
    double centreX;
    double centreY;
    // 1000 x slope is the skew in 1/1024 radian that, undone, stands the
    // line upright.
    double slope;
    double thickness;      // dark pixels over the axis length
    uint8_t zero[40];
};

// What TelvarUpload fills: two arrays of 128-byte entries that the caller
// allocates and zeroes (a fragment record each, zero after it), their
// counts, and the skew of the page.
struct tagTelvarUpload {
    void* lines0;
    int32_t count0;        // entries the caller gave; the entries filled on return
    uint8_t zero0[12];
    void* lines1;
    int32_t count1;
    uint8_t zero1[12];
    int32_t skew;          // in 1/1024 radian
    uint8_t zero2[60];
};

#pragma pack(pop)

static_assert(sizeof(tagTelvarFragment) == 96);
static_assert(offsetof(tagTelvarFragment, darkPixels) == 4 && offsetof(tagTelvarFragment, leftTop) == 8);
static_assert(offsetof(tagTelvarFragment, rightBottom) == 12 && offsetof(tagTelvarFragment, a) == 16);
static_assert(offsetof(tagTelvarFragment, b) == 20 && offsetof(tagTelvarFragment, centreX) == 24);
static_assert(offsetof(tagTelvarFragment, centreY) == 32 && offsetof(tagTelvarFragment, slope) == 40);
static_assert(offsetof(tagTelvarFragment, thickness) == 48 && offsetof(tagTelvarFragment, zero) == 56);
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(tagTelvarUpload) == 104 && offsetof(tagTelvarUpload, lines1) == 20);
static_assert(offsetof(tagTelvarUpload, count1) == 24 && offsetof(tagTelvarUpload, skew) == 40);
#endif

// Bytes of one upload entry.
inline constexpr int kTelvarUploadEntry = 128;

extern "C" {

// Starts a page read through reader, which must outlive the page. Drops what
// the last page left. 1; 0 for a NULL reader or one without open and read.
TELVAR_EXPORT int TelvarPageStart(const tagImageAccess* reader);

// Reads the page and finds its lines: bars at least minLength0 long and
// horizontal lines at least minLength1 long, each filling at least 80 % of
// its rectangle along its axis (specks touching its sides not counted). 1
// with the counts given; 0 when no page is started or the reader fails
// (counts 0).
TELVAR_EXPORT int TelvarExtractLines(int minLength0, int minLength1, int* count0, int* count1);

// The fragments of kind 0 (bars), 1 (horizontal lines, x and y swapped) or
// 2 (every dark component); NULL for another kind or none.
TELVAR_EXPORT tagTelvarFragment* TelvarGetFragments(int kind);
TELVAR_EXPORT int TelvarGetFragCount(int kind);

// Fills the caller's entries with the lines of kinds 0 and 1 at least
// minLength0 and minLength1 long, sets the counts to the entries filled and
// the skew to the median skew of the bars. Non-zero when at least one bar
// gave the skew.
TELVAR_EXPORT int TelvarUpload(void* record, int minLength0, int minLength1);

// Ends the page and frees its arrays.
TELVAR_EXPORT void TelvarPageFinish(void);

}
