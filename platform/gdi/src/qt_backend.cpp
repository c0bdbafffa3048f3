#include "qt_backend.h"

#include "qt_dib.h"
#include "qt_text.h"

#include <cmath>
#include <optional>

namespace gdi {
namespace {

// Realised fonts kept per backend; a form draws with a few dozen at most.
constexpr size_t kFontCacheLimit = 256;

QColor toQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// The pen-against-destination operations that need more than a plain copy.
std::optional<QPainter::CompositionMode> rasterOperation(int rop2)
{
    switch (rop2) {
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    default: return std::nullopt;
    }
}

} // namespace

QtBackend::QtBackend(std::unique_ptr<QtTarget> target) : target_(std::move(target)) {}

QtBackend::~QtBackend() = default;

int32_t QtBackend::deviceCaps(int index) const
{
    switch (index) {
    case LOGPIXELSX: return target_->dpiX();
    case LOGPIXELSY: return target_->dpiY();
    case HORZRES: return target_->width();
    case VERTRES: return target_->height();
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case RASTERCAPS: return RC_DI_BITMAP | RC_STRETCHDIB;
    default: return 0;
    }
}

bool QtBackend::startDoc(std::string_view name)
{
    return target_->startDoc(ToQString(name));
}

bool QtBackend::startPage()
{
    painter_ = target_->startPage();
    if (!painter_)
        return false;
    // GDI paints shapes without smoothing; text stays smooth on images.
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Pictures keep their edges: a PDF stores them deflated, not as JPEG.
    painter_->setRenderHint(QPainter::LosslessImageRendering, true);
    return true;
}

bool QtBackend::endPage()
{
    painter_ = nullptr;
    return target_->endPage();
}

bool QtBackend::endDoc()
{
    painter_ = nullptr;
    return target_->endDoc();
}

void QtBackend::abortDoc()
{
    painter_ = nullptr;
    target_->abort();
}

const QtFont& QtBackend::realize(const GdiFont& font)
{
    std::string key(reinterpret_cast<const char*>(&font.logFont), sizeof font.logFont);
    if (auto found = fonts_.find(key); found != fonts_.end())
        return found->second;
    if (fonts_.size() >= kFontCacheLimit)
        fonts_.clear();
    return fonts_.emplace(std::move(key), RealizeFont(font.logFont, target_->dpiY())).first->second;
}

FontMetrics QtBackend::fontMetrics(const GdiFont& font)
{
    return realize(font).vertical;
}

int32_t QtBackend::textWidth(const GdiFont& font, std::string_view text, int32_t charExtra)
{
    const double advance = realize(font).metrics.horizontalAdvance(ToQString(text));
    return static_cast<int32_t>(std::lround(advance)) + static_cast<int32_t>(text.size()) * charExtra;
}

// Vector targets know no inverting operations; there the pen is copied.
bool QtBackend::beginRop(int rop2, COLORREF& color)
{
    if (rop2 == R2_NOP)
        return false;
    if (rop2 == R2_BLACK)
        color = RGB(0, 0, 0);
    else if (rop2 == R2_WHITE)
        color = RGB(255, 255, 255);
    else if (const auto mode = rasterOperation(rop2); mode && target_->isRaster())
        painter_->setCompositionMode(*mode);
    return true;
}

void QtBackend::endRop()
{
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtBackend::fillRect(const RECT& rect, COLORREF color, int rop2)
{
    if (!painter_ || !beginRop(rop2, color))
        return;
    painter_->fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), toQColor(color));
    endRop();
}

void QtBackend::drawLine(POINT from, POINT to, const LOGPEN& pen, int rop2)
{
    COLORREF color = pen.lopnColor;
    if (!painter_ || !beginRop(rop2, color))
        return;
    // Thin lines with flat ends leave out their last pixel, as GDI does.
    const int width = std::max<int>(1, pen.lopnWidth.x);
    QPen qpen(toQColor(color), width);
    qpen.setCapStyle(width == 1 ? Qt::FlatCap : Qt::RoundCap);
    qpen.setJoinStyle(Qt::RoundJoin);
    painter_->setPen(qpen);
    painter_->drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
    endRop();
}

void QtBackend::drawText(POINT topLeft, std::string_view text, const GdiFont& font, int32_t charExtra,
                         const RECT* clip)
{
    if (!painter_)
        return;
    const QtFont& realized = realize(font);
    painter_->setFont(realized.font);
    painter_->setPen(Qt::black);
    if (clip) {
        painter_->save();
        painter_->setClipRect(QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top));
    }
    const QPointF origin(topLeft.x, topLeft.y + realized.vertical.ascent);
    const QString characters = ToQString(text);
    if (charExtra == 0) {
        painter_->drawText(origin, characters);
    } else {
        // Each character is set at its own advance plus the extra spacing in
        // device pixels, as textWidth measures it. Qt's letter spacing would
        // be taken in units of a 96-dpi screen and grow with the resolution.
        double x = origin.x();
        for (const QChar c : characters) {
            painter_->drawText(QPointF(x, origin.y()), QString(c));
            x += realized.metrics.horizontalAdvance(c) + charExtra;
        }
    }
    if (clip)
        painter_->restore();
}

void QtBackend::drawDib(const DibView& dib, const RECT& source, const RECT& destination, bool mirrorX,
                        bool mirrorY, int stretchMode)
{
    if (!painter_)
        return;
    const QRect target(destination.left, destination.top, destination.right - destination.left,
                       destination.bottom - destination.top);
    QRect part(source.left, 0, source.right - source.left, source.bottom - source.top);
    // Where Qt can read the bits as they are, it draws from them directly;
    // otherwise the rows go into an image kept for the next picture too.
    QImage direct = mirrorX || mirrorY ? QImage() : DibRowsAsImage(dib, source.top, source.bottom);
    if (direct.isNull() && !DibRowsToImage(dib, source.top, source.bottom, rows_))
        return;
    const QImage* image = direct.isNull() ? &rows_ : &direct;
    QImage mirrored;
    if (mirrorX || mirrorY) {
        mirrored = image->copy(part).mirrored(mirrorX, mirrorY);
        image = &mirrored;
        part = mirrored.rect();
    }
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, stretchMode == HALFTONE);
    painter_->drawImage(target, *image, part);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
}

} // namespace gdi
