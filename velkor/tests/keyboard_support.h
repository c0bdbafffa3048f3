#pragma once
// Keys as the operator types them: each goes to whichever control has the
// focus at that moment, Cyrillic letters included. The wheel turned over a
// control.

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWheelEvent>

namespace velkor_test {

inline void TypeIntoFocus(const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
}

inline void PressInFocus(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

// Notches away from the operator when positive.
inline void TurnWheel(QWidget& control, int notches)
{
    QWheelEvent event(QPointF(5, 5), control.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&control, &event);
}

} // namespace velkor_test
