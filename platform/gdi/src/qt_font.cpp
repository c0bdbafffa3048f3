#include "qt_font.h"

#include "qt_text.h"
#include "win/muldiv.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gdi {
namespace {

constexpr BYTE FIXED_PITCH = 0x01;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_MODERN = 0x30;

QString faceOf(const LOGFONTA& logFont)
{
    const size_t length = strnlen(logFont.lfFaceName, LF_FACESIZE);
    if (length > 0)
        return ToQString({logFont.lfFaceName, length});
    const BYTE family = logFont.lfPitchAndFamily & 0xF0;
    if (family == FF_MODERN || (logFont.lfPitchAndFamily & FIXED_PITCH))
        return QStringLiteral("Courier New");
    if (family == FF_ROMAN)
        return QStringLiteral("Times New Roman");
    return QStringLiteral("Arial");
}

// Pixel size in Qt is the em, which is GDI's character height. A positive
// LOGFONT height is the cell instead: ascent plus descent.
int emPixels(const QFont& font, LONG height, int dpiY)
{
    if (height < 0)
        return std::max<LONG>(1, -height);
    if (height == 0)
        return std::max(1, MulDiv(12, dpiY, 72));
    QFont reference(font);
    reference.setPixelSize(1000);
    const QFontMetricsF metrics(reference);
    const double cell = metrics.ascent() + metrics.descent();
    return cell > 0 ? std::max(1, int(std::lround(height * 1000.0 / cell))) : int(height);
}

} // namespace

QtFont RealizeFont(const LOGFONTA& logFont, int dpiY)
{
    QFont font(faceOf(logFont));
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    const LONG weight = logFont.lfWeight == 0 ? FW_NORMAL : std::clamp<LONG>(logFont.lfWeight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    font.setPixelSize(emPixels(font, logFont.lfHeight, dpiY));
    if (logFont.lfWidth > 0) {
        const double natural = QFontMetricsF(font).averageCharWidth();
        if (natural > 0)
            font.setStretch(std::clamp(int(std::lround(logFont.lfWidth * 100.0 / natural)), 1, 4000));
    }
    const QFontMetricsF metrics(font);
    FontMetrics vertical{int32_t(std::lround(metrics.ascent())), int32_t(std::lround(metrics.descent()))};
    // A positive height is the cell: ascent and descent each rounded could
    // miss it by a pixel, so the ascent takes what the descent leaves.
    if (logFont.lfHeight > 0) {
        vertical.descent = std::clamp<int32_t>(vertical.descent, 0, int32_t(logFont.lfHeight) / 2);
        vertical.ascent = int32_t(logFont.lfHeight) - vertical.descent;
    }
    return {font, metrics, vertical};
}

} // namespace gdi
