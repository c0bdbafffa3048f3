#include "qt_start.h"

#include <cstdio>
#include <cstdlib>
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

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        g_held.push_back({type, context.file, context.line, context.function, context.category, text});
        return;
    }
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr,
                 "velkor: нет дисплея для окон программы (DISPLAY=%s): её запускают в графическом сеансе "
                 "(или под Xvfb)\n",
                 display && *display ? display : "не задан");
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
