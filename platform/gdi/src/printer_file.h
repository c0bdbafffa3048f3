#pragma once
// A printer set up to print into a PDF file, as the print dialog's print to
// a file sets it up, would open the chosen name itself and write the
// document there in place: through a link another user put under the name,
// over a file the user may not write, and a print stopped midway would
// leave half a document. The file is replaced here as every other file the
// targets write. The printer never says whether its writes failed, so it
// writes into a file in memory, through that file's own descriptor, never
// through a name in a folder; the document reaches the disk, every write
// checked, once it is whole.

#include "gdi/targets.h"

#include <common/replace_file.h>

#include <QString>

namespace gdi {

class PrinterFile {
public:
    // Starts the replacement of the printer's output file, before the
    // printer begins the document.
    explicit PrinterFile(QPrinter& printer);
    // The printer gets its chosen name back; a document not put in place
    // leaves the earlier file as it was.
    ~PrinterFile();
    PrinterFile(const PrinterFile&) = delete;
    PrinterFile& operator=(const PrinterFile&) = delete;

    // 0 while the document can be printed, else the errno that stopped it.
    int error() const { return replacement_.error(); }
    // Puts the document the printer ended in place: 0, or the errno of the
    // step that failed.
    int commit();

private:
    QPrinter& printer_;
    QString chosen_;
    common::FileReplacement replacement_;
};

} // namespace gdi
