#include "qt_start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace velkor {

namespace {

// Qt's messages while the application is made, held until it stands.
// The context's texts point into Qt's own code, which stays loaded.
struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};
std::vector<HeldMessage> g_held;
QtMessageHandler g_previous = nullptr;

const char* setVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        g_held.push_back({type, context.file, context.line, context.function, context.category, text});
        return;
    }
    const char* display = setVariable("DISPLAY");
    const char* wayland = setVariable("WAYLAND_DISPLAY");
    const char* platform = setVariable("QT_QPA_PLATFORM");
    if (!display && !wayland && !platform) {
        std::fprintf(stderr,
                     "velkor: нет дисплея для окон программы (DISPLAY=не задан): её запускают в графическом сеансе "
                     "(или под Xvfb)\n");
    } else {
        // A display was given and Qt could not use it: why is Qt's to say,
        // in the lines it wrote on the way.
        std::fprintf(stderr, "velkor: Qt не смог открыть окна программы (DISPLAY=%s, WAYLAND_DISPLAY=%s, "
                             "QT_QPA_PLATFORM=%s); Qt сообщает:\n",
                     display ? display : "не задан", wayland ? wayland : "не задан", platform ? platform : "не задан");
        const auto say = [](const char* category, const QString& message) {
            const bool named = category && std::strcmp(category, "default") != 0;
            QString line = QString::fromUtf8(named ? category : "") + QString::fromUtf8(named ? ": " : "") +
                           message.trimmed();
            line.replace(u'\n', QStringLiteral("\n  "));
            std::fprintf(stderr, "  %s\n", line.toLocal8Bit().constData());
        };
        for (const HeldMessage& message : g_held)
            say(message.category, message.text);
        say(context.category, text);
    }
    // Qt would abort once this returns; nothing made so far needs ending.
    std::_Exit(1);
}

} // namespace

std::unique_ptr<QApplication> CreateQtApplication(int& argc, char** argv)
{
    g_previous = qInstallMessageHandler(holdOrEnd);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(g_previous);
    for (const HeldMessage& message : g_held) {
        const QMessageLogContext context(message.file, message.line, message.function, message.category);
        qt_message_output(message.type, context, message.text);
    }
    g_held.clear();
    return application;
}

} // namespace velkor
