#pragma once
// Skew rotation of 16-bit points and rectangles. A skew is a small angle in
// 1/1024 radian; a positive one turns the x axis towards the y axis. The
// recognizers move between page coordinates and deskewed (ideal) ones with
// this fixed-point rotation, and the image source turns its pictures by it.
//
// Every result is stored back in 16 bits and wraps like a 16-bit integer.

#include <hh/geometry16.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// p rotated by s / 1024 radian about the origin, with cos taken as
// 1 - t^2 / 2 and sin as t, each term rounded on its own.
tagPoint16* Point16Rotate(tagPoint16* p, int s);

// A coordinate kept to 16 bits, wrapping as the points do.
inline int16_t Wrap16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// Point16Rotate by s of every point (x, y) with 0 <= x < width and
// 0 <= y < height, as a picture turned pixel by pixel asks: each of the
// rotation's rounded terms depends on one coordinate only, so they are
// worked out once a column and once a row.
class SkewGridRotation {
public:
    SkewGridRotation(int s, int32_t width, int32_t height);
    // Inline: a turned picture asks for every pixel.
    tagPoint16 At(int32_t x, int32_t y) const
    {
        const int64_t* xt = &xTerms_[2 * size_t(x)];
        const int64_t* yt = &yTerms_[2 * size_t(y)];
        return tagPoint16{Wrap16(x - yt[0] - xt[1]), Wrap16(y + xt[0] - yt[1])};
    }

private:
    // The turn and bend terms of 0 .. count - 1, interleaved.
    static std::vector<int64_t> Terms(int s, int32_t count);

    std::vector<int64_t> xTerms_, yTerms_; // of x and of y alone
};

// r moved so that its centre (Rect16Center) is rotated about the origin; its
// size is kept.
tagRect16* Rect16RotateCentre(tagRect16* r, int s);

tagRect16* Rect16AddPoint(tagRect16* r, const tagPoint16* d);
tagRect16* Rect16SubPoint(tagRect16* r, const tagPoint16* d);
tagPoint16* Point16Add(tagPoint16* p, const tagPoint16* d);
tagPoint16* Point16Sub(tagPoint16* p, const tagPoint16* d);

// (left, top) of r.
tagPoint16 Rect16TopLeft(const tagRect16* r);

// The page area that was cut out and deskewed, the margins by which the cut
// was then trimmed, and the skew it was cut with. Only the (left, top) of
// the area and of the margins take part in the mappings.
struct CropFrame {
    tagRect16 area;
    tagRect16 margins;
    int skew;
};

tagRect16* Rect16PageToCrop(tagRect16* r, const CropFrame* f);
tagRect16* Rect16CropToPage(tagRect16* r, const CropFrame* f);
tagPoint16* Point16PageToCrop(tagPoint16* p, const CropFrame* f);
tagPoint16* Point16CropToPage(tagPoint16* p, const CropFrame* f);
