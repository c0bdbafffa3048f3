#pragma once
// Device contexts that paint through Qt: a printer, a PDF file, or PNG images.
// Each needs a QGuiApplication; when the process has no Qt application yet,
// one is made (on the offscreen platform when there is no display). Call
// these from the thread that runs Qt.
//
// Device units are pixels of the target's resolution: LOGPIXELSX/Y give it,
// HORZRES and VERTRES the printable page in those units, origin at its
// top-left corner.

#include "gdi/cdc.h"
#include "gdi_export.h"

#include <functional>
#include <memory>
#include <string>

class QImage;
class QPrinter;

namespace gdi {

struct ImageTargetOptions {
    int dpi = 300;
    double pageWidthMm = 210.0;   // A4
    double pageHeightMm = 297.0;
    // Each ended page is written as <pathPrefix>-<n>.png, n counting pages
    // from 1 over the context's life; empty: no files.
    std::string pathPrefix{};
    // Sees each ended page (n from 1), before it is written.
    std::function<void(int pageNumber, const QImage& page)> onPage{};
};

struct PdfTargetOptions {
    std::string path{};  // replaced whole and durably at EndDoc (common::FileReplacement)
    int dpi = 300;
    double pageWidthMm = 210.0;
    double pageHeightMm = 297.0;
};

// White pages of RGB pixels; EndPage fails when the PNG cannot be written.
GDI_EXPORT std::unique_ptr<CDC> CreateImageDC(const ImageTargetOptions& options);

// One PDF page per StartPage; the document name becomes its title. A document
// without pages writes no file, and its EndDoc fails.
GDI_EXPORT std::unique_ptr<CDC> CreatePdfDC(const PdfTargetOptions& options);

// Prints on a printer set up by the caller (for instance through the print
// dialog); the printer must outlive the context. The document name becomes
// the print job's name. A printer set up to print into a PDF file writes it
// as CreatePdfDC does: the document replaces the file whole at EndDoc, under
// the same rules for links and for files the user may not write.
GDI_EXPORT std::unique_ptr<CDC> CreatePrinterDC(QPrinter& printer);

// Whether the printer is set up to print into a PDF file rather than on a
// printer.
GDI_EXPORT bool PrintsToFile(const QPrinter& printer);

} // namespace gdi
