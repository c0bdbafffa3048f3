#pragma once
// Bitmaps to and from QImage, pixel by pixel through the brute-force reader.
//   1 bit  <-> Format_Mono (index 0 black, 1 white)
//   8 bits <-> Format_Grayscale8
//   24 bits <-> Format_BGR888 (the bitmap's own byte order)
//   32 bits <-> Format_ARGB32 (the word as it stands)
// Resolutions travel as dots per metre.

#include <QImage>

#include <memory>

#include "support/dib_pixels.h"

class QGuiApplication;

namespace ostrel_testing {

// Qt draws text only under a GUI application: while a scope lives, an
// offscreen one stands when the program has none of its own.
class GuiApplicationScope {
public:
    GuiApplicationScope();
    ~GuiApplicationScope();
    GuiApplicationScope(const GuiApplicationScope&) = delete;
    GuiApplicationScope& operator=(const GuiApplicationScope&) = delete;

private:
    int argc_ = 1;
    char name_[13] = "ostrel_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> application_;
};

QImage ToQImage(const DibInfo& dib);

// Null for a format other than the four above.
DibPtr FromQImage(const QImage& image, bool topDown);

} // namespace ostrel_testing
