#include "sevrin_form_printing.h"

#include "app_texts.h"
#include "file_refusal.h"
#include "print_file_check.h"
#include "print_values.h"

#include <gdi/cdc.h>
#include <gdi/targets.h>
#include <sevrin/sevrin.h>

#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <cerrno>
#include <vector>

namespace velkor {

namespace {

// The printer and its dialog live as long as the target; the dialog has the
// view as its Qt parent, so it may be gone first, and is then made again.
class PrintDialogHolder {
public:
    ~PrintDialogHolder() { delete dialog_.data(); }

    PrintDevice Ask(QWidget* parent, QString& error)
    {
        if (!dialog_) {
            printer_.setCopyCount(1);
            dialog_ = new QPrintDialog(&printer_, parent);
            dialog_->setOption(QAbstractPrintDialog::PrintSelection, false);
            dialog_->setOption(QAbstractPrintDialog::PrintPageRange, false);
            CheckPrintFileUnopened(*dialog_);
        }
        if (dialog_->exec() != QDialog::Accepted)
            return {};
        std::unique_ptr<CDC> dc = gdi::CreatePrinterDC(printer_);
        if (dc && dc->GetSafeHdc())
            return {std::move(dc), gdi::PrintsToFile(printer_) ? printer_.outputFileName() : QString()};
        error = QStringLiteral("Не удалось открыть выбранный принтер.");
        return {};
    }

private:
    QPrinter printer_{QPrinter::HighResolution};
    QPointer<QPrintDialog> dialog_;
};

// What the operator is told of a print that Sevrin_PrintForm answered with
// `printed`, 0 or less.
QString PrintFailureText(int printed)
{
    switch (printed) {
    case PRN_NO_ROOM:
        return QStringLiteral("Форма не поместилась на лист.");
    case PRN_PAGE_REFUSED:
        return QStringLiteral("Принтер не принял страницу: лист не напечатан.");
    case 0: // no device context
        return QStringLiteral("Принтер не открыт: лист не напечатан.");
    case PRN_BARCODE_MISSING:
        return QStringLiteral("Не удалось построить штрихкод листа: заявление не напечатано со штрихкодом. "
                              "Задание на печать отменено.");
    default:
        return QStringLiteral("Ошибка печати (код %1): лист не напечатан.").arg(printed);
    }
}

std::vector<const char*> CStrings(const std::vector<std::string>& texts)
{
    std::vector<const char*> pointers;
    pointers.reserve(texts.size());
    for (const std::string& text : texts)
        pointers.push_back(text.c_str());
    return pointers;
}

} // namespace

PrintTarget DialogPrintTarget()
{
    auto holder = std::make_shared<PrintDialogHolder>();
    return [holder](QWidget* parent, QString& error) { return holder->Ask(parent, error); };
}

SevrinFormPrinting::SevrinFormPrinting(PrintTarget target) : target_(std::move(target)) {}

// A job still open here is abandoned: the context drops its document.
SevrinFormPrinting::~SevrinFormPrinting() = default;

int SevrinFormPrinting::RegisterFormType(const std::string& path)
{
    const int type = Sevrin_RegisterFormType(path.c_str());
    return type < 0 ? kNoFormType : type;
}

void SevrinFormPrinting::UnRegisterFormType(int formType)
{
    Sevrin_UnRegisterFormType(formType);
}

void SevrinFormPrinting::SetFormRecvs(int formType, const PrintValues& values)
{
    const std::vector<const char*> names = CStrings(values.Names());
    const std::vector<const char*> texts = CStrings(values.Values());
    Sevrin_SetFormRecvs(formType, names.data(), static_cast<int>(names.size()), texts.data(),
                        static_cast<int>(texts.size()));
}

bool SevrinFormPrinting::BeginJob(QWidget* parent, const std::string& documentName, QString& error)
{
    error.clear();
    documentName_ = documentName;
    job_.reset();
    documentOpen_ = false;
    jobFile_.clear();
    if (target_) {
        PrintDevice device = target_(parent, error);
        job_ = std::move(device.dc);
        jobFile_ = std::move(device.file);
    }
    return job_ != nullptr;
}

// The document calls are made here rather than through the flags, so that a
// refusal is seen; the page calls and the drawing stay the library's.
bool SevrinFormPrinting::PrintForm(int formType, std::uint32_t flags, QString& error)
{
    if (!job_) {
        error = QStringLiteral("Печать не начата.");
        return false;
    }
    if ((flags & PRN_START_DOC) && !startDocument(error))
        return false;
    const unsigned pageFlags = flags & ~unsigned{PRN_START_DOC | PRN_END_DOC};
    const int printed = Sevrin_PrintForm(job_.get(), formType, pageFlags);
    if (printed <= 0) {
        error = PrintFailureText(printed);
        // The document now lacks a sheet: EndJob drops it rather than send it.
        documentOpen_ = false;
        return false;
    }
    return !(flags & PRN_END_DOC) || endDocument(error);
}

bool SevrinFormPrinting::EndJob(QString& error)
{
    error.clear();
    // A document left open by a print that failed is dropped with the
    // context; one left open by a caller that never ended it is ended.
    const bool ended = !documentOpen_ || endDocument(error);
    job_.reset();
    documentOpen_ = false;
    return ended;
}

FormPrinting::Fit SevrinFormPrinting::CheckField(int formType, const std::string& fieldName, const std::string& text)
{
    // What fits is a matter of the printer's own fonts and resolution.
    CDC* dc = job_.get();
    if (!dc) {
        if (!measuring_)
            measuring_ = gdi::CreateImageDC({});
        dc = measuring_.get();
    }
    if (!dc || !dc->GetSafeHdc())
        return Fit::Unknown;
    return Sevrin_CheckField(dc, formType, fieldName.c_str(), text.c_str()) == 1 ? Fit::Fits : Fit::DoesNotFit;
}

bool SevrinFormPrinting::startDocument(QString& error)
{
    // The document's name is the title a PDF file printed from it carries.
    DOCINFOA info{.lpszDocName = documentName_.empty() ? kProgramTitle : documentName_.c_str()};
    if (job_->StartDoc(&info) <= 0) {
        error = jobFile_.isEmpty() ? QStringLiteral("Принтер не принял задание на печать.")
                                   : CannotWriteText(jobFile_, errno);
        return false;
    }
    documentOpen_ = true;
    return true;
}

bool SevrinFormPrinting::endDocument(QString& error)
{
    documentOpen_ = false;
    if (job_->EndDoc() <= 0) {
        error = jobFile_.isEmpty() ? QStringLiteral("Ошибка принтера: задание на печать не завершено.")
                                   : CannotWriteText(jobFile_, errno);
        return false;
    }
    return true;
}

} // namespace velkor
