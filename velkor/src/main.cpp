// The form-filling program: started from the folder that holds the form
// files (KORVAT\Ormik06\PRINT) beside the CONFIG folder of "velkor.ini".

#include "velkor_app.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    velkor::CVelkorApp app;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!app.InitInstance(arguments))
        return 1;
    return QApplication::exec();
}
