#pragma once
// The program's QApplication. Where Qt cannot open windows, it ends the
// program itself with an abort after lines about its platform plugins; here
// that end has exit status 1 and words for the operator: with no display
// given, one line that says so; with one given that Qt could not use, a line
// that says so followed by Qt's own lines on why.

#include <QApplication>

#include <memory>

namespace velkor {

std::unique_ptr<QApplication> CreateQtApplication(int& argc, char** argv);

} // namespace velkor
