#pragma once
// The synthetic A4 page the bitmap benchmarks measure on, and each
// benchmark's inputs made once for the top quarters of it, so that the cost
// can be read against the number of pixels.

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdint>
#include <map>
#include <memory>

namespace ostrel_bench {

// The print's truth (1 bit) and its grey scan, drawn once.
struct BenchPage {
    QImage truth, grey;
};
const BenchPage& StandardPage();

// The inputs of the top `quarters` quarters of the standard page: made on
// first use by make(inputs, truth, grey) with the parts of the two images
// and the inputs' width and height already set, then kept.
template <typename Inputs, typename Make>
const Inputs& InputsOfQuarters(int quarters, Make make)
{
    static std::map<int, std::unique_ptr<Inputs>> made;
    std::unique_ptr<Inputs>& inputs = made[quarters];
    if (!inputs) {
        const BenchPage& page = StandardPage();
        inputs = std::make_unique<Inputs>();
        inputs->width = page.truth.width();
        inputs->height = page.truth.height() * quarters / 4;
        make(*inputs, page.truth.copy(0, 0, inputs->width, inputs->height),
             page.grey.copy(0, 0, inputs->width, inputs->height));
    }
    return *inputs;
}

// Counts the pixels of `inputs` as the run's items and its complexity N.
template <typename Inputs>
void Measure(benchmark::State& state, const Inputs& inputs)
{
    const int64_t pixels = int64_t{inputs.width} * inputs.height;
    state.SetComplexityN(pixels);
    state.SetItemsProcessed(state.iterations() * pixels);
}

} // namespace ostrel_bench
