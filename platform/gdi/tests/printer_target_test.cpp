// The printer target, on a Qt printer that prints to a PDF file so that the
// output can be read back.

#include "gdi/targets.h"
#include "probe_page.h"

#include "engine_testing/poppler.h"
#include "engine_testing/scratch_dir.h"

#include <QPageLayout>
#include <QPrinter>
#include <gtest/gtest.h>

namespace {

using namespace engine_testing;
using namespace gdi_test;

TEST(PrinterTarget, PrintsThroughTheSetUpPrinter)
{
    engine_testing::ScratchDir scratch;
    const std::string path = scratch.file("printed.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);

    std::unique_ptr<CDC> dc = gdi::CreatePrinterDC(printer);
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 300);
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), printer.width());
    EXPECT_EQ(dc->GetDeviceCaps(VERTRES), printer.height());
    EXPECT_NEAR(dc->GetDeviceCaps(HORZRES), 2480, 1);

    const DOCINFOA info{.lpszDocName = "\xD4\xEE\xF0\xEC\xE0 7"};  // "Форма 7"
    ASSERT_GT(dc->StartDoc(&info), 0);
    EXPECT_EQ(printer.docName(), QString::fromUtf8("Форма 7"));
    ASSERT_GT(dc->StartPage(), 0);
    drawProbePage(*dc);
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->StartPage(), 0);
    ASSERT_GT(dc->EndDoc(), 0);

    const std::optional<std::string> pdftoppm = findTool("pdftoppm");
    ASSERT_TRUE(pdftoppm) << "pdftoppm (poppler-utils) is not installed";
    checkProbePage(renderPdfPage(*pdftoppm, path, 1, scratch), 1);
    EXPECT_FALSE(renderPdfPage(*pdftoppm, path, 2, scratch).isNull());
}

} // namespace
