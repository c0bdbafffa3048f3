#pragma once
// Gradient profiles of a grey symbol image along turned columns and rows,
// and the skew that lines its rows up best.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// An 8-bit image: rows of `stride` bytes in memory order.
struct GreyView {
    const uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0, stride = 0;
    int32_t bitsPerPixel = 8;
    uint8_t At(int32_t x, int32_t y) const { return pixels[std::size_t(y) * std::size_t(stride) + std::size_t(x)]; }
};

// Per turned column: the sums of horizontal differences and of their
// squares; per turned row the same for vertical differences. Empty vectors
// are not filled.
struct SkewProfiles {
    std::vector<double> columnSums, columnSquares, rowSums, rowSquares;
};

// Fills the profiles that have room (width or height entries), each
// difference shared between the two columns or rows its turned coordinate
// falls between.
void FillSkewProfiles(SkewProfiles* profiles, const GreyView& image, int32_t skew);
// The same for `count` skews in one pass over the image, profiles[k] for
// skews[k]; each comes out as filling it alone would.
void FillSkewProfiles(SkewProfiles* profiles, const int32_t* skews, int32_t count, const GreyView& image);

// Row profiles are filled four skews to a vector register where the
// processor has AVX2, two otherwise, with the same results; false keeps them
// to two, as tests of that road need. The setting before.
bool UseWideSkewLanes(bool wide);

// The measures RefineSkew adds up, by bit.
inline constexpr int kMeasureColumnEnergy = 1;
inline constexpr int kMeasureColumnContrast = 2;
inline constexpr int kMeasureRowEnergy = 4;
inline constexpr int kMeasureRowContrast = 8;

// The skew within skew +- range with the smallest measure (ties: the first,
// but 0 wins one). False when the image is not 8-bit.
bool RefineSkew(int32_t* skew, const GreyView& image, int measures, int32_t range);

namespace pdf417_profiles {
class ImageDifferences;
}

// RefineSkew and FillSkewProfiles over one image, whose differences are
// made when first needed and kept for what follows: the profiles at the
// skew found come from the differences the search made.
class SkewSearch {
public:
    explicit SkewSearch(const GreyView& image);
    ~SkewSearch();
    bool Refine(int32_t* skew, int measures, int32_t range);
    void Fill(SkewProfiles* profiles, const int32_t* skews, int32_t count);

private:
    struct Kept {
        std::unique_ptr<pdf417_profiles::ImageDifferences> differences;
        bool withZeros = false;
    };
    const pdf417_profiles::ImageDifferences* Differences(bool columns, bool withZeros);

    GreyView image_;
    Kept across_, down_;
};

struct ModuleMap;

// numerator / r rounded, halves away from zero, as std::round does, from
// the product with inverse (1 / r): the division is made only where the
// product lies so near a half that the two could round apart.
int64_t RoundTurned(double numerator, double r, double inverse);

// Every module's mean grey over the pixels in its central 70 % both ways,
// 255 for a module no pixel reaches; map row 0 is the grid's last row in
// memory order. False for a grid without a column or a row, or one larger
// than the map.
bool SampleModules(ModuleMap* greys, const GreyView& image, const int32_t* modules, int32_t moduleCount,
                   const int32_t* rows, int32_t rowCount, int32_t skew);
