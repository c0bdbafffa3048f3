#pragma once
// Text put into a control as the operator pastes it: by the keys, or by the
// context menu the control opens; the clipboard set for the test's time.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

namespace velkor_test {

// Keeps the clipboard's text for the test's time, and puts back what the
// operator had there.
class ClipboardText {
public:
    explicit ClipboardText(const QString& text, QClipboard::Mode mode = QClipboard::Clipboard)
        : mode_(mode), before_(QApplication::clipboard()->text(mode))
    {
        QApplication::clipboard()->setText(text, mode);
    }
    ~ClipboardText() { QApplication::clipboard()->setText(before_, mode_); }
    ClipboardText(const ClipboardText&) = delete;
    ClipboardText& operator=(const ClipboardText&) = delete;

private:
    QClipboard::Mode mode_;
    QString before_;
};

// Chooses the paste of the context menu `control` opens.
inline void PasteFromContextMenu(QWidget& control)
{
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        // The entry names the keys that paste, in any language.
        const QString keys = u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction* action : menu->actions())
            if (action->text().endsWith(keys))
                action->trigger();
        menu->close();
    });
    poll.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3), control.mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(&control, &event);
    // The window the menu stood over is active again, as the operator finds it.
    if (!control.window()->isActiveWindow()) {
        control.window()->activateWindow();
        (void)QTest::qWaitForWindowActive(control.window());
    }
}

struct PasteRoad {
    const char* name;
    std::function<void(QWidget&)> paste;
};

inline const std::array<PasteRoad, 3> kPasteRoads = {{
    {"Ctrl+V", [](QWidget& control) { QTest::keyClick(&control, Qt::Key_V, Qt::ControlModifier); }},
    {"Shift+Insert", [](QWidget& control) { QTest::keyClick(&control, Qt::Key_Insert, Qt::ShiftModifier); }},
    {"the context menu", PasteFromContextMenu},
}};

} // namespace velkor_test
