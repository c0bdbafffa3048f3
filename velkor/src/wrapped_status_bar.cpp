#include "wrapped_status_bar.h"

#include <QPainter>
#include <QSizeGrip>
#include <QStyleOption>

#include <algorithm>
#include <limits>

namespace velkor {

namespace {

// QStatusBar's own margins around a message: before it, after it (the size
// grip's room) and between it and an item that stays beside it.
constexpr int kLeftMargin = 6;
constexpr int kRightMargin = 12;
constexpr int kItemGap = 2;
constexpr int kVerticalMargin = 3;

} // namespace

WrappedStatusBar::WrappedStatusBar(QWidget* parent) : QStatusBar(parent)
{
    connect(this, &QStatusBar::messageChanged, this, &WrappedStatusBar::FitMessage);
}

// From the left margin to the first item that stays while a message shows
// (the others are hidden then), short of the size grip.
QRect WrappedStatusBar::MessageRect() const
{
    int right = width() - kRightMargin;
    for (const QWidget* item : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (item->isVisible() && !qobject_cast<const QSizeGrip*>(item))
            right = std::min(right, item->x() - kItemGap);
    return QRect(kLeftMargin, 0, std::max(0, right - kLeftMargin), height());
}

void WrappedStatusBar::FitMessage()
{
    int height = 0;
    if (!currentMessage().isEmpty()) {
        const QRect room(0, 0, MessageRect().width(), std::numeric_limits<int>::max() / 2);
        height = fontMetrics().boundingRect(room, Qt::TextWordWrap, currentMessage()).height() + 2 * kVerticalMargin;
    }
    // A message of one line fits the bar as it is.
    if (height <= sizeHint().height())
        height = 0;
    if (height != minimumHeight())
        setMinimumHeight(height);
}

void WrappedStatusBar::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    FitMessage();
}

void WrappedStatusBar::paintEvent(QPaintEvent* event)
{
    if (currentMessage().isEmpty()) {
        QStatusBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
    for (const QWidget* item : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!item->isVisible() || qobject_cast<const QSizeGrip*>(item))
            continue;
        QStyleOption frame;
        frame.rect = item->geometry().adjusted(-kItemGap, -1, kItemGap, 1);
        frame.palette = palette();
        frame.state = QStyle::State_None;
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &frame, &painter, item);
    }
    painter.setPen(palette().windowText().color());
    painter.drawText(MessageRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextWordWrap, currentMessage());
}

} // namespace velkor
