#include "dialog_units.h"

#include <win/muldiv.h>

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace velkor {

QFont DialogFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

DialogUnits::DialogUnits(const QFont& font)
{
    static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(font);
    baseX_ = std::max(1, (metrics.horizontalAdvance(kLetters) + 26) / 52);
    baseY_ = std::max(1, metrics.height());
}

DialogUnits::DialogUnits(int baseX, int baseY) : baseX_(std::max(1, baseX)), baseY_(std::max(1, baseY)) {}

int DialogUnits::X(int dialogX) const
{
    return MulDiv(dialogX, baseX_, 4);
}

int DialogUnits::Y(int dialogY) const
{
    return MulDiv(dialogY, baseY_, 8);
}

QRect DialogUnits::Rect(int x, int y, int w, int h) const
{
    // Edges are converted, not sizes, so neighbours that touch in dialog
    // units touch in pixels too.
    const int left = X(x);
    const int top = Y(y);
    return {left, top, X(x + w) - left, Y(y + h) - top};
}

QSize DialogUnits::Size(int w, int h) const
{
    return {X(w), Y(h)};
}

void DialogUnits::Place(QWidget& widget, int x, int y, int w, int h) const
{
    widget.setGeometry(Rect(x, y, w, h));
}

} // namespace velkor
