#include "printer_file.h"

#include "file_options.h"

#include <QFile>
#include <QPrinter>

namespace gdi {

bool PrintsToFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

// The printer opens what it is given by name; the descriptor's own entry
// in /proc leads to the file in memory. A name without the suffix ".pdf"
// leaves the printer's format as it is.
PrinterFile::PrinterFile(QPrinter& printer)
    : printer_(printer), chosen_(printer.outputFileName()),
      replacement_(QFile::encodeName(chosen_).toStdString(), kFileOptions)
{
    if (replacement_.error() == 0)
        printer_.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(replacement_.fd()));
}

PrinterFile::~PrinterFile()
{
    printer_.setOutputFileName(chosen_);
}

int PrinterFile::commit()
{
    printer_.setOutputFileName(chosen_);
    return replacement_.commit();
}

} // namespace gdi
