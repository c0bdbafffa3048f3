// Hue separation: histograms, peaks and colours of the two dominant inks,
// then one decomposition per pixel on the inverted basis.

#include "analysis/hue_separation.h"

#include "analysis/colour_basis.h"
#include "analysis/hue_peaks.h"

#include <memory>
#include <new>

namespace {

constexpr int kBins = 256;

// The colour of a (hue bin, chroma bin) pair; a missing peak (-1) is
// carried on as bin -1, a hue just below the range.
void PeakColour(uint8_t out[3], int hueBin, int chromaBin)
{
    uint8_t colour[3];
    ColourForHueChroma(colour, hueBin / double(kBins), chromaBin / double(kBins));
    StretchColourInk(out, colour);
}

} // namespace

bool RgbSeparateHueChroma(const Bmp<Rgb<unsigned char>>& in, [[maybe_unused]] const Rgb<unsigned char>& colour,
                          [[maybe_unused]] const Bmp<unsigned char>* out1, const Bmp<unsigned char>* out2)
{
    std::unique_ptr<double[]> block(new (std::nothrow) double[kBins * kBins]);
    if (!block)
        return false;
    double* rows[kBins];
    for (int i = 0; i < kBins; ++i)
        rows[i] = block.get() + i * kBins;

    double max = 0;
    int hue1 = -1, hue2 = -1;
    HueHistogram(max, rows[0], kBins, 0.2, 0.1, in);
    TwoHuePeaks(hue1, hue2, rows[0], kBins, max / 100, 4);

    int chroma1 = -1, chroma2 = -1;
    HueChromaHistogram(max, rows, kBins, in);
    ChromaPeakInHueBand(chroma1, rows, kBins, hue1, max / 100, 4);
    ChromaPeakInHueBand(chroma2, rows, kBins, hue2, max / 100, 4);

    uint8_t p[3], q[3];
    PeakColour(p, hue1, chroma1);
    PeakColour(q, hue2, chroma2);
    double basis[3][3];
    double* const basisRows[3] = {basis[0], basis[1], basis[2]};
    if (!ColourBasisMatrix(p, q, basisRows))
        return false;

    if (out2)
        for (int y = 0; y < out2->Height(); ++y) {
            const Rgb<unsigned char>* from = in.Row(y);
            unsigned char* to = out2->Row(y);
            for (int x = 0; x < out2->Width(); ++x)
                SeparationValue(from[x].c, basisRows, to[x]);
        }
    return true;
}
