#pragma once
// The device backend that paints with QPainter on one of the Qt targets.

#include "gdi/backend.h"
#include "qt_font.h"

#include <QImage>
#include <QPainter>
#include <QString>

#include <memory>
#include <string>
#include <unordered_map>

namespace gdi {

// Where the painting goes: an image per page, a PDF writer or a printer.
class QtTarget {
public:
    virtual ~QtTarget() = default;
    virtual int dpiX() const = 0;
    virtual int dpiY() const = 0;
    virtual int width() const = 0;   // printable page, device units
    virtual int height() const = 0;
    // Raster targets honour the inverting raster operations of SetROP2.
    virtual bool isRaster() const = 0;

    virtual bool startDoc(const QString& name) = 0;
    // The painter for the new page, or null on failure.
    virtual QPainter* startPage() = 0;
    virtual bool endPage() = 0;
    virtual bool endDoc() = 0;
    virtual void abort() = 0;
};

class QtBackend final : public DcBackend {
public:
    explicit QtBackend(std::unique_ptr<QtTarget> target);
    ~QtBackend() override;

    int32_t deviceCaps(int index) const override;

    bool startDoc(std::string_view name) override;
    bool startPage() override;
    bool endPage() override;
    bool endDoc() override;
    void abortDoc() override;

    FontMetrics fontMetrics(const GdiFont& font) override;
    int32_t textWidth(const GdiFont& font, std::string_view text, int32_t charExtra) override;

    void fillRect(const RECT& rect, COLORREF color, int rop2) override;
    void drawLine(POINT from, POINT to, const LOGPEN& pen, int rop2) override;
    void drawText(POINT topLeft, std::string_view text, const GdiFont& font, int32_t charExtra,
                  const RECT* clip) override;
    void drawDib(const DibView& dib, const RECT& source, const RECT& destination, bool mirrorX,
                 bool mirrorY, int stretchMode) override;

private:
    const QtFont& realize(const GdiFont& font);
    // Sets the painter up for a raster operation; false when nothing is to be painted.
    bool beginRop(int rop2, COLORREF& color);
    void endRop();

    std::unique_ptr<QtTarget> target_;
    QPainter* painter_ = nullptr;  // during a page only
    // Keyed by the LOGFONT's bytes: a caller that makes a font per field
    // makes the same few fonts over and over.
    std::unordered_map<std::string, QtFont> fonts_;
    // The rows of the last bitmap that could not be drawn from its own bits:
    // a page-sized picture drawn again reuses the block.
    QImage rows_;
};

} // namespace gdi
