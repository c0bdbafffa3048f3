#pragma once
// Text put into a control as the operator pastes it: by the keys, by the
// context menu the control opens, by the middle button, by a drop or by an
// input method; the clipboard set for the test's time.

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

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

// Where `control` takes the mouse and drops: a scroll area's viewport.
inline QWidget& MouseTarget(QWidget& control)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(&control))
        return *area->viewport();
    return control;
}

// Chooses the paste of the context menu `control` opens.
inline void PasteFromContextMenu(QWidget& editor)
{
    QWidget& control = MouseTarget(editor);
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
    // A date edit returns once its menu is closed; a line edit or a text
    // edit opens the menu and returns at once.
    const QDeadlineTimer deadline(5000);
    while (poll.isActive() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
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

// The clipboard's text dropped onto `control`, as a drag from another
// program brings it, and the button's release that ends the drag.
inline void DropClipboardText(QWidget& editor)
{
    QWidget& control = MouseTarget(editor);
    QMimeData data;
    data.setText(QApplication::clipboard()->text());
    const QPoint at(3, 3);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &drop);
    QCoreApplication::postEvent(&control, new QMouseEvent(QEvent::MouseButtonRelease, at, control.mapToGlobal(at),
                                                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QCoreApplication::processEvents();
}

// The clipboard's text committed by an input method.
inline void CommitClipboardText(QWidget& control)
{
    QInputMethodEvent input;
    input.setCommitString(QApplication::clipboard()->text());
    QApplication::sendEvent(&control, &input);
}

// The roads text takes into an edit besides the keys: the paste roads, a
// drop and an input method, and where the platform keeps a selection (X11)
// the middle button, which pastes the clipboard's text set as the
// selection too.
inline std::vector<PasteRoad> TextRoads()
{
    std::vector<PasteRoad> roads(kPasteRoads.begin(), kPasteRoads.end());
    roads.push_back({"a drop", DropClipboardText});
    roads.push_back({"an input method", CommitClipboardText});
    if (QApplication::clipboard()->supportsSelection())
        roads.push_back({"the middle button", [](QWidget& control) {
                             const ClipboardText selection(QApplication::clipboard()->text(), QClipboard::Selection);
                             QTest::mouseClick(&MouseTarget(control), Qt::MiddleButton, {}, QPoint(3, 3));
                         }});
    return roads;
}

} // namespace velkor_test
