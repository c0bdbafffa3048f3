// Every export that takes integers, called with INT_MAX, INT_MIN and -1 in
// each of them in turn while the others keep sound values: it must answer,
// with a result or its failure value, without a sanitizer report (a signed
// overflow, an allocation of what the number asks for) and without running
// on. Zone corners and the comparison setups' fields count as integers.

#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ostrel_testing;

constexpr int kW = 40, kH = 24; // a width of whole bytes, for the 1-bit rectangle calls
// INT_MIN and INT_MAX make plain corner arithmetic overflow: with the left corner at INT_MIN, a
// width computed as 37 - left + 1 no longer fits an int. -1 is the nearest negative and passes
// where only huge numbers are caught.
constexpr int kExtremes[] = {INT_MAX, INT_MIN, -1};

// One set serves the whole test, so a call that alters its input has to work on a clone, or the
// calls after it would see a different picture.
struct Bitmaps {
    DibPtr bits1, grey, colour, labels;
    Bitmaps()
    {
        // The fixed seed makes a failure repeatable. The bitmaps draw from one generator in turn,
        // so a new one placed before the others would change their pixels.
        Random random(11);
        bits1 = RandomDib(random, kW, kH, 1, false);
        grey = RandomDib(random, kW, kH, 8, false);
        colour = RandomDib(random, kW, kH, 24, false);
        labels = RandomDib(random, kW, kH, 32, false);
    }
};

// The integers of one call, read in the order the export's lambda takes them.
class Ints {
public:
    // Keeps a reference, so the vector must outlive this object; in the test both are locals of
    // the same loop body, the vector first.
    explicit Ints(const std::vector<int>& values) : values_(values) {}
    // at() throws when a lambda reads more integers than its entry lists, which fails the test.
    // Reading fewer goes unnoticed, and the extremes put in the unread places would then test
    // nothing.
    int Next() { return values_.at(next_++); }
    // Four corners: left, top, right, bottom.
    tagRect32 Zone() { return tagRect32{Next(), Next(), Next(), Next()}; }

private:
    const std::vector<int>& values_;
    std::size_t next_ = 0;
};

// The order of the numbers in sound and the order of the Next() and Zone() calls in the lambda
// form a pair. Change one without the other and the values silently reach the wrong arguments.
struct IntCall {
    std::string name;
    std::vector<int> sound;                          // values a plain call passes
    std::function<void(Bitmaps&, Ints&)> call;       // runs the export and frees what it made
};

// Evaluates to 2, 1, 37, 22: with inclusive corners a zone of 36 x 22 inside the 40 x 24 bitmaps,
// touching no edge.
const std::vector<int> kZone = {2, 1, kW - 3, kH - 2};

// Takes its first list by value so that it can append to it. With({128}, kZone) gives 128, 2, 1,
// 37, 22; "integer 3" in a trace is then the right corner.
std::vector<int> With(std::vector<int> first, const std::vector<int>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// DibFree wants a reference to a pointer variable, which a returned pointer is not; the by-value
// parameter supplies one. Results are passed in without a check, whether or not the export
// succeeded.
void Free(DibInfo* dib) { DibFree(dib); }
// For exports whose result is a void pointer. The cast reinterprets the parameter itself, since a
// converted copy would be a temporary that cannot bind to DibInfo*&.
void Free(void* dib) { DibFree(reinterpret_cast<DibInfo*&>(dib)); }

// An export that creates a bitmap through an output reference.
template <typename Call>
void Creating(Call&& call)
{
    // Starts from null so that the export has to create the bitmap, and frees whatever is there
    // afterwards. The return code is dropped: success and refusal are equally good answers here.
    DibInfo* out = nullptr;
    call(out);
    DibFree(out);
}

const unsigned char kColours[2][3] = {{200, 40, 40}, {30, 30, 30}};
// Not const, because DibSkew, DibRotate3Skew and DibRotateAccurate take the fill colour as a plain
// unsigned char*.
unsigned char g_fill[3] = {255, 255, 255};

std::vector<IntCall> Calls()
{
    std::vector<IntCall> calls = {
        {"DibCreate", {kW, kH, 2835, 2835, 8},
         [](Bitmaps&, Ints& p) {
             // C++ leaves the order in which function arguments are evaluated open, so the
             // integers are read into locals first. At most one Next() may remain in the argument
             // list, and it must be the last integer of the entry.
             const int w = p.Next(), h = p.Next(), x = p.Next(), y = p.Next();
             Free(DibCreate(w, h, x, y, p.Next()));
         }},
        {"DibCreate (like)", {8}, [](Bitmaps& b, Ints& p) { Free(DibCreate(b.grey.get(), p.Next())); }},
        {"DibSprintBW", {0, 0, 9, 3},
         [](Bitmaps& b, Ints& p) {
             // The buffer length is passed as sizeof and is not among the varied integers, because
             // it has to describe the real array.
             char text[2048];
             const int x0 = p.Next(), y0 = p.Next(), x1 = p.Next();
             DibSprintBW(text, sizeof text, b.bits1.get(), x0, y0, x1, p.Next());
         }},
        {"DibSprintGrey", {0, 0, 9, 3},
         [](Bitmaps& b, Ints& p) {
             char text[2048];
             const int x0 = p.Next(), y0 = p.Next(), x1 = p.Next();
             DibSprintGrey(text, sizeof text, b.grey.get(), x0, y0, x1, p.Next());
         }},
        {"DibCopyZone", kZone,
         [](Bitmaps& b, Ints& p) {
             // A local variable, because the exports take the zone through a non-const pointer.
             // Capturing it by reference is fine, since Creating runs the lambda at once.
             tagRect32 zone = p.Zone();
             Creating([&](DibInfo*& out) { DibCopyZone(out, b.grey.get(), &zone); });
         }},
        {"DibBinarizeSimple", With({128}, kZone),
         [](Bitmaps& b, Ints& p) {
             const int level = p.Next();
             tagRect32 zone = p.Zone();
             Free(DibBinarizeSimple(b.grey.get(), level, false, &zone));
         }},
        {"DibGetOtsuLevels", With({3}, kZone),
         [](Bitmaps& b, Ints& p) {
             // Two slots suit the sound value of 3 classes, which two levels separate. For the
             // extreme class counts the export has to keep within these two slots.
             int levels[2] = {};
             const int classes = p.Next();
             tagRect32 zone = p.Zone();
             DibGetOtsuLevels(levels, b.grey.get(), classes, &zone);
         }},
        {"DibBinarizeOtsu", With({3, 0, 1}, kZone),
         [](Bitmaps& b, Ints& p) {
             const int classes = p.Next(), first = p.Next(), last = p.Next();
             tagRect32 zone = p.Zone();
             Free(DibBinarizeOtsu(b.grey.get(), classes, first, last, false, &zone));
         }},
        {"DibBinarizeOtsuR", With({2, 0, 0}, kZone),
         [](Bitmaps& b, Ints& p) {
             const int classes = p.Next(), first = p.Next(), last = p.Next();
             tagRect32 zone = p.Zone();
             Free(DibBinarizeOtsuR(b.colour.get(), classes, first, last, false, &zone));
         }},
        {"DibBinarizeNiblack", With({1000, 20, 2}, kZone),
         [](Bitmaps& b, Ints& p) {
             const int p1 = p.Next(), p2 = p.Next(), p3 = p.Next();
             tagRect32 zone = p.Zone();
             Free(DibBinarizeNiblack(b.colour.get(), p1, p2, p3, true, true, false, &zone));
         }},
        {"DibBinarizeStat", With({30, 1, 4}, kZone),
         [](Bitmaps& b, Ints& p) {
             const int p1 = p.Next(), p2 = p.Next(), p3 = p.Next();
             tagRect32 zone = p.Zone();
             Free(DibBinarizeStat(b.grey.get(), p1, p2, p3, true, false, &zone));
         }},
        {"DibBinarizeNiGlob", With({-2, 3, 5}, kZone),
         [](Bitmaps& b, Ints& p) {
             const int p1 = p.Next(), p2 = p.Next(), p3 = p.Next();
             tagRect32 zone = p.Zone();
             Free(DibBinarizeNiGlob(b.grey.get(), p1, p2, p3, true, false, &zone));
         }},
        {"DibSmooth", {0, 1},
         [](Bitmaps& b, Ints& p) {
             // DibSmooth takes a pointer to the output pointer instead of a reference, so the
             // output is held and freed here by hand.
             DibInfo* out = nullptr;
             const int unused = p.Next();
             DibSmooth(b.grey.get(), &out, unused, p.Next());
             DibFree(out);
         }},
        {"DibDownscale", With({2, 3, 0}, kZone),
         [](Bitmaps& b, Ints& p) {
             const int kx = p.Next(), ky = p.Next(), mode = p.Next();
             tagRect32 zone = p.Zone();
             Creating([&](DibInfo*& out) { DibDownscale(out, b.grey.get(), kx, ky, mode, &zone); });
         }},
        {"DibGetTexture", With({2, 0, 0}, kZone),
         [](Bitmaps& b, Ints& p) {
             const int r = p.Next(), p2 = p.Next(), p3 = p.Next();
             tagRect32 zone = p.Zone();
             Creating([&](DibInfo*& out) { DibGetTexture(out, b.grey.get(), r, p2, p3, &zone); });
         }},
        {"DibGradientMap", kZone,
         [](Bitmaps& b, Ints& p) {
             tagRect32 zone = p.Zone();
             Creating([&](DibInfo*& out) { DibGradientMap(out, b.grey.get(), true, &zone); });
         }},
        {"DibGradientMorpho", {5, 5},
         [](Bitmaps& b, Ints& p) {
             // Only the start point is varied. The end point is passed uninitialised and not read
             // afterwards.
             tagPoint32 start, end;
             start.x = p.Next();
             start.y = p.Next();
             DibGradientMorpho(b.grey.get(), start, true, end);
         }},
        {"DibCalcFlowMap", kZone,
         [](Bitmaps& b, Ints& p) {
             tagRect32 zone = p.Zone();
             Creating([&](DibInfo*& out) { DibCalcFlowMap(out, b.grey.get(), 1.0, &zone); });
         }},
        {"DibWaterSegment", With({0}, kZone),
         [](Bitmaps& b, Ints& p) {
             DibInfo* flow = nullptr;
             // The steps depend on one another: the flow map feeds the presegmentation, and its
             // labels are what DibWaterSegment works on. The first two run without a zone and with
             // fixed arguments, so the extremes reach only the last step.
             DibCalcFlowMap(flow, b.grey.get(), 1.0, nullptr);
             DibInfo* labels = nullptr;
             DibPreSegment(labels, flow, true, nullptr);
             const int level = p.Next();
             tagRect32 zone = p.Zone();
             DibWaterSegment(labels, flow, level, &zone);
             DibFree(labels);
             DibFree(flow);
         }},
        {"DibSegmentLev1", kZone,
         [](Bitmaps& b, Ints& p) {
             tagRect32 zone = p.Zone();
             Creating([&](DibInfo*& out) { DibSegmentLev1(out, b.grey.get(), 1.0, true, &zone); });
         }},
        {"DibSegmentLev1Hier", With({2}, kZone),
         [](Bitmaps& b, Ints& p) {
             const int levels = p.Next();
             tagRect32 zone = p.Zone();
             Creating([&](DibInfo*& out) { DibSegmentLev1Hier(out, b.grey.get(), levels, 1.0, true, &zone); });
         }},
        // Setup: limit low, limit high, method, common offset, three channel offsets.
        {"DibDiffer", With({-1, -1, 0, 3, 1, 2, 3}, kZone),
         [](Bitmaps& b, Ints& p) {
             // Braces evaluate their items from left to right, so several Next() calls may stand
             // in one list; Zone() depends on that as well. The cast is needed because braces
             // reject narrowing from int to uint32_t. It turns the sound -1 into 4294967295, all
             // bits set.
             SDibDifferSetup setup{static_cast<uint32_t>(p.Next()), p.Next(), p.Next(), p.Next(), {}};
             for (int32_t& offset : setup.channelOffset)
                 offset = p.Next();
             tagRect32 zone = p.Zone();
             // Both overloads run with the same setup, first the one without an output and then
             // the one that creates a difference picture. The second zone pointer carries the
             // varied corners; the first stays null.
             DibDiffer(b.colour.get(), b.colour.get(), nullptr, &zone, setup);
             Creating([&](DibInfo*& out) { DibDiffer(out, b.colour.get(), b.colour.get(), nullptr, &zone, setup); });
         }},
        // Setup: limit low, limit high, method, compensation, radius, threshold.
        {"DibMatchZone", With({-1, -1, 0, 1, 2, 5}, kZone),
         [](Bitmaps& b, Ints& p) {
             SDibMatchSetup setup{static_cast<uint32_t>(p.Next()), p.Next(), p.Next(), p.Next(), p.Next(), p.Next()};
             tagRect32 zone = p.Zone();
             // The array length and the 4 in the call belong together and stay fixed, since a
             // larger count would allow writes past the array.
             SDibMatch results[4] = {};
             DibMatchZone(results, 4, b.grey.get(), b.grey.get(), nullptr, &zone, setup);
         }},
        {"DibRGB2GreyX", With({8}, kZone),
         [](Bitmaps& b, Ints& p) {
             const int k = p.Next();
             tagRect32 zone = p.Zone();
             Free(DibRGB2GreyX(b.colour.get(), nullptr, k, &zone));
         }},
        {"DibSuppress", With({40, 60}, kZone),
         [](Bitmaps& b, Ints& p) {
             tagRGBQUAD one{200, 40, 40, 0}, two{250, 240, 240, 0};
             const int a = p.Next(), c = p.Next();
             tagRect32 zone = p.Zone();
             // DibSuppress has no output parameter and gets the picture to change. The clone keeps
             // the shared colour bitmap as it was for the calls that follow.
             DibPtr copy = CloneDib(*b.colour);
             DibSuppress(copy.get(), &zone, &one, &two, a, c);
         }},
        {"DibErodeDilate", With({-3}, kZone),
         [](Bitmaps& b, Ints& p) {
             const int d = p.Next();
             tagRect32 zone = p.Zone();
             Creating([&](DibInfo*& out) { DibErodeDilate(out, b.bits1.get(), d, &zone); });
         }},
        {"DibSkeletize", With({0}, kZone),
         [](Bitmaps& b, Ints& p) {
             const int full = p.Next();
             tagRect32 zone = p.Zone();
             Creating([&](DibInfo*& out) { DibSkeletize(out, b.bits1.get(), &zone, full); });
         }},
        {"DibDistanceTransform", With({0}, kZone),
         [](Bitmaps& b, Ints& p) {
             const int unused = p.Next();
             tagRect32 zone = p.Zone();
             // The grid is the input of both skeleton exports, so it is freed after them. It is
             // handed on unchecked, and the same integer goes to all three calls; this is how
             // DibSkeletWeak and DibSkelet get their extremes without entries of their own.
             DibInfo* grid = DibDistanceTransform(b.bits1.get(), &zone, unused);
             Free(DibSkeletWeak(grid, unused));
             Free(DibSkelet(grid, unused));
             DibFree(grid);
         }},
        {"DibSmartGetAngle", With({2, 2}, kZone),
         [](Bitmaps& b, Ints& p) {
             int skew = 0;
             const int kx = p.Next(), ky = p.Next();
             tagRect32 zone = p.Zone();
             DibSmartGetAngle(skew, b.grey.get(), kx, ky, &zone);
         }},
        {"DibHoughPrepare", {3},
         [](Bitmaps& b, Ints& p) {
             // DibHoughCompute takes no handle, so it depends on what DibHoughPrepare set up
             // inside the library. It runs only after a successful preparation, and DibHoughDone
             // closes that state before another entry uses the Hough calls.
             if (DibHoughPrepare(p.Next(), true, false)) {
                 int first = 0, shift = 0, weight = 0;
                 tagRect32 zone{0, 0, 7, 7};
                 DibHoughCompute(b.grey.get(), first, shift, weight, &zone);
                 DibHoughDone();
             }
         }},
        {"DibHoughTransform", With({4, 8}, kZone),
         [](Bitmaps& b, Ints& p) {
             const int flags = p.Next(), outBits = p.Next();
             tagRect32 zone = p.Zone();
             Creating([&](DibInfo*& out) { DibHoughTransform(out, b.grey.get(), flags, outBits, &zone); });
         }},
        {"DibHoughGetAngle", With({0}, kZone),
         [](Bitmaps& b, Ints& p) {
             double angle = 0;
             const int ignored = p.Next();
             tagRect32 zone = p.Zone();
             DibHoughGetAngle(angle, b.grey.get(), ignored, &zone);
         }},
        {"DibDeskew", {30, 2, 2},
         [](Bitmaps& b, Ints& p) {
             const int skew = p.Next(), kx = p.Next();
             Free(DibDeskew(b.grey.get(), skew, kx, p.Next()));
         }},
        {"DibDeskewZoomed", {30, 2, 2},
         [](Bitmaps& b, Ints& p) {
             const int skew = p.Next(), kx = p.Next();
             Free(DibDeskewZoomed(b.grey.get(), skew, kx, p.Next()));
         }},
        {"DibMakeZoom", {2, 2},
         [](Bitmaps& b, Ints& p) {
             const int kx = p.Next();
             Free(DibMakeZoom(b.bits1.get(), kx, p.Next()));
         }},
        {"DibMakeZoom8", {2, 2},
         [](Bitmaps& b, Ints& p) {
             const int kx = p.Next();
             Free(DibMakeZoom8(b.bits1.get(), kx, p.Next()));
         }},
        {"DibMakeZoomDeskewed", {2, 2, 30},
         [](Bitmaps& b, Ints& p) {
             const int kx = p.Next(), ky = p.Next();
             Free(DibMakeZoomDeskewed(b.bits1.get(), kx, ky, p.Next()));
         }},
        {"DibSkew", kZone,
         [](Bitmaps& b, Ints& p) {
             tagRect32 zone = p.Zone();
             // The angle, like the other floating-point arguments in this table, keeps a fixed
             // value; only integers are varied.
             Creating([&](DibInfo*& out) { DibSkew(out, b.grey.get(), 0.1, false, g_fill, &zone); });
         }},
        {"DibRotate3Skew", kZone,
         [](Bitmaps& b, Ints& p) {
             tagRect32 zone = p.Zone();
             Creating([&](DibInfo*& out) { DibRotate3Skew(out, b.grey.get(), 0.1, g_fill, &zone); });
         }},
        {"DibRotateAccurate", With({0}, kZone),
         [](Bitmaps& b, Ints& p) {
             const int ignored = p.Next();
             tagRect32 zone = p.Zone();
             Creating([&](DibInfo*& out) { DibRotateAccurate(out, b.grey.get(), 0.05, g_fill, ignored, &zone); });
         }},
        {"DibDetectDominantOrientation", {0, 256},
         [](Bitmaps& b, Ints& p) {
             DibPtr page = CloneDib(*b.grey);
             // The resolution is written to a clone, because the grey bitmap is shared with the
             // other entries.
             page->biXPelsPerMeter = page->biYPelsPerMeter = 11811; // 300 dpi
             DibOrientation orientation{};
             int weight = 0;
             const int ignored = p.Next();
             DibDetectDominantOrientation(page.get(), &orientation, &weight, ignored, p.Next());
         }},
    };

    // Each method of the numbered dispatchers with its own integers.
    for (int method = 0; method <= 12; ++method)
        calls.push_back({"DibBinarizeCommon " + std::to_string(method), With({method, 2, 0, 1}, kZone),
                         [](Bitmaps& b, Ints& p) {
                             // The method number comes from the list and not from a capture, so it
                             // is itself replaced by the extremes and the dispatcher is asked for
                             // methods it does not have. The name still shows the number of the
                             // entry. An entry has 8 integers and so makes 24 calls, 312 for the
                             // 13 methods.
                             const int m = p.Next(), p1 = p.Next(), p2 = p.Next(), p3 = p.Next();
                             tagRect32 zone = p.Zone();
                             Free(DibBinarizeCommon(b.grey.get(), m, p1, p2, p3, false, &zone));
                         }});
    for (int method : {-1, 0, 1, 2, 3})
        calls.push_back({"DibMorphCommon " + std::to_string(method), With({method, 4, 3, 2}, kZone),
                         [](Bitmaps& b, Ints& p) {
                             // Method -1 is part of the sound list as well as one of the extremes,
                             // so the other integers are varied under it too.
                             const int m = p.Next(), p1 = p.Next(), p2 = p.Next(), p3 = p.Next();
                             tagRect32 zone = p.Zone();
                             Free(DibMorphCommon(b.bits1.get(), m, p1, p2, p3, &zone));
                         }});
    for (int method : {0, 1, 2, 8, 64, 65, 66, 67, 68})
        calls.push_back({"DibSupressColorsCommon " + std::to_string(method), With({method}, kZone),
                         [](Bitmaps& b, Ints& p) {
                             const int m = p.Next();
                             tagRect32 zone = p.Zone();
                             // The counts 2 and 1 are not varied, because they describe kColours,
                             // which has two rows; a larger count would send the export past its
                             // end.
                             Free(DibSupressColorsCommon(b.colour.get(), m, 2, kColours, 1, kColours, &zone));
                         }});
    for (int method : {256, 257, 258, 259})
        calls.push_back({"DibBinarizeEx " + std::to_string(method), With({method, 2, 0, 1}, kZone),
                         [](Bitmaps& b, Ints& p) {
                             // The two null tables mean that no parameters go by name here; the
                             // named form is tried in the entries that follow.
                             const int m = p.Next(), p1 = p.Next(), p2 = p.Next(), p3 = p.Next();
                             tagRect32 zone = p.Zone();
                             Creating([&](DibInfo*& out) {
                                 DibBinarizeEx(out, b.grey.get(), m, p1, p2, p3, false, 0, nullptr, nullptr, &zone);
                             });
                         }});
    // The extended calls: p1 oper, p2 dx, p3 dy, and the same three by name.
    for (int method : {256, 257, 258, 259, 260, 261, 262})
        calls.push_back({"DibFilterGreyEx " + std::to_string(method), With({method, 1, 3, 3, 0, 1, 3, 3}, kZone),
                         [](Bitmaps& b, Ints& p) {
                             // Integer 0 is the method, 1 to 4 go to DibFilterGreyEx alone, 5 to 7
                             // are the values passed as text, and 8 to 11 are the zone corners.
                             const int m = p.Next(), p1 = p.Next(), p2 = p.Next(), p3 = p.Next(), p4 = p.Next();
                             // The extremes also travel as text, for example "2147483647", which
                             // tests the conversion inside the library. The strings stay in this
                             // array because values holds only pointers into them.
                             const std::string named[3] = {std::to_string(p.Next()), std::to_string(p.Next()),
                                                           std::to_string(p.Next())};
                             const char* names[3] = {"oper", "dx", "dy"};
                             const char* values[3] = {named[0].c_str(), named[1].c_str(), named[2].c_str()};
                             tagRect32 zone = p.Zone();
                             Creating([&](DibInfo*& out) {
                                 DibFilterGreyEx(out, b.grey.get(), m, p1, p2, p3, p4, names, values, &zone);
                             });
                             Creating([&](DibInfo*& out) {
                                 // The colour call gets its window only by name, with the fixed
                                 // count 3 matching the two arrays. Its colour tables are null
                                 // with counts of 0.
                                 DibTransformColorsEx(out, b.colour.get(), m, 0, nullptr, 0, nullptr, 3, names,
                                                      values, &zone);
                             });
                         }});
    for (int method : {0, 1, 2, 3, 256, 257, 258, 259, 260, 261})
        calls.push_back({"DibMorphEx " + std::to_string(method), With({method, 1, 3, 3, 0, 1, 3, 3}, kZone),
                         [](Bitmaps& b, Ints& p) {
                             // The layout is that of the DibFilterGreyEx entries, but the bitmap
                             // is 1-bit and the methods include some below 256.
                             const int m = p.Next(), p1 = p.Next(), p2 = p.Next(), p3 = p.Next(), p4 = p.Next();
                             const std::string named[3] = {std::to_string(p.Next()), std::to_string(p.Next()),
                                                           std::to_string(p.Next())};
                             const char* names[3] = {"oper", "dx", "dy"};
                             const char* values[3] = {named[0].c_str(), named[1].c_str(), named[2].c_str()};
                             tagRect32 zone = p.Zone();
                             Creating([&](DibInfo*& out) {
                                 DibMorphEx(out, b.bits1.get(), m, p1, p2, p3, p4, names, values, &zone);
                             });
                         }});
    for (int method : {0, 257})
        calls.push_back({"DibSuppressColorsEx " + std::to_string(method), With({method}, kZone),
                         [](Bitmaps& b, Ints& p) {
                             // One method below 256 and one above, which the extended call treats
                             // differently when it comes to an existing output. Here the output
                             // starts null in both cases.
                             const int m = p.Next();
                             tagRect32 zone = p.Zone();
                             Creating([&](DibInfo*& out) {
                                 DibSuppressColorsEx(out, b.colour.get(), m, 2, kColours, 1, kColours, 0, nullptr,
                                                     nullptr, &zone);
                             });
                         }});
    return calls;
}

TEST(ExtremeIntegers, EveryIntegerOfEveryExportAnswersPromptly)
{
    // Built once and shared by all the calls, so the picture content does not vary between the
    // cases.
    Bitmaps bitmaps;
    for (const IntCall& c : Calls()) {
        for (std::size_t i = 0; i < c.sound.size(); ++i)
            for (const int extreme : kExtremes) {
                // A fresh copy leaves the other integers at their sound values, so a failure
                // points at one number. DibCreate with its 5 integers is called 15 times.
                std::vector<int> values = c.sound;
                values[i] = extreme;
                // Names the case in any failure reported from this scope, for example
                // "DibCopyZone, integer 2 = 2147483647" for the right corner.
                SCOPED_TRACE(testing::Message() << c.name << ", integer " << i << " = " << extreme);
                // A new reader starts again at the first integer; reusing one would run past the
                // end of the list on the second call.
                Ints ints(values);
                const auto start = std::chrono::steady_clock::now();
                c.call(bitmaps, ints);
                // The span covers the whole lambda, including preparing steps such as the flow map
                // and the freeing of results. A steady clock is used because it does not jump when
                // the system time is set. The check is not fatal, so the remaining cases still
                // run.
                const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
                // Not a speed measure: a guard against a loop that runs as
                // long as the number says.
                EXPECT_LT(took.count(), 1.0);
            }
    }
}

} // namespace
