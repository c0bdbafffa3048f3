/*
 * Parses a PDF straight from the caller's buffer, which must stay alive until write() ends, and
 * returns the rewritten file's size.
 */
#include "qpdf_round_trip.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

std::size_t QpdfRoundTrip(const std::string& bytes)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("page.pdf", bytes.data(), bytes.size());
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.write();
    return writer.getBufferSharedPointer()->getSize();
}
