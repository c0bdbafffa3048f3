#include "gdi/targets.h"

#include "file_options.h"
#include "printer_file.h"
#include "qt_backend.h"

#include <common/replace_file.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>

#include <cerrno>
#include <cmath>
#include <functional>
#include <optional>

namespace gdi {
namespace {

// Beyond these a page image would not fit Qt's limits, and no form needs them.
constexpr int kMaxDpi = 2400;
constexpr int kMaxPagePixels = 30000;

// Fonts and painting need a GUI application. A program with its own keeps
// it; a tool without one gets one that lives as long as the process, on the
// offscreen platform unless a display is at hand.
bool ensureGuiApplication()
{
    if (QCoreApplication::instance())
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "engine";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    return application != nullptr;
}

// A page and its size in device pixels. Qt rounds page sizes to whole
// points, which makes A4 at 300 dpi 2479 pixels wide; the pixels here come
// from the millimetres, as a printer driver's do (2480 x 3508).
struct Page {
    QPageSize size;
    QSize pixels;
};

std::optional<Page> makePage(double widthMm, double heightMm, int dpi)
{
    if (dpi < 1 || dpi > kMaxDpi || !(widthMm > 0) || !(heightMm > 0))
        return std::nullopt;
    const double width = std::round(widthMm * dpi / 25.4);
    const double height = std::round(heightMm * dpi / 25.4);
    if (width < 1 || height < 1 || width > kMaxPagePixels || height > kMaxPagePixels)
        return std::nullopt;
    return Page{QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter), QSize(int(width), int(height))};
}

class ImageTarget final : public QtTarget {
public:
    ImageTarget(const ImageTargetOptions& options, const Page& page) : options_(options), size_(page.pixels)
    {
    }

    int dpiX() const override { return options_.dpi; }
    int dpiY() const override { return options_.dpi; }
    int width() const override { return size_.width(); }
    int height() const override { return size_.height(); }
    bool isRaster() const override { return true; }

    bool startDoc(const QString&) override { return true; }

    QPainter* startPage() override
    {
        page_ = QImage(size_, QImage::Format_RGB32);
        if (page_.isNull())
            return nullptr;
        page_.fill(Qt::white);
        const int dotsPerMeter = int(std::lround(options_.dpi / 0.0254));
        page_.setDotsPerMeterX(dotsPerMeter);
        page_.setDotsPerMeterY(dotsPerMeter);
        return painter_.begin(&page_) ? &painter_ : nullptr;
    }

    bool endPage() override
    {
        painter_.end();
        ++pages_;
        bool ok = true;
        if (options_.onPage) {
            try {
                options_.onPage(pages_, page_);
            } catch (...) {
                ok = false;
            }
        }
        if (!options_.pathPrefix.empty())
            ok = writePng(options_.pathPrefix + "-" + std::to_string(pages_) + ".png") && ok;
        page_ = QImage();
        return ok;
    }

    bool endDoc() override { return true; }

    void abort() override
    {
        if (painter_.isActive())
            painter_.end();
        page_ = QImage();
    }

private:
    bool writePng(const std::string& path)
    {
        const auto write = [&](int fd) {
            QFile file;
            return file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) && page_.save(&file, "PNG") &&
                   file.flush();
        };
        return common::replaceFile(path, write, kFileOptions) == 0;
    }

    ImageTargetOptions options_;
    QSize size_;
    QImage page_;
    QPainter painter_;
    int pages_ = 0;
};

// QPdfWriter and QPrinter open their first page when painting begins and
// open each further page on request; both follow this shape.
class PagedTarget : public QtTarget {
public:
    QPainter* startPage() override
    {
        if (!painter_.isActive()) {
            if (!device() || !painter_.begin(device()))
                return nullptr;
            return &painter_;
        }
        return newPage() ? &painter_ : nullptr;
    }

    bool endPage() override { return true; }

protected:
    virtual QPagedPaintDevice* device() = 0;
    virtual bool newPage() = 0;

    // Ends the painting; false when no page was ever started.
    bool finishPainting()
    {
        if (!painter_.isActive())
            return false;
        return painter_.end();
    }

    QPainter painter_;
};

class PdfTarget final : public PagedTarget {
public:
    PdfTarget(const PdfTargetOptions& options, const Page& page)
        : options_(options), pageSize_(page.size), pixels_(page.pixels)
    {
    }
    ~PdfTarget() override { abort(); }

    int dpiX() const override { return options_.dpi; }
    int dpiY() const override { return options_.dpi; }
    int width() const override { return pixels_.width(); }
    int height() const override { return pixels_.height(); }
    bool isRaster() const override { return false; }

    bool startDoc(const QString& name) override
    {
        abort();
        replacement_ = std::make_unique<common::FileReplacement>(options_.path, kFileOptions);
        file_ = std::make_unique<QFile>();
        if (const int error = replacement_->error()) {
            abort();
            errno = error;
            return false;
        }
        if (!file_->open(replacement_->fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            abort();
            errno = EIO;
            return false;
        }
        writer_ = std::make_unique<QPdfWriter>(file_.get());
        writer_->setResolution(options_.dpi);
        writer_->setPageSize(pageSize_);
        writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
        writer_->setTitle(name);
        return true;
    }

    bool endDoc() override
    {
        const bool painted = finishPainting();
        writer_.reset();
        const bool flushed = file_ && file_->flush() && file_->error() == QFileDevice::NoError;
        file_.reset();
        const int error = !painted || !flushed ? EIO : replacement_ ? replacement_->commit() : EBADF;
        replacement_.reset();
        errno = error;
        return error == 0;
    }

    void abort() override
    {
        if (painter_.isActive())
            painter_.end();
        writer_.reset();
        file_.reset();
        replacement_.reset(); // an uncommitted replacement leaves the old file
    }

private:
    QPagedPaintDevice* device() override { return writer_.get(); }
    bool newPage() override { return writer_->newPage(); }

    PdfTargetOptions options_;
    QPageSize pageSize_;
    QSize pixels_;
    // The document goes to a temporary file that replaces the target at
    // EndDoc; the writer writes through file_, which shares its descriptor.
    std::unique_ptr<common::FileReplacement> replacement_;
    std::unique_ptr<QFile> file_;
    std::unique_ptr<QPdfWriter> writer_;
};

class PrinterTarget final : public PagedTarget {
public:
    explicit PrinterTarget(QPrinter& printer) : printer_(printer) {}
    ~PrinterTarget() override { abort(); }

    int dpiX() const override { return printer_.logicalDpiX(); }
    int dpiY() const override { return printer_.logicalDpiY(); }
    int width() const override { return printer_.width(); }
    int height() const override { return printer_.height(); }
    bool isRaster() const override { return false; }

    bool startDoc(const QString& name) override
    {
        abort();
        printer_.setDocName(name);
        if (!printer_.isValid())
            return false;
        if (!PrintsToFile(printer_))
            return true;
        file_ = std::make_unique<PrinterFile>(printer_);
        if (const int error = file_->error()) {
            file_.reset();
            errno = error;
            return false;
        }
        return true;
    }

    bool endDoc() override
    {
        const bool painted = finishPainting();
        if (!file_)
            return painted;
        const int error = painted ? file_->commit() : EIO;
        file_.reset();
        errno = error;
        return error == 0;
    }

    void abort() override
    {
        if (painter_.isActive()) {
            printer_.abort();
            painter_.end();
        }
        file_.reset(); // the earlier file stays
    }

private:
    QPagedPaintDevice* device() override { return &printer_; }
    bool newPage() override { return printer_.newPage(); }

    QPrinter& printer_;
    // The file a printer that prints into one is given, while a document is open.
    std::unique_ptr<PrinterFile> file_;
};

std::unique_ptr<CDC> makeDC(const std::function<std::unique_ptr<QtTarget>()>& makeTarget)
{
    try {
        if (!ensureGuiApplication())
            return nullptr;
        std::unique_ptr<QtTarget> target = makeTarget();
        if (!target)
            return nullptr;
        return std::make_unique<CDC>(std::make_unique<QtBackend>(std::move(target)));
    } catch (...) {
        return nullptr;
    }
}

} // namespace

std::unique_ptr<CDC> CreateImageDC(const ImageTargetOptions& options)
{
    return makeDC([&]() -> std::unique_ptr<QtTarget> {
        const std::optional<Page> page = makePage(options.pageWidthMm, options.pageHeightMm, options.dpi);
        return page ? std::make_unique<ImageTarget>(options, *page) : nullptr;
    });
}

std::unique_ptr<CDC> CreatePdfDC(const PdfTargetOptions& options)
{
    return makeDC([&]() -> std::unique_ptr<QtTarget> {
        const std::optional<Page> page = makePage(options.pageWidthMm, options.pageHeightMm, options.dpi);
        if (!page || options.path.empty())
            return nullptr;
        return std::make_unique<PdfTarget>(options, *page);
    });
}

std::unique_ptr<CDC> CreatePrinterDC(QPrinter& printer)
{
    return makeDC([&]() -> std::unique_ptr<QtTarget> { return std::make_unique<PrinterTarget>(printer); });
}

} // namespace gdi
