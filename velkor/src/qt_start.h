#pragma once
// The program's QApplication. Where Qt finds no display to open windows on,
// it ends the program itself with an abort after lines about its platform
// plugins; here that end is one line for the operator and exit status 1.

#include <QApplication>

#include <memory>

namespace velkor {

std::unique_ptr<QApplication> CreateQtApplication(int& argc, char** argv);

} // namespace velkor
