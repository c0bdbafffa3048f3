#include "main_frame.h"

#include "velkor_app.h"
#include "velkor_view.h"
#include "wrapped_status_bar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace velkor {

namespace {

const char* const kPositionGroup = "WndPos";

QIcon toolbarIcon(CommandId id, QStyle* style)
{
    switch (id) {
    case ID_RESTORE_FROM_FILE:
        return style->standardIcon(QStyle::SP_DialogOpenButton);
    case ID_SAVE_TO_FILE:
        return style->standardIcon(QStyle::SP_DialogSaveButton);
    case ID_PREV_PAGE:
        return style->standardIcon(QStyle::SP_ArrowBack);
    case ID_NEXT_PAGE:
        return style->standardIcon(QStyle::SP_ArrowForward);
    case ID_CLEAR_FIELDS:
        return style->standardIcon(QStyle::SP_DialogResetButton);
    case ID_PRINT_APPLICATION:
        return QIcon::fromTheme(QStringLiteral("document-print"), style->standardIcon(QStyle::SP_FileIcon));
    default:
        return {};
    }
}

} // namespace

CMainFrame::CMainFrame(CVelkorApp& app, const AppServices& services) : app_(app)
{
    PreCreateWindow();
    OnCreate();
    view_ = new CVelkorView(app, *this, services);
    setCentralWidget(view_);
    qApp->installEventFilter(this);
}

CMainFrame::~CMainFrame()
{
    qApp->removeEventFilter(this);
    // The view releases its pages and form types while the commands it
    // updates still exist.
    delete view_;
}

QAction* CMainFrame::Action(CommandId id) const
{
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

QAction* CMainFrame::MakeAction(CommandId id)
{
    const Command& command = CommandFor(id);
    auto* action = new QAction(command.menuText, this);
    action->setShortcut(command.key);
    action->setStatusTip(command.prompt);
    action->setToolTip(command.tooltip);
    action->setIcon(toolbarIcon(id, style()));
    action->setIconVisibleInMenu(false);
    actions_[id] = action;
    return action;
}

void CMainFrame::PreCreateWindow()
{
    QSettings profile;
    profile.beginGroup(QString::fromLatin1(kPositionGroup));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int workHeight = screen ? screen->availableGeometry().height() : 600;
    // Restored as saved, without clamping to the present screen.
    move(profile.value(QStringLiteral("X"), 10).toInt(), profile.value(QStringLiteral("Y"), 10).toInt());
    resize(profile.value(QStringLiteral("W"), 620).toInt(), profile.value(QStringLiteral("H"), workHeight - 10).toInt());
    if (!profile.contains(QStringLiteral("H")))
        defaultFrameHeight_ = workHeight - 10;
}

// Framing places the window anew: then the frame's height is known, and a
// default-sized window is made that high as a whole, so its status bar stays
// on the screen.
void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    const int frameExtra = frameGeometry().height() - height();
    if (defaultFrameHeight_ > 0 && frameExtra > 0) {
        resize(width(), defaultFrameHeight_ - frameExtra);
        defaultFrameHeight_ = 0;
    }
}

// A size the window manager or the operator gives the window stands: a frame
// reported later must not take it back to the default.
void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (event->spontaneous())
        defaultFrameHeight_ = 0;
}

void CMainFrame::OnCreate()
{
    for (const Command& command : Commands())
        MakeAction(command.id);

    actionsMenu_ = menuBar()->addMenu(QStringLiteral("&Действия"));
    const std::initializer_list<CommandId> groups[] = {
        {ID_RESTORE_FROM_FILE, ID_SAVE_TO_FILE},
        {ID_PREV_PAGE, ID_NEXT_PAGE},
        {ID_CLEAR_FIELDS},
        {ID_PRINT_APPLICATION, ID_PRINT_SIGNATURE},
    };
    for (const auto& group : groups) {
        for (const CommandId id : group)
            actionsMenu_->addAction(Action(id));
        actionsMenu_->addSeparator();
    }
    actionsMenu_->addAction(Action(ID_APP_EXIT));
    connect(Action(ID_APP_EXIT), &QAction::triggered, this, &QWidget::close);

    QMenu* viewMenu = menuBar()->addMenu(QStringLiteral("&Вид"));
    viewMenu->addAction(Action(ID_VIEW_TOOLBAR));
    viewMenu->addAction(Action(ID_VIEW_STATUS_BAR));

    QMenu* helpMenu = menuBar()->addMenu(QStringLiteral("&Помощь"));
    helpMenu->addAction(Action(ID_APP_ABOUT));
    connect(Action(ID_APP_ABOUT), &QAction::triggered, this, [this] { app_.OnAppAbout(); });

    toolBar_ = addToolBar(QStringLiteral("Панель инструментов"));
    toolBar_->setIconSize(QSize(16, 15));
    const std::initializer_list<CommandId> buttonGroups[] = {
        {ID_RESTORE_FROM_FILE, ID_SAVE_TO_FILE},
        {ID_PREV_PAGE, ID_NEXT_PAGE},
        {ID_CLEAR_FIELDS},
        {ID_PRINT_APPLICATION},
    };
    for (const auto& group : buttonGroups) {
        if (!toolBar_->actions().isEmpty())
            toolBar_->addSeparator();
        for (const CommandId id : group)
            toolBar_->addAction(Action(id));
    }

    setStatusBar(new WrappedStatusBar(this));
    // The idle prompt is a normal status-bar item, so a command's prompt
    // covers it while the command is pointed at and it comes back after.
    idlePrompt_ = new QLabel(IdlePrompt(), this);
    statusBar()->addWidget(idlePrompt_, 1);

    QAction* toolbarToggle = Action(ID_VIEW_TOOLBAR);
    toolbarToggle->setCheckable(true);
    toolbarToggle->setChecked(true);
    connect(toolbarToggle, &QAction::toggled, toolBar_, &QWidget::setVisible);
    connect(toolBar_, &QToolBar::visibilityChanged, toolbarToggle, &QAction::setChecked);
    QAction* statusToggle = Action(ID_VIEW_STATUS_BAR);
    statusToggle->setCheckable(true);
    statusToggle->setChecked(true);
    connect(statusToggle, &QAction::toggled, statusBar(), &QWidget::setVisible);
}

void CMainFrame::SetKeptTitle(const QString& title)
{
    keptTitle_ = title;
    setWindowTitle(title);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The operator may stay to keep what was typed.
    if (!destroyed_ && !view_->SaveChangesOrLeave()) {
        event->ignore();
        return;
    }
    OnDestroy();
    event->accept();
}

void CMainFrame::OnDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    view_->OnDestroy();
    // X and Y place the window with its frame, W and H are its size inside
    // the frame: the pair that move() and resize() take back at the next start.
    QSettings profile;
    profile.beginGroup(QString::fromLatin1(kPositionGroup));
    profile.setValue(QStringLiteral("X"), pos().x());
    profile.setValue(QStringLiteral("Y"), pos().y());
    profile.setValue(QStringLiteral("W"), width());
    profile.setValue(QStringLiteral("H"), height());
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const auto& [id, action] : actions_) {
        if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed) {
            // Not accepting the override leaves the key to the command.
            event->ignore();
            return true;
        }
    }
    return false;
}

} // namespace velkor
