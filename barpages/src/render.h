#pragma once
// Drawing a module matrix on a page, and what happens to a page between
// printer and scanner.

#include <cstdint>
#include <random>
#include <vector>

#include "barpages/bar_pages.h"
#include "symbol.h"

namespace barpages {

struct GreyImage {
    int width = 0, height = 0;
    std::vector<float> pixels; // 0 black .. 255 white

    float& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Where the symbol lies: its corners on the page and the page's size.
struct Placement {
    int width = 0, height = 0;
    double modulePixels = 0;
    double angle = 0; // radians
    PointD centre{};
    PointD corners[4]{};
};

Placement Place(const ModuleMatrix& matrix, const PageSpec& spec);

// The symbol's ink coverage, sampled 4 x 4 times a pixel, as grey levels
// between paper (255) and ink.
GreyImage Draw(const ModuleMatrix& matrix, const Placement& place, const PageSpec& spec);

// Squares of ink or paper, a third of a module wide, at random places.
void Speckle(GreyImage& image, const PageSpec& spec, double modulePixels, std::mt19937& random);
void Blur(GreyImage& image, double sigma);
void AddNoise(GreyImage& image, double sigma, std::mt19937& random);

std::vector<uint8_t> Quantise(const GreyImage& image);

// The grey level at or below which a pixel is black, by Otsu's method.
int OtsuThreshold(const std::vector<uint8_t>& grey);

} // namespace barpages
