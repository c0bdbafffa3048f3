// One printed page at 300 dpi, 500 text fields, 200 lines and one picture,
// drawn through the device context onto the image target and, for
// comparison, drawn the same way straight into a QPainter. The device
// context follows the printing library's habits: a font made, selected and
// deleted for every field, lines as filled rectangles, the picture as a
// packed bitmap stretched into its box.

#include "common/cp1251.h"
#include "gdi/targets.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kFields = 500;
constexpr int kLines = 200;
constexpr int kPageWidth = 2480;
constexpr int kPageHeight = 3508;

struct Field {
    RECT rect;
    std::string utf8;
    std::string cp1251;
};

// Names and addresses, with a number so that no two fields are alike.
std::vector<Field> makeFields()
{
    std::vector<Field> fields;
    for (int i = 0; i < kFields; ++i) {
        const int column = i % 2, row = i / 2;
        const int left = 100 + column * 1150, top = 100 + row * 13;
        const std::string utf8 = (i % 2 ? "Москва, ул. Тверская, д. " : "Иванов Иван Иванович ") + std::to_string(i);
        fields.push_back({{left, top, left + 1100, top + 12}, utf8, common::utf8ToCp1251(utf8).bytes});
    }
    return fields;
}

// A 24-bit bottom-up picture of 900 x 600 with a colour ramp.
struct Picture {
    std::vector<uint8_t> block;
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(block.data()); }
    const void* bits() const { return block.data() + sizeof(BITMAPINFOHEADER); }
};

Picture makePicture()
{
    const int width = 900, height = 600, stride = (width * 3 + 3) / 4 * 4;
    Picture picture;
    picture.block.resize(sizeof(BITMAPINFOHEADER) + size_t(stride) * height);
    BITMAPINFOHEADER header{sizeof header, width, height, 1, 24, BI_RGB, 0, 11811, 11811, 0, 0};
    std::memcpy(picture.block.data(), &header, sizeof header);
    uint8_t* bits = picture.block.data() + sizeof header;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = bits + size_t(y) * stride + 3 * x;
            pixel[0] = uint8_t(x), pixel[1] = uint8_t(y), pixel[2] = uint8_t(x + y);
        }
    return picture;
}

const RECT kPictureBox{1300, 3000, 2380, 3400};

RECT lineRect(int i)
{
    const int y = 100 + (i % 100) * 30;
    return i < 100 ? RECT{100, y, 2380, y + 3} : RECT{100 + (i - 100) * 22, 3000, 103 + (i - 100) * 22, 3400};
}

LOGFONTA fieldFont()
{
    LOGFONTA font{};
    font.lfHeight = -50;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = RUSSIAN_CHARSET;
    std::strcpy(font.lfFaceName, "Times New Roman");
    return font;
}

// Everything a page is drawn from, made once.
struct Scene {
    std::vector<Field> fields = makeFields();
    Picture picture = makePicture();
    LOGFONTA logFont = fieldFont();
};

struct QtScene {
    QStringList texts;
    QImage picture;
    QFont font{QStringLiteral("Times New Roman")};

    explicit QtScene(const Scene& scene)
        : picture(QImage(scene.picture.block.data() + sizeof(BITMAPINFOHEADER), 900, 600, (900 * 3 + 3) / 4 * 4,
                         QImage::Format_BGR888)
                      .mirrored())
    {
        for (const Field& field : scene.fields)
            texts.push_back(QString::fromStdString(field.utf8));
        font.setPixelSize(50);
        font.setKerning(false);
    }
};

// Kept out of line so that a profiler can take one page apart from the setup.
[[gnu::noinline]] void pageThroughDeviceContext(CDC& dc, const Scene& scene, HBRUSH black)
{
    dc.StartPage();
    for (const Field& field : scene.fields) {
        HFONT font = CreateFontIndirect(&scene.logFont);
        HFONT oldFont = dc.SelectObject(font);
        const int oldMode = dc.SetBkMode(TRANSPARENT);
        RECT rect = field.rect;
        dc.DrawText(field.cp1251.c_str(), int(field.cp1251.size()), &rect, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
        dc.SetBkMode(oldMode);
        dc.SelectObject(oldFont);
        DeleteObject(font);
    }
    for (int i = 0; i < kLines; ++i) {
        const RECT line = lineRect(i);
        dc.FillRect(&line, black);
    }
    dc.SetStretchBltMode(COLORONCOLOR);
    dc.StretchDIBits(kPictureBox.left, kPictureBox.top, kPictureBox.right - kPictureBox.left,
                     kPictureBox.bottom - kPictureBox.top, 0, 0, 900, 600, scene.picture.bits(), scene.picture.info(),
                     DIB_RGB_COLORS, SRCCOPY);
    dc.EndPage();
}

[[gnu::noinline]] void pageStraightIntoQPainter(const Scene& scene, const QtScene& qt)
{
    QImage page(kPageWidth, kPageHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setFont(qt.font);
    painter.setPen(Qt::black);
    for (int i = 0; i < kFields; ++i) {
        const RECT& r = scene.fields[size_t(i)].rect;
        painter.drawText(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, qt.texts[i]);
    }
    for (int i = 0; i < kLines; ++i) {
        const RECT r = lineRect(i);
        painter.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), Qt::black);
    }
    painter.drawImage(QRect(kPictureBox.left, kPictureBox.top, kPictureBox.right - kPictureBox.left,
                            kPictureBox.bottom - kPictureBox.top),
                      qt.picture);
    painter.end();
    benchmark::DoNotOptimize(page.constBits());
}

// One page is drawn before timing in both, so that the glyph caches are warm.
void BM_PageThroughDeviceContext(benchmark::State& state)
{
    const Scene scene;
    std::unique_ptr<CDC> dc = gdi::CreateImageDC({.dpi = 300});
    const DOCINFOA info{.lpszDocName = "bench"};
    dc->StartDoc(&info);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    pageThroughDeviceContext(*dc, scene, black);
    for (auto _ : state)
        pageThroughDeviceContext(*dc, scene, black);
    dc->EndDoc();
    DeleteObject(black);
}

void BM_PageStraightIntoQPainter(benchmark::State& state)
{
    const Scene scene;
    const QtScene qt(scene);
    pageStraightIntoQPainter(scene, qt);
    for (auto _ : state)
        pageStraightIntoQPainter(scene, qt);
}

BENCHMARK(BM_PageThroughDeviceContext)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageStraightIntoQPainter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
