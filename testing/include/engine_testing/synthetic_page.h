#pragma once
// A synthetic form page for the tests and benchmarks of the bitmap and
// barcode code, made at run time from a seed: Latin and Cyrillic words in
// the Liberation fonts, ruled fill-in lines, comb boxes and tables, the whole
// print turned by a known angle through QPainter's transform (so the truth
// never depends on our own rotation code), with the images that tests want:
//
//   Truth()     the print as a mask: the clean antialiased render taken at
//               half coverage (an aliased render differs from it by a pixel
//               along edges);
//   Grey()      the print as scanned: antialiased, blurred (sigma 0.7),
//               lit by a gradient that darkens towards the bottom right,
//               with Gaussian noise of sigma 8;
//   Colour()    the same print in black on off-white paper, with blue pen
//               strokes and a red stamp over it, scanned the same way;
//   Lattice()   the grey scan of the print over a dot screen of period 30.
//
// The same seed gives the same bytes; the noise comes from our own
// generator and Box-Muller transform. A QGuiApplication must exist. A
// missing font is an error, never a silent substitute.

#include <QImage>

#include <cstdint>
#include <memory>

namespace engine_testing {

struct PageSpec {
    uint32_t seed = 1;
    // Turns the print about the page centre as QPainter::rotate does: a
    // positive angle sends lines down to the right.
    double angleDegrees = 0.0;
    // A4 at 300 dpi.
    int width = 2480;
    int height = 3508;
};

// The print's lay-out, kept between the images of one page.
struct PageLayout;

class SyntheticPage {
public:
    // Lays the page out; throws std::runtime_error when a font is missing.
    explicit SyntheticPage(const PageSpec& spec = {});
    ~SyntheticPage();
    SyntheticPage(const SyntheticPage&) = delete;
    SyntheticPage& operator=(const SyntheticPage&) = delete;

    const PageSpec& Spec() const { return spec_; }
    // The skew in 1/1024: tan(angle) * 1024, rounded; rows counted from the
    // top, positive when lines go down to the right.
    int Skew1024() const;

    QImage Truth() const;   // Format_Mono, index 0 black (print), 1 white
    QImage Grey() const;    // Format_Grayscale8
    QImage Colour() const;  // Format_BGR888: bytes blue, green, red
    QImage Lattice() const; // Format_Grayscale8

    // The black print alone, unscanned, white paper: Format_Grayscale8.
    QImage CleanPrint(bool antialiased) const;

private:
    PageSpec spec_;
    std::unique_ptr<PageLayout> layout_;
};

// Throws std::runtime_error, naming fonts-liberation2, unless fontconfig gives
// `family` itself.
void RequireFont(const char* family);

} // namespace engine_testing
