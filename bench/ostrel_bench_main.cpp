// The main of every bitmap-library benchmark: the page maker draws its text
// through Qt, which needs an application (offscreen, so no display), and the
// OpenCV anchors run on one thread, as the library does.

#include "ostrel_bench_page.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <opencv2/core.hpp>

#include "engine_testing/synthetic_page.h"

const ostrel_bench::BenchPage& ostrel_bench::StandardPage()
{
    static const BenchPage page = [] {
        const engine_testing::SyntheticPage made(engine_testing::PageSpec{49, 0.6});
        return BenchPage{made.Truth(), made.Grey()};
    }();
    return page;
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    cv::setNumThreads(1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
