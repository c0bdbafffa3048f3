// The recording backend: what a printing library's tests will assert on.

#include "gdi/recording.h"
#include "probe_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using namespace gdi_test;

TEST(Recording, LogsAPrintedPageCallByCall)
{
    gdi::CallLog log;
    std::unique_ptr<CDC> dc = gdi::CreateRecordingDC(log, {.logQueries = false});
    ASSERT_TRUE(dc);
    const DOCINFOA info{.lpszDocName = "\xD4\xEE\xF0\xEC\xE0 0"};  // "Форма 0"
    dc->StartDoc(&info);
    dc->StartPage();
    drawProbePage(*dc);
    dc->EndPage();
    dc->EndDoc();

    EXPECT_THAT(log.lines(),
                ElementsAre("StartDoc \"Форма 0\" -> 1", "StartPage -> 1", "FillRect 10 10 20 20 #000000 -> 1",
                            "FillRect 100 100 300 300 #808080 -> 1", "Rectangle 150 150 250 250 -> 1",
                            "SelectObject font -50 0 0 0 400 0 0 0 204 \"Times New Roman\" -> font 0 0 0 0 400 0 0 0 1 \"System\"",
                            "SetBkMode 1 -> 2", "DrawText \"Проба\" 400 100 900 200 0x120 -> 50", "SetBkMode 2 -> 1",
                            "SelectObject font 0 0 0 0 400 0 0 0 1 \"System\" -> font -50 0 0 0 400 0 0 0 204 \"Times New Roman\"",
                            "SetDIBitsToDevice 1000 100 16 16 0 0 0 16 dib 16 16 1 0 0 -> 16",
                            "StretchDIBits 1100 100 64 64 0 0 16 16 dib 16 16 1 0 0 0xCC0020 -> 16",
                            "MoveTo 10 500 -> 0 0", "LineTo 300 500 -> 1", "EndPage -> 1", "EndDoc -> 1"));
}

TEST(Recording, StructuredRecordsCarryExactValues)
{
    gdi::CallLog log;
    std::unique_ptr<CDC> dc = gdi::CreateRecordingDC(log);
    HPEN pen = CreatePen(PS_SOLID, 6, RGB(1, 2, 3));
    HPEN old = dc->SelectObject(pen);
    EXPECT_EQ(old, gdi::StockPen());
    EXPECT_EQ(dc->SelectObject(old), pen);
    EXPECT_TRUE(DeleteObject(pen));

    ASSERT_EQ(log.calls().size(), 2u);
    const gdi::DcCall& select = log.calls()[0];
    EXPECT_EQ(select.op, "SelectObject");
    EXPECT_EQ(select.args[0], gdi::DcValue::word("pen"));
    EXPECT_EQ(select.numbers(), (std::vector<int64_t>{PS_SOLID, 6, RGB(1, 2, 3)}));
    EXPECT_EQ(select.line(), "SelectObject pen 0 6 #010203 -> pen 0 0 #000000");
}

TEST(Recording, QueriesAreLoggedUnlessLeftOut)
{
    for (const bool logQueries : {true, false}) {
        gdi::CallLog log;
        std::unique_ptr<CDC> dc = gdi::CreateRecordingDC(log, {.dpiX = 600, .dpiY = 300, .logQueries = logQueries});
        EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 600);
        EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 300);
        EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 2480);
        EXPECT_EQ(dc->GetTextCharacterExtra(), 0);
        dc->SetTextCharacterExtra(-3);
        dc->SetViewportOrg(5, 6);
        EXPECT_EQ(dc->GetViewportOrg().x, 5);
        if (logQueries)
            EXPECT_THAT(log.lines(), ElementsAre("GetDeviceCaps 88 -> 600", "GetDeviceCaps 90 -> 300",
                                                 "GetDeviceCaps 8 -> 2480", "GetTextCharacterExtra -> 0",
                                                 "SetTextCharacterExtra -3 -> 0", "SetViewportOrg 5 6 -> 0 0",
                                                 "GetViewportOrg -> 5 6"));
        else
            EXPECT_THAT(log.lines(), ElementsAre("SetTextCharacterExtra -3 -> 0", "SetViewportOrg 5 6 -> 0 0"));
    }
}

TEST(Recording, DocumentAndPageStepsMustComeInOrder)
{
    gdi::CallLog log;
    std::unique_ptr<CDC> dc = gdi::CreateRecordingDC(log);
    const DOCINFOA info{.lpszDocName = nullptr};
    EXPECT_LE(dc->StartPage(), 0);      // no document yet
    EXPECT_LE(dc->EndDoc(), 0);
    EXPECT_GT(dc->StartDoc(&info), 0);  // a missing name is an empty one
    EXPECT_LE(dc->StartDoc(&info), 0);  // one document at a time
    EXPECT_GT(dc->StartPage(), 0);
    EXPECT_LE(dc->StartPage(), 0);      // one page at a time
    EXPECT_GT(dc->EndDoc(), 0);         // ends the open page too
    EXPECT_LE(dc->EndPage(), 0);
    EXPECT_THAT(log.lines(), ElementsAre("StartPage -> -1", "EndDoc -> -1", "StartDoc \"\" -> 1",
                                         "StartDoc \"\" -> -1", "StartPage -> 1", "StartPage -> -1",
                                         "EndDoc -> 1", "EndPage -> -1"));
}

// A refused page start leaves no page to end; a refused page end also
// fails the end of the document that closes that page.
TEST(Recording, ADeviceCanBeMadeToRefusePages)
{
    const DOCINFOA info{.lpszDocName = "job"};
    gdi::CallLog log;
    std::unique_ptr<CDC> refusesStart = gdi::CreateRecordingDC(log, {.refuseStartPage = true});
    refusesStart->StartDoc(&info);
    EXPECT_LE(refusesStart->StartPage(), 0);
    EXPECT_LE(refusesStart->EndPage(), 0);
    EXPECT_GT(refusesStart->EndDoc(), 0);

    std::unique_ptr<CDC> refusesEnd = gdi::CreateRecordingDC(log, {.refuseEndPage = true});
    refusesEnd->StartDoc(&info);
    EXPECT_GT(refusesEnd->StartPage(), 0);
    EXPECT_LE(refusesEnd->EndPage(), 0);
    EXPECT_GT(refusesEnd->StartPage(), 0);
    EXPECT_LE(refusesEnd->EndDoc(), 0);
}

TEST(Recording, ModesAcceptOnlyTheirValues)
{
    gdi::CallLog log;
    std::unique_ptr<CDC> dc = gdi::CreateRecordingDC(log);
    EXPECT_EQ(dc->SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc->SetBkMode(7), 0);
    EXPECT_EQ(dc->SetBkMode(OPAQUE), TRANSPARENT);
    EXPECT_EQ(dc->SetROP2(R2_XORPEN), R2_COPYPEN);
    EXPECT_EQ(dc->SetROP2(0), 0);
    EXPECT_EQ(dc->SetROP2(R2_WHITE), R2_XORPEN);
    EXPECT_EQ(dc->SetStretchBltMode(COLORONCOLOR), BLACKONWHITE);
    EXPECT_EQ(dc->SetStretchBltMode(5), 0);
    EXPECT_EQ(dc->SetStretchBltMode(HALFTONE), COLORONCOLOR);
    EXPECT_EQ(dc->MoveTo(3, 4).x, 0);
    EXPECT_EQ(dc->MoveTo(5, 6).y, 4);
}

TEST(Recording, PalettesAreSelectedAndRestored)
{
    gdi::CallLog log;
    std::unique_ptr<CDC> dc = gdi::CreateRecordingDC(log, {.logQueries = false});
    LOGPALETTE palette{0x300, 1, {{255, 255, 255, 0}}};
    HPALETTE created = CreatePalette(&palette);
    ASSERT_TRUE(created);
    HPALETTE old = dc->SelectPalette(created, TRUE);
    dc->SelectPalette(old, TRUE);
    EXPECT_TRUE(DeleteObject(created));
    EXPECT_THAT(log.lines(), ElementsAre("SelectPalette palette 1 1 -> palette 0", "SelectPalette palette 0 1 -> palette 1"));
}

TEST(Recording, AContextWithoutDeviceFailsEveryCall)
{
    CDC dc;
    EXPECT_EQ(dc.GetSafeHdc(), nullptr);
    const DOCINFOA info{.lpszDocName = "x"};
    EXPECT_LE(dc.StartDoc(&info), 0);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 0);
    const RECT rect{0, 0, 10, 10};
    EXPECT_FALSE(dc.FillRect(&rect, gdi::StockBrush()));
    EXPECT_FALSE(dc.Rectangle(&rect));
    RECT text = rect;
    EXPECT_EQ(dc.DrawText("abc", -1, &text, DT_CALCRECT), 0);
    EXPECT_EQ(text.right, 10);

    gdi::CallLog log;
    std::unique_ptr<CDC> recording = gdi::CreateRecordingDC(log);
    EXPECT_EQ(recording->GetSafeHdc(), recording.get());
}

TEST(Recording, ViewportOriginAndRectanglesAreLoggedInLogicalUnits)
{
    gdi::CallLog log;
    std::unique_ptr<CDC> dc = gdi::CreateRecordingDC(log, {.logQueries = false});
    dc->SetViewportOrg(100, 200);
    const RECT inverted{20, 20, 10, 10};
    dc->FillRect(&inverted, gdi::StockBrush());  // paints nothing, as GDI
    dc->FillRect(nullptr, gdi::StockBrush());
    dc->Rectangle(20, 20, 10, 10);
    EXPECT_THAT(log.lines(), ElementsAre("SetViewportOrg 100 200 -> 0 0", "FillRect 20 20 10 10 #FFFFFF -> 1",
                                         "FillRect invalid -> 0", "Rectangle 20 20 10 10 -> 1"));
}

} // namespace
