// Level histograms: a 256-entry bin table keeps divisions out of the pixel
// loop; the normalising products are 64-bit, the counts stay 32-bit.

#include "analysis/level_histograms.h"

#include <algorithm>

namespace {

// The limit of 256 keeps every bin index within a uint8_t: for n = 256, level 255 gives bin 255.
bool ValidBins(int n)
{
    return n >= 2 && n <= 256;
}

// The width is widened first, so the product is formed in 64 bits and cannot overflow an int.
int64_t PixelCount(int width, int height)
{
    return int64_t{width} * height;
}

// Scales counts in place to a common total. The pixel count is a divisor, so it must not be zero.
void Normalise(int32_t* counts, int64_t size, int64_t pixels)
{
    // For 1000 pixels the factor is 1073742, and a count of 250 becomes 1048576, a quarter of
    // 2^22.
    const int64_t factor = ((int64_t{1} << 30) + pixels / 2) / pixels;
    for (int64_t i = 0; i < size; ++i)
        counts[i] = static_cast<int32_t>((counts[i] * factor + 128) >> 8);
}

} // namespace

// Since l is at most 255, l * n / 256 stays below n and always indexes an n-entry histogram. For n
// = 10, level 25 falls in bin 0 and level 26 in bin 1.
void LevelBins(int n, uint8_t bins[256])
{
    for (int l = 0; l < 256; ++l)
        bins[l] = static_cast<uint8_t>(l * n / 256);
}

namespace {

// A colour's level is its rounded channel mean.
int Level(unsigned char grey)
{
    return grey;
}

int Level(const Rgb<unsigned char>& colour)
{
    // Adding 1 before dividing by 3 rounds to nearest: a sum of 5 gives 2, a sum of 4 gives 1, and
    // the largest sum, 765, gives 255.
    return (colour[0] + colour[1] + colour[2] + 1) / 3;
}

// The Level overload for the pixel type is the only difference between the grey and colour forms.
template <typename Pixel>
bool LevelHistogram(int n, int32_t* hist, const Bmp<Pixel>& in)
{
    if (!ValidBins(n))
        return false;
    uint8_t bins[256];
    LevelBins(n, bins);
    std::fill(hist, hist + n, 0);
    for (int y = 0; y < in.Height(); ++y) {
        const Pixel* row = in.Row(y);
        for (int x = 0; x < in.Width(); ++x)
            ++hist[bins[Level(row[x])]];
    }
    Normalise(hist, n, PixelCount(in.Width(), in.Height()));
    return true;
}

} // namespace

bool GreyHistogram(int n, int32_t* hist, const Bmp<unsigned char>& in)
{
    return LevelHistogram(n, hist, in);
}

bool RgbLevelHistogram(int n, int32_t* hist, const Bmp<Rgb<unsigned char>>& in)
{
    return LevelHistogram(n, hist, in);
}

bool RgbChannelHistograms(int n, int32_t* red, int32_t* green, int32_t* blue, const Bmp<Rgb<unsigned char>>& in)
{
    if (!ValidBins(n))
        return false;
    uint8_t bins[256];
    LevelBins(n, bins);
    // The pixel loop only increments, so old contents must be cleared first, and only after n has
    // been accepted.
    for (int32_t* hist : {red, green, blue})
        std::fill(hist, hist + n, 0);
    for (int y = 0; y < in.Height(); ++y) {
        const Rgb<unsigned char>* row = in.Row(y);
        for (int x = 0; x < in.Width(); ++x) {
            ++blue[bins[row[x][0]]];
            ++green[bins[row[x][1]]];
            ++red[bins[row[x][2]]];
        }
    }
    const int64_t pixels = PixelCount(in.Width(), in.Height());
    for (int32_t* hist : {red, green, blue})
        Normalise(hist, n, pixels);
    return true;
}

bool RgbColourHistogram3D(int n, int32_t*** hist, const Bmp<Rgb<unsigned char>>& in)
{
    if (!ValidBins(n))
        return false;
    uint8_t bins[256];
    LevelBins(n, bins);
    // Each row is cleared through its own pointer, so the rows need not be contiguous in memory.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            std::fill(hist[i][j], hist[i][j] + n, 0);
    for (int y = 0; y < in.Height(); ++y) {
        const Rgb<unsigned char>* row = in.Row(y);
        for (int x = 0; x < in.Width(); ++x)
            ++hist[bins[row[x][2]]][bins[row[x][1]]][bins[row[x][0]]];
    }
    // Every row is divided by the pixel count of the whole view, so the full cube, not each row,
    // sums to about 2^22.
    const int64_t pixels = PixelCount(in.Width(), in.Height());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            Normalise(hist[i][j], n, pixels);
    return true;
}

bool CumulateHistogram(int n, int32_t* out, const int32_t* in)
{
    if (n < 0)
        return false;
    if (n == 0)
        return true;
    // Reading in[0] requires n > 0, hence the earlier return for zero.
    out[0] = in[0];
    for (int i = 0; i + 1 < n; ++i)
        out[i + 1] = out[i] + in[i + 1];
    return true;
}

bool MatchHistogramTable(int n, uint8_t* table, const int32_t* reference, const int32_t* changed)
{
    if (n < 0 || n > 256)
        return false;
    // j is kept between levels and never moves back, which makes the table non-decreasing. It
    // stops at n - 1 when no reference count is large enough. Reference {2, 5, 9} and changed {1,
    // 6, 9} give {0, 2, 2}.
    int j = 0;
    for (int i = 0; i < n; ++i) {
        while (j < n - 1 && reference[j] < changed[i])
            ++j;
        table[i] = static_cast<uint8_t>(j);
    }
    return true;
}
