#pragma once
// Modal windows in tests: the window an action opens is looked at while it
// is open, then closed, and its picture can be kept to be looked at.

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace velkor_test {

// Runs `open`, which opens a modal window; `inspect` gets that window once it
// shows and must close it, so that `open` returns.
inline void WithModal(const std::function<void()>& open, const std::function<void(QWidget&)>& inspect)
{
    QWidget* const before = QApplication::activeModalWidget();
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == before || !modal->isVisible())
            return;
        poll.stop();
        seen = true;
        inspect(*modal);
    });
    poll.start();
    open();
    poll.stop();
    EXPECT_TRUE(seen) << "no modal window opened";
}

// With VELKOR_SHOTS_KEEP set to a folder, the picture is left there as
// <name>.png.
inline void KeepShot(const QImage& shot, const std::string& name)
{
    if (const char* keep = std::getenv("VELKOR_SHOTS_KEEP"))
        shot.save(QString::fromStdString((std::filesystem::path(keep) / (name + ".png")).string()));
}

} // namespace velkor_test
