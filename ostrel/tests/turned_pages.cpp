#include "turned_pages.h"

#include "support/anchor_images.h"

#include <limits>

namespace ostrel_testing {

namespace {

constexpr double kPi = 3.14159265358979323846;

} // namespace

PixPtr ReadPage(const std::string& path)
{
    PixPtr pix(pixRead(path.c_str()));
    if (!pix || pixGetDepth(pix.get()) == 1 || pixGetDepth(pix.get()) == 8)
        return pix;
    return PixPtr(pixConvertTo8(pix.get(), 0));
}

double LeptonicaSkew(PIX* page)
{
    PixPtr bits(pixGetDepth(page) == 1 ? pixClone(page) : pixConvertTo1(page, 128));
    l_float32 angle = 0, confidence = 0;
    const l_int32 severity = setMsgSeverity(L_SEVERITY_ERROR); // no notes of a peak at its sweep's edge
    const bool found = bits && pixFindSkew(bits.get(), &angle, &confidence) == 0;
    setMsgSeverity(severity);
    return found ? -angle : std::numeric_limits<double>::quiet_NaN();
}

PixPtr TurnPage(PIX* page, double degrees)
{
    const l_int32 severity = setMsgSeverity(L_SEVERITY_WARNING); // no notes on large turns
    // Leptonica turns clockwise for positive angles: our positive skew.
    PixPtr turned(pixRotate(page, static_cast<l_float32>(degrees * kPi / 180),
                            pixGetDepth(page) == 1 ? L_ROTATE_SHEAR : L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0));
    setMsgSeverity(severity);
    return turned;
}

DibPtr DibOfPage(PIX* page)
{
    if (pixGetDepth(page) != 1)
        return DibOfPix(page);
    PixPtr inverted(pixInvert(nullptr, page)); // a new image: a small turn hands back the page itself
    return DibOfPix(inverted.get());
}

} // namespace ostrel_testing
