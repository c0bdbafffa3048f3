#include "app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace velkor {

namespace {

// One picture at `size` pixels, drawn on a 32-unit square.
QPixmap DrawSheet(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);

    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(5.5, 1.5, 21, 29));

    painter.setPen(QPen(QColor(40, 70, 140), 1.2));
    for (double y = 6; y <= 17; y += 3.5)
        painter.drawLine(QPointF(8.5, y), QPointF(23.5, y));

    // The barcode: bars of a few widths.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const double bars[][2] = {{8, 1}, {10, 2}, {13, 1}, {15, 1}, {17, 2}, {20, 1}, {22, 1.5}};
    for (const auto& bar : bars)
        painter.drawRect(QRectF(bar[0], 21, bar[1], 6));
    return pixmap;
}

} // namespace

QIcon AppIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(DrawSheet(size));
    return icon;
}

} // namespace velkor
