#pragma once
// The pages are laid out in dialog units, the measure their layouts were
// drawn in: a horizontal unit is a quarter of the dialog font's average
// character width, a vertical unit an eighth of its height. Converting
// through the font's own metrics keeps every label as wide as its text,
// whatever font the desktop substitutes.
//
// Every page converts through one DialogUnits made from DialogFont(), so a
// control drawn at (x, y, w, h) lands on the same pixels on every page.

#include <QFont>
#include <QRect>

class QWidget;

namespace velkor {

// The font of the page dialogs: 8-point sans serif. Liberation Sans is the
// metric twin of the font the layouts were drawn with; fontconfig substitutes
// the nearest sans serif where it is missing.
QFont DialogFont();

class DialogUnits {
public:
    // The base units of `font`: the average width of the 52 Latin letters,
    // rounded, and the font's line height, in pixels.
    explicit DialogUnits(const QFont& font);
    // Given base units (for tests and fixed layouts); both at least 1.
    DialogUnits(int baseX, int baseY);

    int BaseX() const { return baseX_; }
    int BaseY() const { return baseY_; }

    // Dialog units to pixels, rounded to the nearest pixel.
    int X(int dialogX) const;
    int Y(int dialogY) const;
    QRect Rect(int x, int y, int w, int h) const;
    QSize Size(int w, int h) const;

    // Puts `widget` at the rectangle given in dialog units.
    void Place(QWidget& widget, int x, int y, int w, int h) const;

private:
    int baseX_;
    int baseY_;
};

} // namespace velkor
