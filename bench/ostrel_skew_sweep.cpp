// The skew estimate across turns of the synthetic A4 page at 300 dpi, run
// by hand when the estimate changes: for every turn from -8 to 8 degrees in
// steps of half a degree, the error in degrees of DibSmartGetAngle at the
// reductions k = 2, 3, 4 and 6, and of Leptonica's skew finder; then the
// mean and the worst error of each. Too slow for the test run: 33 A4 pages.

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "geometry_pages.h"
#include "ostrel/ostrel.h"

namespace {

using namespace ostrel_testing;

constexpr double kPi = 3.14159265358979323846;
constexpr int kReductions[] = {2, 3, 4, 6};
constexpr int kColumns = 5; // the four reductions, then Leptonica

// The errors at one turn, in the order of the columns.
void Errors(double degrees, double errors[kColumns])
{
    const DibPtr page = TurnedGreyPage(degrees, 2480, 3508);
    for (int i = 0; i < kColumns - 1; ++i) {
        int skew = 0;
        DibSmartGetAngle(skew, page.get(), kReductions[i], kReductions[i], nullptr);
        errors[i] = std::atan(skew / 1024.0) * 180 / kPi - degrees;
    }
    // Leptonica counts the other way round.
    errors[kColumns - 1] = -LeptonicaSkewDegrees(*page) - degrees;
}

void PrintRow(const char* label, const double values[kColumns])
{
    std::printf("%-6s", label);
    for (int j = 0; j < kColumns; ++j)
        std::printf(" %6.2f", values[j]);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    std::printf("degrees  k=2    k=3    k=4    k=6    leptonica (sign turned)\n");
    double worst[kColumns] = {}, sum[kColumns] = {};
    int count = 0;
    for (double degrees = -8; degrees <= 8.001; degrees += 0.5, ++count) {
        double errors[kColumns];
        Errors(degrees, errors);
        std::printf("%6.1f", degrees);
        for (int j = 0; j < kColumns; ++j) {
            std::printf(" %+6.2f", errors[j]);
            worst[j] = std::max(worst[j], std::abs(errors[j]));
            sum[j] += std::abs(errors[j]);
        }
        std::printf("\n");
    }
    double mean[kColumns];
    for (int j = 0; j < kColumns; ++j)
        mean[j] = sum[j] / count;
    PrintRow("mean", mean);
    PrintRow("worst", worst);
    return 0;
}
