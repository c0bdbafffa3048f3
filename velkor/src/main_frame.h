#pragma once
// The main window: the menus, the toolbar and the status bar built from the
// command table, the form view in the middle, the window position kept in
// the profile ("WndPos") and the title the view chooses.

#include "commands.h"

#include <QMainWindow>

#include <map>

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace velkor {

class CVelkorApp;
class CVelkorView;
struct AppServices;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame(CVelkorApp& app, const AppServices& services);
    ~CMainFrame() override;

    CVelkorView& View() const { return *view_; }
    QAction* Action(CommandId id) const;
    QMenu* ActionsMenu() const { return actionsMenu_; }
    QToolBar* ToolBar() const { return toolBar_; }

    // The title chosen by the view; it stays until the view chooses another.
    void SetKeptTitle(const QString& title);
    const QString& KeptTitle() const { return keptTitle_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Command keys reach their command before the focused control, as the
    // page dialogs' operators are used to: Ctrl+Left and Ctrl+Right switch
    // pages even from inside an edit, while the command is enabled.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PreCreateWindow();
    void OnCreate();
    void OnDestroy();
    QAction* MakeAction(CommandId id);

    CVelkorApp& app_;
    std::map<CommandId, QAction*> actions_;
    QMenu* actionsMenu_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* idlePrompt_ = nullptr;
    CVelkorView* view_ = nullptr;
    QString keptTitle_;
    bool destroyed_ = false;
    // The default height is the whole window's; the frame's own height is
    // known only once the window manager has framed the window. 0: none to fit.
    int defaultFrameHeight_ = 0;
};

} // namespace velkor
