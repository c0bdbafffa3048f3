/*
 * Draws made-up form pages from a seed and turns them into images that look scanned. The
 * SyntheticPage constructor checks the fonts and the page size, then has Composer lay out text,
 * rules, boxes, pen strokes and a stamp once into a PageLayout. Each image method paints from that
 * stored layout under the same rotation, so the print stands at the same place in each of them.
 * The scanned kinds then pass through ScanChannel, which blurs, compresses the levels, dims the
 * light and adds noise. Layout and noise draw from separate random streams, so the images can be
 * asked for in any order and repeatedly.
 */
#include "engine_testing/synthetic_page.h"

#include "engine_testing/package_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine_testing {

namespace {

// 300 dots per inch / 0.0254 metres per inch = 11811.02, cut to a whole number.
constexpr int kDotsPerMetre = 11811; // 300 dpi
constexpr int kMargin = 150;
constexpr double kLine = 3.0;       // ruled lines and boxes
constexpr double kPen = 5.0;        // blue pen strokes
constexpr int kLatticePeriod = 30;

// Scanned levels: ink and paper as the scanner gives them, before the
// lighting, so that the noise is never cut at 255.
constexpr double kScannedInk = 25.0;
constexpr double kScannedPaper = 232.0;
constexpr double kBlurSigma = 0.7;
constexpr double kNoiseSigma = 8.0;

const char* const kSans = "Liberation Sans";
const char* const kSerif = "Liberation Serif";
const char* const kMono = "Liberation Mono";

// Picked by index, so adding, removing or reordering words changes the page that a given seed
// yields. The bytes are read as UTF-8.
const char* const kWords[] = {
    "Surname", "Given", "names", "Date", "of", "birth", "Place", "Passport", "series", "number", "issued", "by",
    "Address", "Signature", "Citizenship", "Application", "Form", "Office", "valid", "until", "code", "region",
    "street", "house", "flat", "telephone", "Фамилия", "Имя", "Отчество", "Дата", "рождения", "Место", "паспорт",
    "серия", "номер", "выдан", "Адрес", "Подпись", "Гражданство", "Заявление", "код", "подразделения", "улица",
    "дом", "квартира", "телефон", "область", "город", "сведения", "о", "работе", "ЗАГРАНИЧНЫЙ", "ПАСПОРТ"};
const char* const kStampWords[] = {"ПРИНЯТО", "APPROVED", "ОПЛАЧЕНО", "RECEIVED"};

// SplitMix64 with Box-Muller: our own, so the bytes never depend on a
// library's distributions.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}

    uint64_t Next()
    {
        // The state moves on before it is mixed, so a seed of 0 works like any other. Unsigned
        // overflow simply wraps.
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In (0, 1), never 0.
    double Uniform() { return (static_cast<double>(Next() >> 11) + 0.5) * 0x1p-53; }
    // `n` must be positive: 0 would divide by zero. The modulo favours small results by an amount
    // that is negligible for the small ranges used here.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    double Between(double low, double high) { return low + (high - low) * Uniform(); }
    // Each pair of uniform numbers gives two normal ones; the second is kept and returned by the
    // next call.
    double Normal()
    {
        if (hasSpare_) {
            hasSpare_ = false;
            return spare_;
        }
        // Uniform never returns 0, so the logarithm stays finite: its least value, 2^-54, gives a
        // radius of about 8.65. Drawing radius and angle in separate statements fixes which number
        // goes to which.
        const double radius = std::sqrt(-2.0 * std::log(Uniform()));
        const double angle = 2.0 * std::numbers::pi * Uniform();
        spare_ = radius * std::sin(angle);
        hasSpare_ = true;
        return radius * std::cos(angle);
    }

private:
    uint64_t state_;
    double spare_ = 0.0;
    bool hasSpare_ = false;
};

// Independent streams of one page.
enum Stream : uint64_t { kLayoutStream = 1, kGreyNoise, kColourNoise, kLatticeNoise };

uint64_t StreamSeed(uint32_t seed, Stream stream)
{
    // The stream number takes the low 8 bits, so distinct pairs give distinct seeds as long as it
    // stays below 256: seed 5 with stream 2 gives 5 * 256 + 2 = 1282.
    return uint64_t{seed} << 8 | stream;
}

QFont Font(const char* family, int pixels, bool bold = false)
{
    QFont font(QString::fromLatin1(family));
    // Pixels, not points, so that the size does not follow the resolution of the device.
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Subpixel antialiasing would put coloured fringes on black text, and the channels of a grey
    // render would no longer be equal.
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

} // namespace

// What stands on the page, in pixels before the rotation; the painter's transform turns it later.
struct PageLayout {
    struct Text {
        QPointF baseline;
        QString words;
        QFont font;
    };
    struct Stamp {
        QPointF centre;
        double radius;
        QString word;
    };

    std::vector<Text> texts;
    std::vector<QLineF> lines;
    std::vector<QRectF> boxes;
    std::vector<QPainterPath> strokes; // blue pen
    std::vector<Stamp> stamps;         // red
};

namespace {

QString Word(Random& random)
{
    return QString::fromUtf8(kWords[random.Below(std::size(kWords))]);
}

QString Words(Random& random, int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << Word(random);
    return words.join(QLatin1Char(' '));
}

// A pen line that wanders along a baseline like handwriting.
QPainterPath Handwriting(Random& random, double x, double y, double length)
{
    QPainterPath path(QPointF(x, y - random.Between(5, 30)));
    const double end = x + length;
    // Each step is at least 20, so the loop ends; the last one may run up to 55 past `end`. With
    // control points at one and two thirds of the step, x grows evenly and the line never turns
    // back.
    while (path.currentPosition().x() < end) {
        const QPointF from = path.currentPosition();
        const double step = random.Between(20, 55);
        path.cubicTo(QPointF(from.x() + step / 3, y - random.Between(0, 45)),
                     QPointF(from.x() + 2 * step / 3, y - random.Between(-5, 45)),
                     QPointF(from.x() + step, y - random.Between(0, 35)));
    }
    return path;
}

// Fills the page from top to bottom: each block method takes the height where it starts and
// returns the height from which the next one is spaced. They all draw from one random stream, so
// one more or one fewer draw changes everything placed after it.
class Composer {
public:
    Composer(const PageSpec& spec, PageLayout& layout)
        : layout_(layout), random_(StreamSeed(spec.seed, kLayoutStream)), right_(spec.width - kMargin),
          bottom_(spec.height - kMargin)
    {
    }

    void Compose()
    {
        double y = kMargin + 60;
        AddText(kMargin, y, Words(random_, 2 + random_.Below(3)), Font(kSans, 64, true));
        y += 70;
        // Each kind of block moves y down by at least 82, so the loop ends. A comb row begun just
        // above the limit reaches y + 152, up to 32 pixels into the bottom margin.
        while (y < bottom_ - 120) {
            switch (random_.Below(4)) {
            case 0:
                y = FieldRow(y + 60);
                break;
            case 1:
                y = CombRow(y + 60);
                break;
            case 2:
                y = Paragraph(y + 50);
                break;
            default:
                y = Table(y + 40);
                break;
            }
        }
        // The largest stamp is 380 across, so 600 pixels between the margins always leave a valid
        // range for its centre. Smaller pages get no stamp.
        if (bottom_ - kMargin > 600 && right_ - kMargin > 600) {
            const double radius = random_.Between(140, 190);
            layout_.stamps.push_back({QPointF(random_.Between(kMargin + radius, right_ - radius),
                                              random_.Between(kMargin + radius, bottom_ - radius)),
                                      radius, QString::fromUtf8(kStampWords[random_.Below(std::size(kStampWords))])});
        }
    }

private:
    // Returns the x where the text ends, so that a caller can go on from there.
    double AddText(double x, double baseline, const QString& words, const QFont& font)
    {
        layout_.texts.push_back({QPointF(x, baseline), words, font});
        return x + QFontMetricsF(font).horizontalAdvance(words);
    }

    // A label and a ruled line to the right margin, sometimes filled in.
    double FieldRow(double baseline)
    {
        if (baseline > bottom_)
            return baseline;
        const double end = AddText(kMargin, baseline, Words(random_, 1 + random_.Below(3)), Font(kSans, 42));
        const double lineY = baseline + 8;
        // A label that comes within 100 pixels of the right margin gets neither line nor
        // handwriting.
        if (end + 100 < right_) {
            layout_.lines.emplace_back(end + 20, lineY, right_, lineY);
            if (random_.Below(2) == 0) {
                // The floor of 160 keeps the upper bound above 150 when little room is left. With
                // 900 pixels after the label the length is 150 to 780; starting 60 in and
                // overshooting by at most 55, the stroke ends by 895, still on the line.
                const double length = random_.Between(150, std::max(160.0, right_ - end - 120));
                layout_.strokes.push_back(Handwriting(random_, end + 60, lineY - 6, length));
            }
        }
        return lineY + 30;
    }

    // A label over a row of character cells.
    double CombRow(double baseline)
    {
        AddText(kMargin, baseline, Words(random_, 1 + random_.Below(2)), Font(kSans, 38));
        const double top = baseline + 20, width = 58, height = 72;
        // 8 to 23 cells, or as many as fit between the margins: a page 1000 wide has 700 pixels
        // there, so at most 12 cells of 58.
        const int cells = std::min(8 + random_.Below(16), static_cast<int>((right_ - kMargin) / width));
        // One is added because Below excludes its bound: the row may be empty, partly filled or
        // full.
        const int filled = random_.Below(cells + 1);
        for (int i = 0; i < cells; ++i) {
            const double left = kMargin + i * width;
            layout_.boxes.emplace_back(left, top, width, height);
            if (i < filled)
                layout_.strokes.push_back(Handwriting(random_, left + 14, top + height - 12, 24));
        }
        return top + height + 20;
    }

    double Paragraph(double baseline)
    {
        const QFont font = Font(kSerif, 38);
        const QFontMetricsF metrics(font);
        const int lines = 2 + random_.Below(3);
        for (int i = 0; i < lines && baseline < bottom_; ++i, baseline += 52) {
            // Words are added until the next would reach the right margin. The word that does not
            // fit is dropped, not carried over, and the first is taken unmeasured, so a line is
            // never empty.
            QString line = Word(random_);
            for (QString next = line + ' ' + Word(random_); metrics.horizontalAdvance(next) < right_ - kMargin;
                 next = line + ' ' + Word(random_))
                line = next;
            AddText(kMargin, baseline, line, font);
        }
        // The loop has already stepped 52 past the last line, so this returns a height 32 below
        // its baseline.
        return baseline - 20;
    }

    double Table(double top)
    {
        const int rows = 3 + random_.Below(3), columns = 3 + random_.Below(2);
        const double rowHeight = 70, width = (right_ - kMargin) / columns;
        // A table that meets the bottom margin is cut there. Its column lines run down to the cut,
        // while a row without its full height gets no closing rule and no text.
        const double bottom = std::min(top + rows * rowHeight, bottom_);
        // The half pixel lets the last rule through in spite of rounding in the sums.
        for (double y = top; y <= bottom + 0.5; y += rowHeight)
            layout_.lines.emplace_back(kMargin, y, right_, y);
        for (int c = 0; c <= columns; ++c)
            layout_.lines.emplace_back(kMargin + c * width, top, kMargin + c * width, bottom);
        // A character of this face is about 0.6 of its size wide, 20.4 pixels at 34, so cutting
        // words to width / 22 characters keeps them in their cell: a column of 545 takes 24
        // characters, about 490 pixels.
        const QFont font = Font(kMono, 34);
        for (double y = top; y + rowHeight <= bottom + 0.5; y += rowHeight)
            for (int c = 0; c < columns; ++c)
                if (random_.Below(4) != 0)
                    AddText(kMargin + c * width + 12, y + 48, Word(random_).left(static_cast<int>(width / 22)), font);
        return bottom + 20;
    }

    PageLayout& layout_;
    Random random_;
    double right_;
    double bottom_;
};

// Rotation about the page centre.
QTransform PageTransform(const PageSpec& spec)
{
    // The call made last acts first on a point: the centre moves to the origin, the page turns,
    // and the centre moves back. As y points down, a positive angle turns the page clockwise.
    QTransform transform;
    transform.translate(spec.width / 2.0, spec.height / 2.0);
    transform.rotate(spec.angleDegrees);
    transform.translate(-spec.width / 2.0, -spec.height / 2.0);
    return transform;
}

void DrawPrint(QPainter& painter, const PageLayout& layout, const QColor& ink)
{
    // Square caps carry each line half a pen width past its ends, which closes the corners where
    // table rules meet. Text is drawn in this pen's colour too.
    painter.setPen(QPen(ink, kLine, Qt::SolidLine, Qt::SquareCap));
    painter.setBrush(Qt::NoBrush);
    for (const QLineF& line : layout.lines)
        painter.drawLine(line);
    for (const QRectF& box : layout.boxes)
        painter.drawRect(box);
    for (const PageLayout::Text& text : layout.texts) {
        painter.setFont(text.font);
        painter.drawText(text.baseline, text.words);
    }
}

void DrawPen(QPainter& painter, const PageLayout& layout)
{
    painter.setPen(QPen(QColor(25, 50, 190), kPen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // With a brush set, drawPath would also fill the area an open stroke encloses.
    painter.setBrush(Qt::NoBrush);
    for (const QPainterPath& stroke : layout.strokes)
        painter.drawPath(stroke);
}

// Stamps in red ink over what lies beneath.
void DrawStamps(QPainter& painter, const PageLayout& layout)
{
    const QColor red(205, 35, 45);
    // Multiplying keeps black print black under the stamp and tints the paper: red 205 over a
    // paper level of 247 gives about 199.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.setBrush(Qt::NoBrush);
    for (const PageLayout::Stamp& stamp : layout.stamps) {
        painter.setPen(QPen(red, 9));
        painter.drawEllipse(stamp.centre, stamp.radius, stamp.radius);
        painter.setPen(QPen(red, 4));
        painter.drawEllipse(stamp.centre, stamp.radius - 28, stamp.radius - 28);
        const QFont font = Font(kSans, static_cast<int>(stamp.radius / 4.5), true);
        painter.setFont(font);
        const double width = QFontMetricsF(font).horizontalAdvance(stamp.word);
        // Capitals are about 0.7 of the font size high, here some 0.16 of the radius, so a
        // baseline 1/12 of the radius below the centre puts their middle on it.
        painter.drawText(QPointF(stamp.centre.x() - width / 2, stamp.centre.y() + stamp.radius / 12), stamp.word);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Rows of grey dots 10 pixels wide, the first centred at (15, 15). They cover the page as it lies
// before the rotation, so corners that the turn uncovers have none.
void DrawLattice(QPainter& painter, const PageSpec& spec)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 150, 150));
    for (int y = kLatticePeriod / 2; y < spec.height; y += kLatticePeriod)
        for (int x = kLatticePeriod / 2; x < spec.width; x += kLatticePeriod)
            painter.drawEllipse(QPointF(x, y), 5.0, 5.0);
}

// A white page, painted under the page's rotation.
template <typename Paint>
QImage Render(const PageSpec& spec, const QColor& paper, bool antialiased, Paint paint)
{
    QImage image(spec.width, spec.height, QImage::Format_RGB32);
    // Filled before the transform is set, so corners uncovered by the rotation are paper as well.
    image.fill(paper);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    painter.setRenderHint(QPainter::TextAntialiasing, antialiased);
    painter.setTransform(PageTransform(spec));
    paint(painter);
    painter.end();
    return image;
}

// ---- scanning ------------------------------------------------------------------

constexpr int kBlurRadius = 2; // 3 sigma

std::array<float, 2 * kBlurRadius + 1> BlurKernel()
{
    std::array<float, 2 * kBlurRadius + 1> kernel;
    float sum = 0;
    for (int d = -kBlurRadius; d <= kBlurRadius; ++d)
        sum += kernel[d + kBlurRadius] = static_cast<float>(std::exp(-d * d / (2 * kBlurSigma * kBlurSigma)));
    // Dividing by the sum makes the weights add up to 1, so flat areas keep their level: about
    // 0.570 in the middle, 0.205 beside it and 0.010 at the ends.
    for (float& k : kernel)
        k /= sum;
    return kernel;
}

// Separable Gaussian blur of one channel of an RGB32 image, the border
// pixels repeated, a row at a time: the rows blurred across are kept in a
// ring of 2 * kBlurRadius + 1.
class Blur {
public:
    // Keeps a reference to the image, which must outlive this object. The -1 in `held_` marks a
    // slot as empty, since no row has that number.
    Blur(const QImage& image, int shift)
        : image_(image), shift_(shift), width_(image.width()), kernel_(BlurKernel()),
          across_(kernel_.size(), std::vector<float>(static_cast<size_t>(width_))), held_(kernel_.size(), -1),
          row_(static_cast<size_t>(width_))
    {
    }

    // The result is a reference to one buffer that the next call overwrites. Rows may be asked for
    // in any order, but going down the page blurs each one across just once.
    const std::vector<float>& Row(int y)
    {
        std::fill(row_.begin(), row_.end(), 0.0f);
        for (int d = -kBlurRadius; d <= kBlurRadius; ++d) {
            const std::vector<float>& across = Across(std::clamp(y + d, 0, image_.height() - 1));
            const float k = kernel_[static_cast<size_t>(d + kBlurRadius)];
            for (int x = 0; x < width_; ++x)
                row_[static_cast<size_t>(x)] += k * across[static_cast<size_t>(x)];
        }
        return row_;
    }

private:
    const std::vector<float>& Across(int y)
    {
        // Five neighbouring rows always fall into five different slots. Row 7 needs 5 to 9, in
        // slots 0 to 4; row 8 then needs only row 10 anew, which replaces row 5 in slot 0.
        const size_t slot = static_cast<size_t>(y) % kernel_.size();
        std::vector<float>& across = across_[slot];
        if (held_[slot] == y)
            return across;
        held_[slot] = y;
        const auto* line = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
        const auto level = [&](int x) {
            return static_cast<float>(line[std::clamp(x, 0, width_ - 1)] >> shift_ & 0xFF);
        };
        for (int x = 0; x < width_; ++x) {
            float sum = 0;
            for (int d = -kBlurRadius; d <= kBlurRadius; ++d)
                sum += kernel_[static_cast<size_t>(d + kBlurRadius)] * level(x + d);
            across[static_cast<size_t>(x)] = sum;
        }
        return across;
    }

    const QImage& image_;
    int shift_;
    int width_;
    std::array<float, 2 * kBlurRadius + 1> kernel_;
    std::vector<std::vector<float>> across_;
    std::vector<int> held_;
    std::vector<float> row_;
};

// Channel `shift` (0 blue, 8 green, 16 red) of a clean RGB32 render (0 ink,
// 255 white) as a scanner gives it, written to every `stride`-th byte of the
// rows of `out` from byte `offset`. The light falls off from the top left to
// 85% at the bottom right.
void ScanChannel(const QImage& clean, int shift, Random& noise, QImage& out, int stride, int offset)
{
    Blur blur(clean, shift);
    const int width = clean.width(), height = clean.height();
    // The loss of 15% is split 60 to 40 between the columns and the rows: at the far corner about
    // 1 - 0.09 - 0.06 = 0.85 of the light is left, so paper falls from 232 to about 197.
    const double perColumn = 0.15 * 0.6 / width, perRow = 0.15 * 0.4 / height;
    for (int y = 0; y < height; ++y) {
        const std::vector<float>& blurred = blur.Row(y);
        uchar* line = out.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // Maps 0 to 25 and 255 to 232 in a straight line; a lattice dot of 150 becomes about
            // 147.
            const double level = kScannedInk + (kScannedPaper - kScannedInk) / 255.0 * blurred[static_cast<size_t>(x)];
            // Noise is added after the blur and the lighting, so it stays sharp from pixel to
            // pixel and equally strong in dark and light parts.
            const double scanned = level * (1.0 - perColumn * x - perRow * y) + kNoiseSigma * noise.Normal();
            // Clamped before the cast, as a value outside 0 to 255 would wrap around to the other
            // end of the scale.
            line[stride * x + offset] = static_cast<uchar>(std::lround(std::clamp(scanned, 0.0, 255.0)));
        }
    }
}

QImage ScanGrey(const QImage& clean, uint64_t seed)
{
    QImage out(clean.width(), clean.height(), QImage::Format_Grayscale8);
    out.setDotsPerMeterX(kDotsPerMetre);
    out.setDotsPerMeterY(kDotsPerMetre);
    Random noise(seed);
    // Reads green, but any channel would do: the renders passed in are neutral grey, with all
    // three equal.
    ScanChannel(clean, 8, noise, out, 1, 0);
    return out;
}

} // namespace

void RequireFont(const char* family)
{
    const QString name = QString::fromLatin1(family);
    // Qt quietly puts another face in place of a missing one, which would change widths and
    // glyphs, so the family that the font resolves to is compared as well.
    if (!QFontDatabase::families().contains(name) || QFontInfo(QFont(name)).family() != name)
        throw std::runtime_error(missingPackageFont(std::string("the face ") + family, kLiberationFonts.package));
}

SyntheticPage::SyntheticPage(const PageSpec& spec) : spec_(spec), layout_(std::make_unique<PageLayout>())
{
    // Must come before Compose, which measures text with these faces.
    for (const char* family : {kSans, kSerif, kMono})
        RequireFont(family);
    // Keeps the space between the margins from being negative. At a width of 242, CombRow could
    // get -1 cells and call Below(0), a division by zero.
    if (spec.width < 2 * kMargin || spec.height < 2 * kMargin)
        throw std::invalid_argument("page smaller than its margins");
    Composer(spec_, *layout_).Compose();
}

// Defined here, where PageLayout is complete, as unique_ptr needs to delete it.
SyntheticPage::~SyntheticPage() = default;

int SyntheticPage::Skew1024() const
{
    // How far a baseline drops over 1024 columns, negative where it rises: 1 degree gives 17.87,
    // rounded to 18.
    return static_cast<int>(std::lround(std::tan(spec_.angleDegrees * std::numbers::pi / 180.0) * 1024.0));
}

QImage SyntheticPage::CleanPrint(bool antialiased) const
{
    const QImage print =
        Render(spec_, Qt::white, antialiased, [&](QPainter& p) { DrawPrint(p, *layout_, Qt::black); });
    QImage grey = print.convertToFormat(QImage::Format_Grayscale8);
    grey.setDotsPerMeterX(kDotsPerMetre);
    grey.setDotsPerMeterY(kDotsPerMetre);
    return grey;
}

QImage SyntheticPage::Truth() const
{
    const QImage clean = CleanPrint(true);
    QImage truth(spec_.width, spec_.height, QImage::Format_Mono);
    truth.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    truth.setDotsPerMeterX(kDotsPerMetre);
    truth.setDotsPerMeterY(kDotsPerMetre);
    // Starts with each pixel at index 1, white; the loop only clears the bits of ink.
    truth.fill(1);
    for (int y = 0; y < spec_.height; ++y) {
        const uchar* line = clean.constScanLine(y);
        // The leftmost pixel is the highest bit of its byte: x = 10 clears 0x20 in byte 1.
        uchar* bits = truth.scanLine(y);
        for (int x = 0; x < spec_.width; ++x)
            if (line[x] < 128) // at least half covered
                bits[x / 8] &= static_cast<uchar>(~(0x80 >> (x % 8)));
    }
    return truth;
}

QImage SyntheticPage::Grey() const
{
    const QImage clean = Render(spec_, Qt::white, true, [&](QPainter& p) { DrawPrint(p, *layout_, Qt::black); });
    return ScanGrey(clean, StreamSeed(spec_.seed, kGreyNoise));
}

QImage SyntheticPage::Lattice() const
{
    // The dots go first so that the print lies over them.
    const QImage clean = Render(spec_, Qt::white, true, [&](QPainter& p) {
        DrawLattice(p, spec_);
        DrawPrint(p, *layout_, Qt::black);
    });
    return ScanGrey(clean, StreamSeed(spec_.seed, kLatticeNoise));
}

QImage SyntheticPage::Colour() const
{
    // Stamps come last, since they multiply with what is already painted, and so darken print and
    // pen strokes alike.
    const QImage clean = Render(spec_, QColor(247, 242, 228), true, [&](QPainter& p) {
        DrawPrint(p, *layout_, Qt::black);
        DrawPen(p, *layout_);
        DrawStamps(p, *layout_);
    });
    QImage out(spec_.width, spec_.height, QImage::Format_BGR888);
    out.setDotsPerMeterX(kDotsPerMetre);
    out.setDotsPerMeterY(kDotsPerMetre);
    // One generator serves the three channels in turn, so each gets noise of its own; restarting
    // it for each would repeat the same noise in all three and leave it grey.
    Random noise(StreamSeed(spec_.seed, kColourNoise));
    for (int k = 0; k < 3; ++k) // bytes blue, green, red
        ScanChannel(clean, 8 * k, noise, out, 3, k);
    return out;
}

} // namespace engine_testing
