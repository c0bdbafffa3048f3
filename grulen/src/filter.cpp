#include "grulen/filter.h"

#include <cmath>

namespace {

// The constant the filter was tuned with; kept so results stay the same.
constexpr float kPi = 3.14159265359f;

struct Biquad {
    float c0, c1, c2; // feed-forward, applied to x[n-2], x[n-1], x[n]
    float e0, e1;     // feedback, applied to y[n-2], y[n-1]
};

// The prototype 1 / (1 + a s + b s^2) at frequency ratio r, through the
// bilinear transform; all in single precision, in this order of operations.
bool design(const tagFilterParm& p, short kind, Biquad& q)
{
    float a = 0, b = 0, Q = 0, r = 0;
    switch (kind) {
    case FILTER_LOWPASS:
        a = 1.3614f;
        b = 1.3827f;
        break;
    case FILTER_HIGHPASS:
        a = 0.9846f;
        b = 0.7232f;
        break;
    case FILTER_BANDPASS:
        Q = (p.highFreq + p.lowFreq) / (p.highFreq - p.lowFreq) / 2;
        a = 1 / Q;
        b = 1;
        break;
    default:
        return false;
    }
    if (kind == FILTER_BANDPASS)
        r = 2 * float(p.rate) / (p.lowFreq + p.highFreq);
    else
        r = float(p.rate) / p.lowFreq;

    const float k = 1 / std::tan(kPi / r);
    const float bk2 = b * k * k;
    const float den = a * k + 1 + bk2;
    switch (kind) {
    case FILTER_LOWPASS:
        q.c0 = q.c2 = p.gain / den;
        q.c1 = 2 * q.c0;
        break;
    case FILTER_HIGHPASS:
        q.c0 = q.c2 = p.gain * b * k * k / den;
        q.c1 = -2 * q.c0;
        break;
    default:
        q.c0 = -p.gain * k / Q / den;
        q.c1 = 0;
        q.c2 = -q.c0;
        break;
    }
    q.e0 = (1 - a * k + bk2) / den;
    q.e1 = 2 * (1 - bk2) / den;
    return true;
}

bool acceptable(const tagFilterParm* p, short kind)
{
    if (!p || !p->input || !p->output || p->rate == 0)
        return false;
    if (kind == FILTER_BANDPASS)
        return p->highFreq > p->lowFreq;
    return p->lowFreq != 0;
}

} // namespace

extern "C" int Filter(tagFilterParm* p, short kind)
{
    Biquad q{};
    if (!acceptable(p, kind) || !design(*p, kind, q))
        return 0;

    // The two previous inputs are kept aside so that the output may overwrite
    // the input as it goes; fewer than three samples are all zero outputs.
    const float* x = p->input;
    float* y = p->output;
    const uint32_t n = p->count;
    float x2 = n > 0 ? x[0] : 0, x1 = n > 1 ? x[1] : 0;
    float y2 = 0, y1 = 0;
    for (uint32_t i = 0; i < n && i < 2; ++i)
        y[i] = 0;
    for (uint32_t i = 2; i < n; ++i) {
        const float x0 = x[i];
        const float y0 = q.c0 * x2 + q.c1 * x1 + q.c2 * x0 - q.e0 * y2 - q.e1 * y1;
        y[i] = y0;
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
    }
    return 1;
}
