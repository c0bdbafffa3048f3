// Channel statistics sum each row in 64-bit integers and the rows in
// doubles: a row of any width stays exact (32-bit row sums of squares
// overflow beyond 33 025 pixels).

#include "analysis/colour_statistics.h"

#include "analysis/rect_morphology.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct ChannelSums {
    double first[3] = {0, 0, 0};  // sum of a's bytes
    double second[3] = {0, 0, 0}; // sum of b's bytes
    double product[3] = {0, 0, 0};
};

// Sums of a, of b and of a * b per channel; a variance passes the same view
// twice.
ChannelSums SumChannels(const Bmp<Rgb<unsigned char>>& a, const Bmp<Rgb<unsigned char>>& b)
{
    ChannelSums sums;
    for (int y = 0; y < a.Height(); ++y) {
        const Rgb<unsigned char>* u = a.Row(y);
        const Rgb<unsigned char>* v = b.Row(y);
        int64_t su[3] = {0, 0, 0}, sv[3] = {0, 0, 0}, p[3] = {0, 0, 0};
        for (int x = 0; x < a.Width(); ++x)
            for (int k = 0; k < 3; ++k) {
                su[k] += u[x][k];
                sv[k] += v[x][k];
                p[k] += int64_t{u[x][k]} * v[x][k];
            }
        for (int k = 0; k < 3; ++k) {
            sums.first[k] += static_cast<double>(su[k]);
            sums.second[k] += static_cast<double>(sv[k]);
            sums.product[k] += static_cast<double>(p[k]);
        }
    }
    return sums;
}

bool Covariance(const Bmp<Rgb<unsigned char>>& a, const Bmp<Rgb<unsigned char>>& b, double out[3])
{
    const double n = static_cast<double>(int64_t{a.Width()} * a.Height());
    if (n < 2)
        return false;
    const ChannelSums sums = SumChannels(a, b);
    const double unbiased = n / (n - 1);
    for (int k = 0; k < 3; ++k)
        out[k] = (sums.product[k] / n - (sums.first[k] / n) * (sums.second[k] / n)) * unbiased;
    return true;
}

// target[i] = sums[i] / window, truncated. Below 2^14 rows the quotient
// (s + 0.5) / window in single precision truncates to the exact one: its
// fraction stays 0.5 / window away from the next integer while the rounding
// errors stay below 2^-15 for sums below 256 windows; floats keep the loop
// vectorised where integer division would not be.
void WindowMeans(uint8_t* target, const int32_t* sums, size_t count, int window)
{
    if (window >= (1 << 14)) {
        for (size_t i = 0; i < count; ++i)
            target[i] = static_cast<uint8_t>(sums[i] / window);
        return;
    }
    const float reciprocal = 1.0f / static_cast<float>(window);
    for (size_t i = 0; i < count; ++i)
        target[i] = static_cast<uint8_t>(static_cast<int32_t>((static_cast<float>(sums[i]) + 0.5f) * reciprocal));
}

} // namespace

bool RgbZoneVariance(const Bmp<Rgb<unsigned char>>& in, double out[3])
{
    return Covariance(in, in, out);
}

bool RgbZoneCovariance(const Bmp<Rgb<unsigned char>>& a, const Bmp<Rgb<unsigned char>>& b, double out[3])
{
    return Covariance(a, b, out);
}

bool RgbBoxMeanVertical(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int r)
{
    const int width = in.Width(), height = in.Height();
    if (r <= 0 || r >= height / 2 || out.Width() != width || out.Height() != height)
        return false; // r < height / 2 is 2r + 1 < height without overflow
    const int window = 2 * r + 1;
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    // A ring of the window's rows: slot `oldest` leaves next.
    std::vector<uint8_t> ring(rowBytes * window);
    std::vector<int32_t> sums(rowBytes, r); // r rounds the division
    for (int s = 0; s < window; ++s) {
        const uint8_t* source = &in.Row(std::max(0, s - r))[0][0];
        std::memcpy(&ring[rowBytes * s], source, rowBytes);
        for (size_t i = 0; i < rowBytes; ++i)
            sums[i] += source[i];
    }
    int oldest = 0;
    for (int y = 0; y < height; ++y) {
        WindowMeans(&out.Row(y)[0][0], sums.data(), rowBytes, window);
        if (y + 1 == height)
            break;
        // The row entering lies below y, so in place it is still unwritten.
        const uint8_t* source = &in.Row(std::min(y + r + 1, height - 1))[0][0];
        uint8_t* leaving = &ring[rowBytes * oldest];
        for (size_t i = 0; i < rowBytes; ++i)
            sums[i] += source[i] - leaving[i];
        std::memcpy(leaving, source, rowBytes);
        oldest = (oldest + 1) % window;
    }
    return true;
}

void RgbToGreyMaxChroma(const Bmp<unsigned char>& out, const Bmp<Rgb<unsigned char>>& in, int a)
{
    for (int y = 0; y < out.Height(); ++y) {
        const Rgb<unsigned char>* from = in.Row(y);
        unsigned char* to = out.Row(y);
        for (int x = 0; x < out.Width(); ++x) {
            const auto [smallest, largest] = std::minmax({from[x][0], from[x][1], from[x][2]});
            const int64_t grey = largest + ((int64_t{largest - smallest} * a) >> 8);
            to[x] = static_cast<unsigned char>(std::clamp<int64_t>(grey, 0, 255)); // a < 0 may go below 0
        }
    }
}

bool RgbGreenExcess(const Bmp<unsigned char>& out, const Bmp<Rgb<unsigned char>>& in,
                    const Bmp<unsigned char>& correction)
{
    for (int y = 0; y < out.Height(); ++y) {
        const Rgb<unsigned char>* from = in.Row(y);
        const unsigned char* k = correction.Row(y);
        unsigned char* to = out.Row(y);
        for (int x = 0; x < out.Width(); ++x) {
            const int grey = 3 * from[x][1] - 2 * from[x][0] + 192 - 3 * k[x] / 4;
            to[x] = static_cast<unsigned char>(std::clamp(grey, 0, 255));
        }
    }
    BmpClose(out, out, 0, 2);
    return true;
}
