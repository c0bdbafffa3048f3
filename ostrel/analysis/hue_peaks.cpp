// Hue and chroma histograms with logarithmic bins, and their peak searches.

#include "analysis/hue_peaks.h"

#include <algorithm>
#include <cmath>

namespace {

// Collects the hues and chromas of an image in histograms and finds their peaks. A pixel that is
// neither too dark, too light nor too grey adds its squared chroma to a bin, so strong colours
// weigh more, and the sums are then replaced by logarithms. TwoHuePeaks searches a hue histogram
// and ChromaPeakInHueBand the rows of a hue and chroma table. ColourForHueChroma goes the other
// way, from a hue fraction and a chroma to a colour.
constexpr double kHalfTurn = 3.142;

// sqrt(3/2) times the colour's distance from the grey diagonal.
double ChromaRoot(double b0, double b1, double b2)
{
    return std::sqrt(std::max(0.0, b2 * b2 + b1 * b1 + b0 * b0 - b2 * b1 - b1 * b0 - b0 * b2));
}

int LimitedBin(double value, int n)
{
    return std::clamp(static_cast<int>(value), 0, n - 1);
}

// Every cell becomes ln(cell + 1); the largest, at least 1.
double Logarithms(double* cells, int count)
{
    // At least 1 even for an empty histogram, so a caller can divide by it.
    double max = 1.0;
    for (int i = 0; i < count; ++i) {
        cells[i] = std::log(cells[i] + 1);
        max = std::max(max, cells[i]);
    }
    return max;
}

// The index of the largest value strictly above the threshold, or -1.
int Highest(const double* values, int n, double threshold)
{
    int best = -1;
    double top = threshold;
    for (int i = 0; i < n; ++i)
        if (values[i] > top) {
            top = values[i];
            best = i;
        }
    return best;
}

// Clears the peak and the bins falling away from it on both sides.
void ClearPeak(double* hist, int n, int peak)
{
    if (peak < 0)
        return;
    // Each bin is cleared only after the next one proves no higher. From 1 5 3 2 4 with the peak
    // at 1, the result is 1 0 0 2 4: the valley and the end bin keep their values.
    for (int i = peak + 2; i < n && !(hist[i] > hist[i - 1]); ++i)
        hist[i - 1] = 0;
    for (int i = peak - 1; i >= 0 && !(hist[i] > hist[i + 1]); --i)
        hist[i + 1] = 0;
    hist[peak] = 0;
}

} // namespace

double ColourHue(const uint8_t c[3])
{
    // Full c[2] alone gives 0, c[1] alone +120 degrees and c[0] alone -120; greys give 0.
    return std::atan2(std::sqrt(3.0) * (c[1] - c[0]), 2.0 * c[2] - c[1] - c[0]);
}

double ColourChroma(const uint8_t c[3])
{
    // The result runs from 0 for grey to 1 for a single component; black is set to 0 to avoid
    // dividing by 0.
    const int sum = c[0] + c[1] + c[2];
    return sum > 0 ? ChromaRoot(c[0], c[1], c[2]) / sum : 0.0;
}

double HueFraction(double hue)
{
    // As kHalfTurn is slightly above pi, the fraction stays strictly between 0 and 1.
    return hue / 2 / kHalfTurn + 0.5;
}

int HueBin(double hue, int n)
{
    // Adding 0.5 rounds to the nearest bin, and the limit puts values that round to n into bin n -
    // 1.
    return LimitedBin(n * HueFraction(hue) + 0.5, n);
}

int ChromaBin(double chroma, int n)
{
    return LimitedBin(chroma * n + 0.5, n);
}

void HueHistogram(double& max, double* hist, int n, double margin, double chromaMinimum,
                  const Bmp<Rgb<unsigned char>>& in)
{
    std::fill(hist, hist + n, 0.0);
    for (int y = 0; y < in.Height(); ++y) {
        const Rgb<unsigned char>* row = in.Row(y);
        for (int x = 0; x < in.Width(); ++x) {
            const uint8_t* c = row[x].c;
            const double luminance = (c[0] + c[1] + c[2]) / 768.0;
            if (luminance < margin || luminance > 1 - margin)
                continue;
            const double chroma = ColourChroma(c);
            if (chroma >= chromaMinimum)
                hist[HueBin(ColourHue(c), n)] += chroma * chroma;
        }
    }
    max = Logarithms(hist, n);
}

void HueChromaHistogram(double& max, double* const* rows, int n, const Bmp<Rgb<unsigned char>>& in)
{
    for (int i = 0; i < n; ++i)
        std::fill(rows[i], rows[i] + n, 0.0);
    for (int y = 0; y < in.Height(); ++y) {
        const Rgb<unsigned char>* row = in.Row(y);
        for (int x = 0; x < in.Width(); ++x) {
            const uint8_t* c = row[x].c;
            const int sum = c[0] + c[1] + c[2];
            if (sum < 3 * 16 || sum >= 3 * (255 - 16))
                continue; // too dark or too light for a reliable hue
            const double chroma = ColourChroma(c);
            if (chroma >= 0.01)
                rows[HueBin(ColourHue(c), n)][ChromaBin(chroma, n)] += chroma * chroma;
        }
    }
    max = 1.0;
    for (int i = 0; i < n; ++i)
        max = std::max(max, Logarithms(rows[i], n));
}

void TwoHuePeaks(int& first, int& second, double* hist, int n, double threshold, int separation)
{
    // The search clears bins as it goes, so the histogram is used up afterwards.
    first = Highest(hist, n, threshold);
    ClearPeak(hist, n, first);
    // Drops peaks too close to the first. Each round clears at least the bin it found, so a
    // threshold of 0 or more ensures an end; without a first peak, second is -1 at once.
    do {
        second = Highest(hist, n, threshold);
        ClearPeak(hist, n, second);
    } while (second >= 0 && std::abs(second - first) < separation);
}

void ChromaPeakInHueBand(int& out, const double* const* rows, int n, int hueBin, double threshold, int halfWidth)
{
    out = -1;
    double top = threshold;
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        // The band wraps around the hue circle: for hueBin 1, halfWidth 2 and n = 36 it sums rows
        // 35, 0, 1, 2 and 3.
        for (int r = hueBin - halfWidth; r <= hueBin + halfWidth; ++r)
            sum += rows[((r % n) + n) % n][i];
        if (sum > top) {
            top = sum;
            out = i;
        }
    }
}

void ColourForHueChroma(uint8_t out[3], double hue, double chroma)
{
    double best = 100000;
    // Tries all 32896 colours whose components add up to 255, which is why the chroma divides by
    // 255; the first of equally near ones stays.
    for (int b0 = 0; b0 <= 255; ++b0)
        for (int b1 = 0; b0 + b1 <= 255; ++b1) {
            const uint8_t c[3] = {static_cast<uint8_t>(b0), static_cast<uint8_t>(b1),
                                  static_cast<uint8_t>(255 - b0 - b1)};
            const double dc = chroma - ChromaRoot(c[0], c[1], c[2]) / 255;
            // `hue` is compared as a fraction from HueFraction, not as an angle.
            const double dh = hue - HueFraction(ColourHue(c));
            const double distance = std::sqrt(dc * dc + dh * dh);
            if (distance < best) {
                best = distance;
                std::copy(c, c + 3, out);
            }
        }
}
