#pragma once
// The poppler tools as oracles for PDF output: found on PATH at run time.

#include "engine_testing/scratch_dir.h"
#include "engine_testing/tool_run.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace engine_testing {

// Page `page` of the PDF at 300 dpi, without smoothing, so edges stay sharp;
// a null image, and a failure of the test, when pdftoppm fails.
inline QImage renderPdfPage(const std::string& pdftoppm, const std::string& pdf, int page,
                            const engine_testing::ScratchDir& scratch)
{
    const std::string prefix = scratch.file("rendered-" + std::to_string(page));
    const std::string number = std::to_string(page);
    const ToolRun run = runTool({pdftoppm, "-r", "300", "-png", "-aa", "no", "-aaVector", "no", "-singlefile", "-f",
                                 number, "-l", number, pdf, prefix});
    if (run.status != 0) {
        ADD_FAILURE() << "pdftoppm failed on page " << page << " of " << pdf << ": " << run.err;
        return {};
    }
    return QImage(QString::fromStdString(prefix + ".png"));
}

// The number of pages pdfinfo finds in a PDF file; -1 when it cannot say.
inline int pdfPageCount(const std::string& pdfinfo, const std::string& pdf)
{
    const ToolRun info = runTool({pdfinfo, pdf});
    const std::size_t at = info.status == 0 ? info.out.find("\nPages:") : std::string::npos;
    return at == std::string::npos ? -1 : std::atoi(info.out.c_str() + at + 7);
}

} // namespace engine_testing
