// The image manager against the bare codecs and Qt, on A4 pages at 300 dpi:
// loading a G4 TIFF, an LZW grey TIFF and a colour JPEG through
// UdrakLoadImage against libtiff and libjpeg-turbo decoding the same file
// into memory, and painting a loaded page through UdrakDrawRectEx onto the
// image target against QPainter::drawImage of the same pixels. The ratios
// are printed after the runs.

#include "bench_times.h"
#include "gdi/targets.h"
#include "imagekit/imagekit.h"
#include "udrak/udrak.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A4 is 210 by 297 mm, so at 300 dots an inch it measures 210 / 25.4 * 300 = 2480 by 297 / 25.4 *
// 300 = 3508 pixels. The pages, the box drawn into and the Qt target share these two numbers,
// which keeps the painting at 1:1.
constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

// A filled-in form: ruled lines, boxes and rows of glyph-sized marks.
uint8_t formInk(int x, int y)
{
    // Horizontal rules are 3 pixels high and come every 120 rows. Vertical ones start at x = 0,
    // 620, 1240 and 1860, and only below row 300.
    if (y % 120 < 3 || (x % 620 < 3 && y > 300))
        return 1;
    // The marks sit in cells of 36 by 120 pixels. A mark fills columns 0 to 23 and rows 41 to 89
    // of its cell, so white is left between letters and between lines.
    const int row = y % 120, column = x % 36;
    // The term modulo 5 leaves one cell in five blank, like the gaps between words: in the top
    // line cell 0 gives 0 and stays blank, cell 1 gives 7 % 5 = 2 and is marked, cell 5 gives 35 %
    // 5 = 0 and is blank again. The last term breaks each mark into 2 by 2 pixel blocks, so that
    // it is no solid box.
    return row > 40 && row < 90 && column < 24 && ((x / 36 * 7 + y / 120 * 13) % 5) != 0 && ((x ^ y) & 6) != 0;
}

// Draws the same form at each depth. Anything but 1 and 8 takes the colour branch, which writes
// three bytes a pixel, so the third depth has to be 24.
imagekit::Image makePage(int bits)
{
    imagekit::Image page = imagekit::Image::create(kWidth, kHeight, bits).value();
    page.setResolution(300, 300);
    for (int y = 0; y < kHeight; ++y) {
        auto row = page.row(y);
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t ink = formInk(x, y);
            if (bits == 1) {
                // Ink pixels are not written at all, so the page has to start out zeroed. The
                // leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                if (!ink) // white is 1 in the grey palette of a 1-bit page
                    row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
            } else if (bits == 8) {
                // Ink runs from 30 to 69 and paper from 200 to 249, so the two never meet, and the
                // ripple keeps the coder from seeing long runs of one value.
                row[x] = static_cast<uint8_t>(ink ? 30 + (x + y) % 40 : 200 + (x * 3 + y) % 50);
            } else {
                // Blue comes first, the order bareJpeg and qtImageOf also use. Blue climbs from
                // 128 to 254 across the page and green falls from 255 to 156 down it; the products
                // stay well inside an int.
                row[3 * x] = static_cast<uint8_t>(ink ? 20 : 128 + 127 * x / kWidth);
                row[3 * x + 1] = static_cast<uint8_t>(ink ? 40 : 255 - 100 * y / kHeight);
                row[3 * x + 2] = static_cast<uint8_t>(ink ? 160 : 180 + (x + y) % 60);
            }
        }
    }
    return page;
}

// The three files, written once into a folder of the run's own.
struct Files {
    std::filesystem::path folder;
    std::string g4, lzwGrey, jpegColour;

    Files()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "udrak-bench-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so the folder's name can be taken
        // from it only afterwards.
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        g4 = (folder / "g4.tif").string();
        lzwGrey = (folder / "grey.tif").string();
        jpegColour = (folder / "colour.jpg").string();
        if (!imagekit::saveImage(g4, makePage(1), imagekit::format::TiffG4).ok() ||
            !imagekit::saveImage(lzwGrey, makePage(8), imagekit::format::TiffLzw).ok() ||
            !imagekit::saveImage(jpegColour, makePage(24), imagekit::format::Jpeg).ok())
            std::abort();
    }
    ~Files() { std::filesystem::remove_all(folder); }
};

const Files& files()
{
    // Built at the first call and removed with its folder at exit. Google Benchmark may enter a
    // benchmark function several times, and all of those calls share this one set.
    static const Files made;
    return made;
}

// ---- the bare codecs, reading the file into memory ----

std::vector<uint8_t> bareTiff(const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        std::abort();
    const tmsize_t stripSize = TIFFStripSize(tif);
    const tstrip_t strips = TIFFNumberOfStrips(tif);
    // Every strip gets a full-sized slot, and strip s starts at s * stripSize. The last strip may
    // hold fewer rows, and then the end of the buffer stays zero.
    std::vector<uint8_t> pixels(static_cast<std::size_t>(stripSize) * strips);
    for (tstrip_t s = 0; s < strips; ++s)
        if (TIFFReadEncodedStrip(tif, s, pixels.data() + static_cast<std::size_t>(s) * stripSize, stripSize) < 0)
            std::abort();
    TIFFClose(tif);
    return pixels;
}

std::vector<uint8_t> bareJpeg(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        std::abort();
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The standard handler ends the process on a fatal error, which is why the calls below are not
    // checked. It has to be in place before the decompressor is created, as creating it can
    // already report an error.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header sets the default output colours, so this choice comes after it and before
    // the decoding starts. It gives the byte order of the pages themselves.
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    // The output size is settled only once decompression has started. Rows are packed without
    // padding: 2480 * 3 = 7440 bytes each.
    const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * 3;
    std::vector<uint8_t> pixels(stride * cinfo.output_height);
    // The library moves output_scanline on as it delivers rows, so it serves both as the loop's
    // counter and as the place of the next row.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return pixels;
}

void BM_BareG4(benchmark::State& state)
{
    // Opening the file and allocating the buffer are timed along with the decoding, since
    // UdrakLoadImage is also given just a path.
    for (auto _ : state)
        benchmark::DoNotOptimize(bareTiff(files().g4).data());
}

void BM_BareLzwGrey(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareTiff(files().lzwGrey).data());
}

void BM_BareJpegColour(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareJpeg(files().jpegColour).data());
}

// ---- the image manager ----

struct UdrakImage {
    // Tied to the struct's lifetime, so the early returns on an error release the handle too.
    UDRAK* image = UdrakNew();
    ~UdrakImage() { UdrakDelete(image); }
};

void loadThroughUdrak(benchmark::State& state, const std::string& path)
{
    // One handle serves the whole run, so every load after the first goes into a handle that
    // already holds a picture.
    UdrakImage page;
    for (auto _ : state)
        if (UdrakLoadImage(page.image, path.c_str()) != 1)
            state.SkipWithError("UdrakLoadImage failed");
}

void BM_UdrakLoadG4(benchmark::State& state) { loadThroughUdrak(state, files().g4); }
void BM_UdrakLoadLzwGrey(benchmark::State& state) { loadThroughUdrak(state, files().lzwGrey); }
void BM_UdrakLoadJpegColour(benchmark::State& state) { loadThroughUdrak(state, files().jpegColour); }

// ---- painting: a loaded page 1:1 onto a white page of the image target ----

void drawThroughUdrak(benchmark::State& state, const std::string& path)
{
    UdrakImage picture;
    if (UdrakLoadImage(picture.image, path.c_str()) != 1)
        return state.SkipWithError("UdrakLoadImage failed");
    // The target has the resolution the pages were saved with. Loading the picture and opening the
    // document happen before the loop, which leaves only the painting timed.
    std::unique_ptr<CDC> dc = gdi::CreateImageDC({.dpi = 300});
    const DOCINFOA info{.lpszDocName = "bench"};
    dc->StartDoc(&info);
    dc->StartPage();
    const RECT box{0, 0, kWidth, kHeight};
    for (auto _ : state)
        if (UdrakDrawRectEx(picture.image, dc.get(), nullptr, &box) != 1)
            return state.SkipWithError("UdrakDrawRectEx failed");
    dc->EndPage();
    dc->EndDoc();
}

// The same pixels as Qt holds them at that depth, drawn by QPainter.
QImage qtImageOf(const imagekit::Image& page)
{
    const auto format = page.bitsPerPixel() == 1   ? QImage::Format_Mono
                        : page.bitsPerPixel() == 8 ? QImage::Format_Indexed8
                                                   : QImage::Format_BGR888;
    // This image only borrows the page's memory, with the page's own stride between rows. The page
    // has to stay alive until the copy below is made.
    QImage image(page.pixels().data(), page.width(), page.height(), static_cast<qsizetype>(page.stride()), format);
    // The 1-bit and 8-bit formats hold indexes, which mean nothing without a colour table; the
    // 24-bit format holds the colours themselves.
    if (page.bitsPerPixel() <= 8) {
        QList<QRgb> table;
        for (const imagekit::Rgb& c : page.palette())
            table.push_back(qRgb(c.red, c.green, c.blue));
        image.setColorTable(table);
    }
    return image.copy(); // owns its bits, as a loaded picture would
}

void drawThroughQPainter(benchmark::State& state, const std::string& path)
{
    const auto loaded = imagekit::loadImage(path);
    if (!loaded.ok())
        return state.SkipWithError("loadImage failed");
    // Converted before the loop, so that Qt's side, too, is timed for painting alone.
    const QImage picture = qtImageOf(loaded.value());
    QImage target(kWidth, kHeight, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    const QRect box(0, 0, kWidth, kHeight);
    for (auto _ : state)
        painter.drawImage(box, picture);
    painter.end();
}

void BM_UdrakDrawG4(benchmark::State& state) { drawThroughUdrak(state, files().g4); }
void BM_QtDrawG4(benchmark::State& state) { drawThroughQPainter(state, files().g4); }
void BM_UdrakDrawLzwGrey(benchmark::State& state) { drawThroughUdrak(state, files().lzwGrey); }
void BM_QtDrawLzwGrey(benchmark::State& state) { drawThroughQPainter(state, files().lzwGrey); }
void BM_UdrakDrawJpegColour(benchmark::State& state) { drawThroughUdrak(state, files().jpegColour); }
void BM_QtDrawJpegColour(benchmark::State& state) { drawThroughQPainter(state, files().jpegColour); }

// The ratio pairs in main name these functions as text, so a renamed benchmark has to be renamed
// there as well.
BENCHMARK(BM_BareG4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UdrakLoadG4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLzwGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UdrakLoadLzwGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJpegColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UdrakLoadJpegColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtDrawG4)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_UdrakDrawG4)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_QtDrawLzwGrey)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_UdrakDrawLzwGrey)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_QtDrawJpegColour)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_UdrakDrawJpegColour)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Painting may spread over Qt's worker threads: it is timed by the processor
// time of the whole process, which a busy machine does not stretch.

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform while the application object is being built, so this has to be set
    // first. The offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    files(); // the pages are made before anything is timed
    BenchTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // In each pair our benchmark comes first and the one it is measured against second.
    reporter.PrintRatios("ratio (goal: at most 1.5)", {
                                                          {"BM_UdrakLoadG4", "BM_BareG4"},
                                                          {"BM_UdrakLoadLzwGrey", "BM_BareLzwGrey"},
                                                          {"BM_UdrakLoadJpegColour", "BM_BareJpegColour"},
                                                          {"BM_UdrakDrawG4", "BM_QtDrawG4"},
                                                          {"BM_UdrakDrawLzwGrey", "BM_QtDrawLzwGrey"},
                                                          {"BM_UdrakDrawJpegColour", "BM_QtDrawJpegColour"},
                                                      });
    benchmark::Shutdown();
    return 0;
}
