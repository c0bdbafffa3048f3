#pragma once
// A LOGFONT realised as a Qt font at a device's resolution.

#include "gdi/backend.h"

#include <QFont>
#include <QFontMetricsF>

namespace gdi {

struct QtFont {
    QFont font;
    QFontMetricsF metrics;
    FontMetrics vertical;  // rounded as a device's integer text metrics are
};

// The face goes to fontconfig, which substitutes metric twins for the common
// Windows faces; an empty face picks one by the pitch and family byte.
// Escapement and orientation are not honoured: text runs horizontally.
QtFont RealizeFont(const LOGFONTA& logFont, int dpiY);

} // namespace gdi
