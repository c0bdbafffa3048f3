// libFuzzer entry: bar fragments (16-byte records: the upright box as four
// int16, then the thickness, the centre's offset in the box, the axis's
// offset, and how many pixels lower (signed) the page shows the box, as a
// turn does) through the PDF417 locator, and the same bytes as a small grey
// image through the module grid's skew search, sampling, levels and trim.

#include "fuzz_support.h"
#include "pdf417/pdf417_grid_profile.h"
#include "pdf417/pdf417_locate.h"
#include "pdf417/pdf417_module_levels.h"
#include "pdf417/pdf417_skew_profiles.h"
#include "recognition/line_fragments.h"
#include "recognition/recog_params.h"

#include <trelbis/recog.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr size_t kMostFragments = 2000;

// A home folder with "fixbin" beside it, so the locator goes past its table.
void MakeHome()
{
    const auto& root = fuzz::runFolder();
    std::filesystem::create_directories(root / "home");
    std::filesystem::create_directories(root / "fixbin");
    setenv("BASLO_HOME", (root / "home").c_str(), 1);
}

void Locate(const uint8_t* data, size_t size)
{
    std::vector<BarFragment> bars(std::min(size / 16, kMostFragments));
    for (size_t i = 0; i < bars.size(); ++i) {
        const uint8_t* r = data + i * 16;
        BarFragment& f = bars[i];
        std::memcpy(&f.idealBox, r, sizeof f.idealBox);
        f.box = f.idealBox;
        f.box.top = int16_t(f.box.top + int8_t(r[11]));
        f.box.bottom = int16_t(f.box.bottom + int8_t(r[11]));
        f.thickness = r[8];
        f.centreX = f.idealBox.left + r[9] / 8.0;
        f.idealA = {int16_t(f.idealBox.left + r[10]), f.idealBox.top};
        f.idealB = {int16_t(f.idealBox.left + r[10]), f.idealBox.bottom};
    }
    tagBarField field{};
    field.code = BAR_PDF417;
    field.flags = size & 1;
    field.zone = {0, 0, 2000, 2000};
    tagPdf417Area area{};
    LocatePdf417(bars.data(), int32_t(bars.size()), &field, &area);
    if (area.rows)
        __builtin_trap(); // no page: no byte map
}

void Grid(const uint8_t* data, size_t size)
{
    if (size < 4)
        return;
    const int32_t width = 8 + data[0] % 56;
    const int32_t height = std::min<int32_t>(8 + data[1] % 56, int32_t((size - 2) / size_t(width)));
    if (height < 3)
        return;
    const GreyView image{data + 2, width, height, width, 8};
    int32_t skew = int8_t(data[2]);
    RefineSkew(&skew, image, 4, 2);
    std::vector<double> profile(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x)
        profile[size_t(x)] = image.At(x, height / 2);
    std::vector<int32_t> modules, rows = {0, height / 2, height - 1};
    if (FitGrid(&modules, profile.data(), width, 2 + data[3] % 8, 1) < 0 || modules.size() < 2)
        return;
    const int32_t count = int32_t(modules.size());
    RefineModuleGrid(modules.data(), count, profile.data(), width, 0);
    auto levels = std::make_unique<ModuleMap>(), greys = std::make_unique<ModuleMap>();
    if (!SampleModules(greys.get(), image, modules.data(), count, rows.data(), 3, skew))
        return;
    *levels = *greys;
    bool low = false;
    if (QuantiseModules(levels.get(), greys.get(), &low))
        TrimModuleMap(levels.get(), greys.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const bool ready = (init_par("/nonexistent/struct.ini", 0), MakeHome(), true);
    (void)ready;
    Locate(data, size);
    Grid(data, size);
    return 0;
}
