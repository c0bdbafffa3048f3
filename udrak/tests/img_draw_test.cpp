// Window drawing of produced images: the blocks a drawing is cut into, seen
// through the recording context, and the pixels it paints, seen through a
// page image.

#include <gmock/gmock.h>

#include <QImage>
#include <memory>
#include <vector>

#include "gdi/recording.h"
#include "gdi/targets.h"
#include "img_draw.h"
#include "older_layer.h"

namespace {

using older_test::ImageOf;
using older_test::OlderLayerTest;
using older_test::Pattern;
using older_test::Pixels;
using older_test::Reports;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class WImgDrawTest : public OlderLayerTest {};

// 64 greys, entry i of level i * 255 / 63.
struct GreyPalette {
    GreyPalette()
    {
        std::vector<uint8_t> record(sizeof(LOGPALETTE) + 63 * sizeof(PALETTEENTRY));
        auto* logical = reinterpret_cast<LOGPALETTE*>(record.data());
        logical->palVersion = 0x300;
        logical->palNumEntries = 64;
        for (int i = 0; i < 64; ++i) {
            const auto level = uint8_t(i * 255 / 63);
            logical->palPalEntry[i] = {level, level, level, 0};
        }
        palette = CreatePalette(logical);
    }
    ~GreyPalette() { DeleteObject(palette); }
    static uint8_t Level(int grey) { return uint8_t((grey >> 2) * 255 / 63); }
    HPALETTE palette;
};

struct Drawing {
    int result;
    std::vector<std::string> lines;
};

enum Kind { kGrey, kBW };

// Draws src of a width x height picture into dst on a recording context.
Drawing Record(Kind kind, int32_t width, int32_t height, const IRect& dst, const IRect& src, int depth, int positive,
               POINT origin = {0, 0})
{
    const std::unique_ptr<TGrey2xx> image(ImageOf(Pattern(width, height, kind == kGrey ? 8 : 1)));
    std::unique_ptr<ImgProducer> producer;
    if (kind == kGrey)
        producer = std::make_unique<ImgProducer2xx>(image.get());
    else
        producer = std::make_unique<ImgProducerBW>(image.get());
    producer->SetBottomUp(1);
    gdi::CallLog log;
    gdi::RecordingOptions options;
    options.logQueries = false;
    auto dc = gdi::CreateRecordingDC(log, options);
    dc->SetViewportOrg(origin.x, origin.y);
    GreyPalette palette;
    WImgDraw draw(dc.get(), palette.palette);
    draw.depth = depth;
    draw.positive = positive;
    log.clear();
    const int result = draw.Draw(dst, src, producer.get());
    return {result, log.lines()};
}

std::vector<std::string> Only(const std::vector<std::string>& lines, const std::string& op)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.rfind(op + " ", 0) == 0)
            out.push_back(line);
    return out;
}

TEST_F(WImgDrawTest, CutsLargeBlocksByRows)
{
    struct Case {
        const char* name;
        Kind kind;
        int32_t width, height;
        IRect dst, src;
        POINT origin;
        std::vector<std::string> stretches;
        std::vector<std::string> fills;
    };
    const Case cases[] = {
        {"100 x 200 grey: 20000 bytes, one block", kGrey, 100, 200, IRect(0, 0, 99, 199), IRect(0, 0, 99, 199),
         {0, 0},
         {"StretchBlt 0 0 100 200 bitmap 100 200 24 0 0 100 200 0xCC0020 -> 1"},
         {"SetDIBits bitmap 100 200 24 0 200 dib 100 200 8 0 1 -> 200"}},
        {"200 x 200 grey into 400 rows: two blocks of 100 rows, each into 200", kGrey, 200, 200,
         IRect(0, 0, 199, 399), IRect(0, 0, 199, 199), {0, 0},
         {"StretchBlt 0 0 200 200 bitmap 200 100 24 0 0 200 100 0xCC0020 -> 1",
          "StretchBlt 0 200 200 200 bitmap 200 100 24 0 0 200 100 0xCC0020 -> 1"},
         {"SetDIBits bitmap 200 100 24 0 100 dib 200 100 8 0 1 -> 100",
          "SetDIBits bitmap 200 100 24 0 100 dib 200 100 8 0 1 -> 100"}},
        {"a single row of 32767 grey bytes is drawn whole", kGrey, 32767, 1, IRect(0, 0, 32766, 0),
         IRect(0, 0, 32766, 0), {0, 0},
         {"StretchBlt 0 0 32767 1 bitmap 32767 1 24 0 0 32767 1 0xCC0020 -> 1"},
         {"SetDIBits bitmap 32767 1 24 0 1 dib 32767 1 8 0 1 -> 1"}},
        {"200 x 200 grey into one row: the lower block has no row left to paint", kGrey, 200, 200,
         IRect(0, 0, 199, 0), IRect(0, 0, 199, 199), {0, 0},
         {"StretchBlt 0 0 200 1 bitmap 200 100 24 0 0 200 100 0xCC0020 -> 1"},
         {"SetDIBits bitmap 200 100 24 0 100 dib 200 100 8 0 1 -> 100"}},
        {"window coordinates less the viewport origin", kGrey, 10, 10, IRect(30, 40, 49, 59), IRect(0, 0, 9, 9),
         {30, 40},
         {"StretchBlt 0 0 20 20 bitmap 10 10 24 0 0 10 10 0xCC0020 -> 1"},
         {"SetDIBits bitmap 10 10 24 0 10 dib 10 10 8 0 1 -> 10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Drawing drawn = Record(c.kind, c.width, c.height, c.dst, c.src, 8, 1, c.origin);
        EXPECT_EQ(drawn.result, 1);
        EXPECT_THAT(Only(drawn.lines, "StretchBlt"), ElementsAreArray(c.stretches));
        EXPECT_THAT(Only(drawn.lines, "SetDIBits"), ElementsAreArray(c.fills));
    }
    EXPECT_THAT(Reports::asserts, IsEmpty());
}

TEST_F(WImgDrawTest, DrawsTheCallsOfOneBlock)
{
    const Drawing drawn = Record(kBW, 16, 4, IRect(0, 0, 31, 7), IRect(0, 0, 15, 3), 8, 0);
    EXPECT_EQ(drawn.result, 1);
    EXPECT_THAT(drawn.lines,
                ElementsAre("CreateCompatibleDC -> 1", "SelectPalette palette 64 0 -> palette 0",
                            "RealizePalette -> 64", "mem.SelectPalette palette 64 0 -> palette 0",
                            "mem.RealizePalette -> 64", "CreateCompatibleBitmap 16 4 -> bitmap 16 4 24",
                            "SetDIBits bitmap 16 4 1 0 4 dib 16 4 1 0 1 -> 4",
                            "mem.SelectObject bitmap 16 4 1 -> bitmap 1 1 1", "SetStretchBltMode 2 -> 1",
                            "StretchBlt 0 0 32 8 bitmap 16 4 1 0 0 16 4 0x330008 -> 1",
                            "mem.SelectObject bitmap 1 1 1 -> bitmap 16 4 1",
                            "mem.SelectPalette palette 0 0 -> palette 64", "SelectPalette palette 0 0 -> palette 64"));
}

TEST_F(WImgDrawTest, DevicesItDoesNotDrawOn)
{
    // One bit per pixel: nothing to do, nothing done.
    const Drawing mono = Record(kGrey, 10, 10, IRect(0, 0, 9, 9), IRect(0, 0, 9, 9), 1, 1);
    EXPECT_EQ(mono.result, 1);
    EXPECT_THAT(mono.lines, IsEmpty());
    EXPECT_THAT(Reports::asserts, IsEmpty());

    // Grey rows go only to 8-bit devices.
    const Drawing deep = Record(kGrey, 10, 10, IRect(0, 0, 9, 9), IRect(0, 0, 9, 9), 16, 1);
    EXPECT_EQ(deep.result, 0);
    EXPECT_THAT(Only(deep.lines, "StretchBlt"), IsEmpty());
    EXPECT_THAT(Reports::asserts, ElementsAre("0", "0"));
}

TEST_F(WImgDrawTest, DeviceCapsComeFromTheContext)
{
    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log);
    DeviceCaps caps;
    caps.Query(dc.get());
    // The recording device: no palette, DIBs stretched, one plane of 24 bits.
    EXPECT_EQ(caps.paletteSize, 0);
    EXPECT_EQ(caps.diBitmaps, 1);
    EXPECT_EQ(caps.stretchDib, 1);
    EXPECT_EQ(caps.planes, 1);
    EXPECT_EQ(caps.bitsPerPixel, 24);
    EXPECT_EQ(caps.valid, 1);
    EXPECT_THAT(log.lines(), ElementsAre("GetDeviceCaps 38 -> 8320", "GetDeviceCaps 14 -> 1", "GetDeviceCaps 12 -> 24"));
}

TEST_F(WImgDrawTest, FillsAroundTheImage)
{
    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log);
    WImgDraw draw(dc.get(), nullptr);
    const tagRect16 outer{0, 0, 9, 9};
    EXPECT_EQ(draw.FillBackground(outer, tagRect16{-1, -1, 10, 10}), 1);
    EXPECT_THAT(log.lines("FillRect"), IsEmpty());
    EXPECT_EQ(draw.FillBackground(outer, tagRect16{3, 3, 5, 5}), 1);
    EXPECT_THAT(log.lines("FillRect"),
                ElementsAre("FillRect 0 0 3 6 #FFFFFF -> 1", "FillRect 3 0 10 3 #FFFFFF -> 1",
                            "FillRect 6 3 10 10 #FFFFFF -> 1", "FillRect 0 6 6 10 #FFFFFF -> 1"));
    WImgDraw nowhere(nullptr, nullptr);
    EXPECT_EQ(nowhere.FillBackground(outer, outer), 0);
    EXPECT_THAT(Reports::asserts, ElementsAre("0"));
}

// The page a drawing on a 100-dpi image context paints.
template <typename Paint>
QImage Paint1(Paint&& paint)
{
    QImage page;
    gdi::ImageTargetOptions options;
    options.dpi = 100;
    options.pageWidthMm = 40;
    options.pageHeightMm = 40;
    options.onPage = [&](int, const QImage& done) { page = done.copy(); };
    auto dc = gdi::CreateImageDC(options);
    DOCINFOA doc{.lpszDocName = "older layer"};
    EXPECT_GT(dc->StartDoc(&doc), 0);
    EXPECT_GT(dc->StartPage(), 0);
    paint(dc.get());
    EXPECT_GT(dc->EndPage(), 0);
    EXPECT_GT(dc->EndDoc(), 0);
    return page;
}

TEST_F(WImgDrawTest, AGreyGradientAtTwiceItsSizeMatchesQtScaling)
{
    const int width = 40, height = 30;
    Pixels gradient{width, height, 8, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            gradient.values.push_back((x * 6 + y * 2) % 256);
    const std::unique_ptr<TGrey2xx> image(ImageOf(gradient));
    ImgProducer2xx producer(image.get());
    producer.SetBottomUp(1);
    GreyPalette palette;
    int result = -1;
    const QImage page = Paint1([&](HDC dc) {
        WImgDraw draw(dc, palette.palette);
        result = draw.Draw(IRect(0, 0, 2 * width - 1, 2 * height - 1), IRect(0, 0, width - 1, height - 1), &producer);
    });
    ASSERT_EQ(result, 1);
    ASSERT_FALSE(page.isNull());

    QImage mapped(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t level = GreyPalette::Level(gradient.values[size_t(y * width + x)]);
            mapped.setPixel(x, y, qRgb(level, level, level));
        }
    const QImage expected = mapped.scaled(2 * width, 2 * height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QImage painted = page.copy(0, 0, 2 * width, 2 * height).convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < 2 * height; ++y)
        for (int x = 0; x < 2 * width; ++x)
            differing += painted.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(page.pixel(2 * width, 0), qRgb(255, 255, 255)) << "nothing right of the picture";
}

TEST_F(WImgDrawTest, BlackAndWhiteRowsOfBothOrdersAndBothFlags)
{
    // 13 pixels: 2 bytes a row, an even count but no multiple of 4.
    const Pixels picture = Pattern(13, 6, 1);
    const std::unique_ptr<TGrey2xx> image(ImageOf(picture));
    for (const bool bottomUp : {false, true})
        for (const int positive : {1, 0}) {
            SCOPED_TRACE(::testing::Message() << "bottom up " << bottomUp << ", positive " << positive);
            ImgProducerBW producer(image.get());
            producer.SetBottomUp(bottomUp);
            int result = -1;
            const QImage page = Paint1([&](HDC dc) {
                WImgDraw draw(dc, nullptr);
                draw.positive = positive;
                result = draw.Draw(IRect(5, 7, 17, 12), IRect(0, 0, 12, 5), &producer);
            });
            ASSERT_EQ(result, 1);
            int differing = 0;
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 13; ++x) {
                    const bool white = picture.values[size_t(y * 13 + x)] == positive;
                    differing += page.pixel(5 + x, 7 + y) != (white ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
                }
            EXPECT_EQ(differing, 0);
        }
}

} // namespace
