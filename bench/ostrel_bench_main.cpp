// The main of every bitmap-library benchmark: the page maker draws its text
// through Qt, which needs an application (offscreen, so no display), and the
// OpenCV anchors run on one thread, as the library does.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <opencv2/core.hpp>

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
