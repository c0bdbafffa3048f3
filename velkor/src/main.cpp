// The form-filling program. Start it from its start folder: the one that
// holds the form files in KORVAT/Ormik06/PRINT, with velkor.ini in ../CONFIG.

#include "qt_start.h"
#include "velkor_app.h"

int main(int argc, char** argv)
{
    const std::unique_ptr<QApplication> qt = velkor::CreateQtApplication(argc, argv);
    velkor::CVelkorApp app;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!app.InitInstance(arguments))
        return 1;
    return QApplication::exec();
}
