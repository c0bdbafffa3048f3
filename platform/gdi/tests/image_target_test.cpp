// Pixel probes on pages painted through the image target at 300 dpi.

#include "gdi/targets.h"
#include "probe_page.h"

#include "engine_testing/scratch_dir.h"

#include <QFont>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace gdi_test;

// Paints one page through a fresh image context and returns it.
QImage paintPage(const std::function<void(CDC&)>& draw, const std::string& pathPrefix = {})
{
    QImage page;
    gdi::ImageTargetOptions options;
    options.pathPrefix = pathPrefix;
    options.onPage = [&](int, const QImage& image) { page = image.copy(); };
    std::unique_ptr<CDC> dc = gdi::CreateImageDC(options);
    EXPECT_TRUE(dc);
    if (!dc)
        return page;
    const DOCINFOA info{20, "\xD4\xEE\xF0\xEC\xE0 0", nullptr, nullptr, 0};
    EXPECT_GT(dc->StartDoc(&info), 0);
    EXPECT_GT(dc->StartPage(), 0);
    draw(*dc);
    EXPECT_GT(dc->EndPage(), 0);
    EXPECT_GT(dc->EndDoc(), 0);
    return page;
}

TEST(ImageTarget, ReportsA4At300Dpi)
{
    std::unique_ptr<CDC> dc = gdi::CreateImageDC({});
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 300);
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 2480);
    EXPECT_EQ(dc->GetDeviceCaps(VERTRES), 3508);
}

TEST(ImageTarget, ProbePageHasEveryPrimitiveInPlace)
{
    checkProbePage(paintPage(drawProbePage), 0);
}

} // namespace
