#pragma once
// FormPrinting over the printing library. The device a job prints on comes
// from a PrintTarget, so the program asks the operator through the print
// dialog while tests print to a PDF file or page images with no window.
//
// The library does not look at the results of starting and ending a
// document, so the job's document is started and ended here, where a printer
// that refuses it can be reported to the operator.

#include "form_printing.h"

#include <gdi/cdc.h>

#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace velkor {

// The device context of one print job, and the file it prints into where
// it prints into one (a PDF file chosen in the print dialog), empty else.
struct PrintDevice {
    PrintDevice() = default;
    PrintDevice(std::unique_ptr<CDC> context, QString printedFile = {})
        : dc(std::move(context)), file(std::move(printedFile))
    {
    }

    std::unique_ptr<CDC> dc;
    QString file;
};

// Makes the device of one print job. No context with an empty error: the
// operator cancelled; with an error: the device could not be had.
using PrintTarget = std::function<PrintDevice(QWidget* parent, QString& error)>;

// The program's target: one print dialog kept for the program's life, so the
// printer and settings chosen stay for the rest of the run, and the printer
// it set up.
PrintTarget DialogPrintTarget();

class SevrinFormPrinting final : public FormPrinting {
public:
    explicit SevrinFormPrinting(PrintTarget target);
    ~SevrinFormPrinting() override;

    int RegisterFormType(const std::string& path) override;
    void UnRegisterFormType(int formType) override;
    void SetFormRecvs(int formType, const PrintValues& values) override;
    bool BeginJob(QWidget* parent, const std::string& documentName, QString& error) override;
    bool PrintForm(int formType, std::uint32_t flags, QString& error) override;
    bool EndJob(QString& error) override;
    Fit CheckField(int formType, const std::string& fieldName, const std::string& text) override;

private:
    bool startDocument(QString& error);
    bool endDocument(QString& error);

    PrintTarget target_;
    std::unique_ptr<CDC> job_;
    QString jobFile_; // the file the job prints into, if any
    bool documentOpen_ = false;
    std::string documentName_;
    // Measures texts for CheckField outside a job (within one, the job's
    // device measures); made on first use.
    std::unique_ptr<CDC> measuring_;
};

} // namespace velkor
