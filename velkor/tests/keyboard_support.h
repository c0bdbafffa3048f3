#pragma once
// Keys as the operator types them: each goes to whichever control has the
// focus at that moment, Cyrillic letters included.

#include <QApplication>
#include <QString>
#include <QTest>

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

} // namespace velkor_test
