// The two smoothing passes of the histogram and the repeated smoothing that
// runs them until the shape settles.

#include <algorithm>
#include <climits>

#include "grulen/assert_report.h"
#include "grulen/filter.h"
#include "grulen/hist.h"
#include "work_block.h"

using grulen::detail::WorkBlock;

namespace {

// Shortest histograms each kernel can read without leaving the levels.
constexpr uint32_t kKernel3Levels = 4;
constexpr uint32_t kMirror = 16; // padding of the recursive filter on each side
constexpr uint32_t kLowPassLevels = kMirror + 1;

constexpr float kCutOff = 8.0f; // cycles over the whole range of levels

int32_t half(int64_t sum) { return int32_t(sum >> 1); }
int32_t quarter(int64_t sum) { return int32_t(sum >> 2); }

// Truncates toward zero, held to the counters' range.
int32_t toCounter(float v)
{
    if (!(v > float(INT32_MIN)))
        return INT32_MIN;
    if (!(v < float(INT32_MAX)))
        return INT32_MAX;
    return int32_t(v);
}

} // namespace

// A window of three source levels slides along, so src may be this very
// block: every level is read before the pass writes over it.
int THist::passKernel3(const int32_t* src)
{
    const uint32_t V = volume();
    if (V < kKernel3Levels) {
        GRULEN_REPORT("volume() >= 4");
        return 0;
    }
    int32_t* out = firstPtr();
    const int64_t last = src[V - 1], beforeLast = src[V - 2], third = src[V - 3];
    int64_t prev = src[1], cur = src[2];
    out[0] = src[0];
    out[1] = half(prev + cur);
    for (uint32_t i = 2; i < V - 2; ++i) {
        const int64_t next = src[i + 1];
        out[i] = quarter(prev + 2 * cur + next);
        prev = cur;
        cur = next;
    }
    out[V - 2] = half(beforeLast + third);
    out[V - 1] = int32_t(last);
    return 1;
}

// Zero phase: the filter runs forwards, then backwards over its own output,
// each time over the levels mirrored 16 deep at both ends so the ends do not
// see a step. A curve that dips below zero is lifted so its lowest level is 0.
int THist::passLowPass(const int32_t* src)
{
    const uint32_t V = volume();
    if (V < kLowPassLevels) {
        GRULEN_REPORT("volume() >= 17");
        return 0;
    }
    const uint32_t n = V + 2 * kMirror;
    WorkBlock<float> in(n), out(n);
    if (!in.ok() || !out.ok()) {
        GRULEN_REPORT("0");
        return 0;
    }
    for (uint32_t i = 0; i < V; ++i)
        in[kMirror + i] = float(src[i]);
    for (uint32_t i = 0; i < kMirror; ++i) {
        in[i] = float(src[kMirror - i]);
        in[V + kMirror + i] = float(src[V - 2 - i]);
    }

    tagFilterParm parm{kCutOff, 0.0f, 1.0f, uint16_t(V), in.get(), out.get(), n};
    if (!Filter(&parm, FILTER_LOWPASS)) {
        GRULEN_REPORT("0");
        return 0;
    }
    for (uint32_t i = 0; i < n; ++i)
        in[i] = out[n - 1 - i];
    if (!Filter(&parm, FILTER_LOWPASS)) {
        GRULEN_REPORT("0");
        return 0;
    }

    const float lowest = *std::min_element(out.get() + kMirror, out.get() + kMirror + V);
    const float shift = lowest < 0 ? -lowest : 0;
    int32_t* c = firstPtr();
    for (uint32_t i = 0; i < V; ++i)
        c[V - 1 - i] = toCounter(out[kMirror + i] + shift);
    return 1;
}

int THist::OneStepSmoothing(const THist& src, hConvMethod m)
{
    if (!counters() || !src.counters("srcArray"))
        return 0;
    if (volume() != src.volume()) {
        GRULEN_REPORT("volume() == src.volume()");
        return 0;
    }
    switch (m) {
    case HCONV_KERNEL3:
        return passKernel3(src.firstPtr());
    case HCONV_LOWPASS:
        return passLowPass(src.firstPtr());
    }
    return 1;
}

// A ring of the last n extremum counts: smoothing stops once they agree, or
// as soon as an older one is below the newest (a pass made more extrema, so
// the shape has stopped simplifying), or after 33 passes. Passes go in
// pairs through a scratch histogram so the result always lands here.
int THist::CompleteSmoothing(const THist& src, hConvMethod m, short n)
{
    if (!counters() || !src.counters("srcArray"))
        return 0;
    if (volume() != src.volume()) {
        GRULEN_REPORT("volume() == src.volume()");
        return 0;
    }
    if (n < 1) {
        GRULEN_REPORT("n >= 1");
        return 0;
    }
    WorkBlock<short> ring{uint32_t(n)};
    if (!ring.ok()) {
        GRULEN_REPORT("Ext");
        return 0;
    }
    THist tmp(short(src.volume()));
    if (tmp.volume() != src.volume()) {
        GRULEN_REPORT("0"); // ER_NOMEMORY stays pending
        return 0;
    }
    std::fill(ring.get(), ring.get() + n, short(30000));

    if (!OneStepSmoothing(src, m))
        return 0;
    int idx = 0, passes = 1;
    ring[0] = CountExtremNo();
    for (;;) {
        idx = (idx + 1) % n;
        ++passes;
        if (!tmp.OneStepSmoothing(*this, m))
            return 0;
        ring[idx] = tmp.CountExtremNo();
        idx = (idx + 1) % n;
        ++passes;
        if (!OneStepSmoothing(tmp, m))
            return 0;
        ring[idx] = CountExtremNo();

        if (std::all_of(ring.get(), ring.get() + n, [&](short e) { return e == ring[0]; }))
            break;
        if (std::any_of(ring.get(), ring.get() + n - 1, [&](short e) { return e < ring[idx]; }))
            break;
        if (passes > 32)
            break;
    }
    return 1;
}
