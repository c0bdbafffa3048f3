// Drawing symbols and spoiling pages.

#include "render.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace barpages {

namespace {

// Draws a module matrix onto a white grey-level image and degrades it in memory. Place fixes the
// page size and the turned corners, and Draw maps points of the page back through that placement
// to find how much ink covers a pixel. Speckle, Blur and AddNoise then change the float image in
// place, and return at once when their setting is zero or less. Quantise rounds the result to
// bytes, and OtsuThreshold picks the level that splits ink from paper. The random steps share the
// caller's generator, so their order is part of what a seed means.
constexpr int kSamples = 4; // a side

// Uniform in [0, 1) from the generator's own bits, the same on every
// platform (the standard's distributions are not).
double Uniform(std::mt19937& random) { return random() / 4294967296.0; }

double Gaussian(std::mt19937& random)
{
    // Box-Muller: two uniform numbers make one normal one. Taking u from 1 downwards puts it in
    // (0, 1], so the logarithm never sees zero.
    const double u = 1.0 - Uniform(random), v = Uniform(random);
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * M_PI * v);
}

// Dark at (u, v) once dark areas have grown by `half` modules on every
// side (shrunk for a negative one): any (all) of the corners of the square
// of that half side around the point.
bool GrownDark(const ModuleMatrix& m, double u, double v, double half)
{
    if (half == 0)
        return m.Dark(u, v);
    // The corners are enough because Draw holds half to 0.45: the square is at most 0.9 of a
    // module wide and cannot skip over a whole module between them. Points outside the matrix
    // count as light, so thinning also eats the symbol's outer edge.
    const double h = std::abs(half);
    const std::array<bool, 4> corners{m.Dark(u - h, v - h), m.Dark(u + h, v - h), m.Dark(u - h, v + h),
                                      m.Dark(u + h, v + h)};
    if (half > 0)
        return std::any_of(corners.begin(), corners.end(), [](bool b) { return b; });
    return std::all_of(corners.begin(), corners.end(), [](bool b) { return b; });
}

} // namespace

Placement Place(const ModuleMatrix& matrix, const PageSpec& spec)
{
    Placement p;
    // 0.33 mm at 300 dpi gives about 3.9 pixels. It is kept as a fraction, so module edges may
    // fall inside pixels.
    p.modulePixels = spec.moduleMm / 25.4 * spec.dpi;
    p.angle = spec.rotationDegrees * M_PI / 180.0;
    const double w = matrix.columns * p.modulePixels, h = matrix.Height() * p.modulePixels;
    const double c = std::cos(p.angle), s = std::sin(p.angle);
    // Sides of the upright box around the turned symbol. At 0 degrees they are w and h, at 90
    // degrees h and w.
    const double boxW = std::abs(c) * w + std::abs(s) * h, boxH = std::abs(s) * w + std::abs(c) * h;
    const double quiet = spec.quietModules * p.modulePixels;
    p.width = int(std::ceil(boxW + 2 * quiet)) + 2;
    p.height = int(std::ceil(boxH + 2 * quiet)) + 2;
    p.centre = {p.width / 2.0, p.height / 2.0};
    const PointD upright[4] = {{-w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}};
    // Rotates about the page centre with y running down, so a positive angle turns clockwise. At
    // 90 degrees the top-left corner lands at the top right; the array keeps the order of the
    // upright symbol.
    for (int i = 0; i < 4; ++i)
        p.corners[i] = {p.centre.x + upright[i].x * c - upright[i].y * s,
                        p.centre.y + upright[i].x * s + upright[i].y * c};
    return p;
}

GreyImage Draw(const ModuleMatrix& matrix, const Placement& place, const PageSpec& spec)
{
    GreyImage image{place.width, place.height, std::vector<float>(size_t(place.width) * size_t(place.height), 255.f)};
    const float ink = float(255.0 * (1.0 - std::clamp(spec.contrast, 0.0, 1.0)));
    const double c = std::cos(place.angle), s = std::sin(place.angle);
    // growthPixels is the total widening, so half goes to either side, converted to modules: 1
    // pixel at 4 pixels a module is 0.125.
    const double half = std::clamp(spec.growthPixels / 2 / place.modulePixels, -0.45, 0.45);
    const double w = matrix.columns, h = matrix.Height();
    // Only pixels near the turned symbol need sampling.
    double minX = place.width, minY = place.height, maxX = 0, maxY = 0;
    for (const PointD& corner : place.corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    const int x0 = std::max(0, int(minX) - 3), x1 = std::min(place.width - 1, int(maxX) + 3);
    const int y0 = std::max(0, int(minY) - 3), y1 = std::min(place.height - 1, int(maxY) + 3);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int dark = 0;
            for (int j = 0; j < kSamples; ++j)
                for (int i = 0; i < kSamples; ++i) {
                    // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel, evenly spread and off its
                    // borders.
                    const double dx = x + (i + 0.5) / kSamples - place.centre.x;
                    const double dy = y + (j + 0.5) / kSamples - place.centre.y;
                    // The inverse of the rotation in Place, then a shift from the symbol's centre
                    // to its top-left corner, giving u in modules and v in the units of the row
                    // heights. The signs here and in Place must agree, or the truth's corners no
                    // longer match the drawing.
                    const double u = (dx * c + dy * s) / place.modulePixels + w / 2;
                    const double v = (-dx * s + dy * c) / place.modulePixels + h / 2;
                    dark += GrownDark(matrix, u, v, half);
                }
            // With black ink, 8 dark samples of 16 give 127.5.
            const float coverage = float(dark) / (kSamples * kSamples);
            image.At(x, y) = 255.f - coverage * (255.f - ink);
        }
    return image;
}

void Speckle(GreyImage& image, const PageSpec& spec, double modulePixels, std::mt19937& random)
{
    if (spec.speckle <= 0)
        return;
    const float ink = float(255.0 * (1.0 - std::clamp(spec.contrast, 0.0, 1.0)));
    // At 3.9 pixels a module this is 1 pixel, at 12 it is 4.
    const int side = std::max(1, int(std::lround(modulePixels / 3)));
    // Counts the specks, not the pixels they cover: a share of 0.001 on a 1000 x 1000 page makes
    // 1000 specks, of side x side pixels apiece unless cut by the right or bottom edge.
    const auto count = long(std::lround(spec.speckle * image.width * image.height));
    for (long n = 0; n < count; ++n) {
        // Uniform stays below 1, so x and y stay below the width and height. Three numbers are
        // drawn per speck, in a fixed order.
        const int x = int(Uniform(random) * image.width), y = int(Uniform(random) * image.height);
        const float level = Uniform(random) < 0.5 ? ink : 255.f;
        for (int j = y; j < std::min(image.height, y + side); ++j)
            for (int i = x; i < std::min(image.width, x + side); ++i)
                image.At(i, j) = level;
    }
}

void Blur(GreyImage& image, double sigma)
{
    if (sigma <= 0)
        return;
    // Three sigmas hold nearly all of the bell curve. A sigma of 1.5 gives radius 5 and 11
    // weights.
    const int radius = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<float> kernel(size_t(2 * radius + 1));
    float sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[size_t(i + radius)] = float(std::exp(-i * i / (2 * sigma * sigma)));
    // Weights adding up to 1 leave flat paper and flat ink at their levels.
    for (float& k : kernel)
        k /= sum;
    // Rows, then columns; the edge pixels stand for what lies beyond.
    std::vector<float> pass(image.pixels.size());
    // Repeating the edge pixel keeps the weights whole at the border, so white margins do not
    // darken there.
    auto at = [](int v, int n) { return std::clamp(v, 0, n - 1); };
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            float v = 0;
            for (int i = -radius; i <= radius; ++i)
                v += kernel[size_t(i + radius)] * image.At(at(x + i, image.width), y);
            pass[size_t(y) * size_t(image.width) + size_t(x)] = v;
        }
    // Reads only the row pass, so writing straight into the image does not feed blurred values
    // back in.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            float v = 0;
            for (int i = -radius; i <= radius; ++i)
                v += kernel[size_t(i + radius)] * pass[size_t(at(y + i, image.height)) * size_t(image.width) + size_t(x)];
            image.At(x, y) = v;
        }
}

void AddNoise(GreyImage& image, double sigma, std::mt19937& random)
{
    if (sigma <= 0)
        return;
    // Levels may leave 0 to 255 here; Quantise clamps them. Every pixel uses two random numbers,
    // in row order.
    for (float& p : image.pixels)
        p += float(sigma * Gaussian(random));
}

std::vector<uint8_t> Quantise(const GreyImage& image)
{
    std::vector<uint8_t> grey(image.pixels.size());
    // Halves round away from zero, so 127.5 becomes 128.
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = uint8_t(std::clamp(std::lround(image.pixels[i]), 0L, 255L));
    return grey;
}

int OtsuThreshold(const std::vector<uint8_t>& grey)
{
    std::array<double, 256> histogram{};
    for (const uint8_t g : grey)
        ++histogram[g];
    const double total = double(grey.size());
    double sumAll = 0;
    for (int i = 0; i < 256; ++i)
        sumAll += i * histogram[size_t(i)];
    double below = 0, sumBelow = 0, best = -1;
    // Stands when the page has a single level, since no split then has pixels on both sides.
    int threshold = 127;
    for (int t = 0; t < 255; ++t) {
        below += histogram[size_t(t)];
        sumBelow += t * histogram[size_t(t)];
        const double above = total - below;
        if (below == 0 || above == 0)
            continue;
        const double meanBelow = sumBelow / below, meanAbove = (sumAll - sumBelow) / above;
        // The variance between the two classes, left unscaled by the squared pixel count, which
        // does not change which t wins.
        const double between = below * above * (meanBelow - meanAbove) * (meanBelow - meanAbove);
        // The strict comparison keeps the lowest of equal splits. A page of only 0 and 255 scores
        // the same for every t and gets 0, which still leaves 255 as paper.
        if (between > best) {
            best = between;
            threshold = t;
        }
    }
    return threshold;
}

} // namespace barpages
