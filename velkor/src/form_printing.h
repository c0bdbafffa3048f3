#pragma once
// Every call the program makes into the form printing library goes through
// this class, so the view and the pages never call the library themselves.
// The print flags are the library's own (PRN_START_DOC and the others).
//
// CreateFormPrinting() gives the one over the printing library
// (sevrin_form_printing.h), printing on the printer chosen in the print
// dialog; tests make their own with a PDF or image target.

#include <sevrin/sevrin.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class QWidget;

namespace velkor {

class PrintValues;

class FormPrinting {
public:
    static constexpr int kNoFormType = -1;

    virtual ~FormPrinting() = default;

    // Opens the form description file at `path` (native bytes) as a form
    // type: the type, or kNoFormType.
    virtual int RegisterFormType(const std::string& path) = 0;
    virtual void UnRegisterFormType(int formType) = 0;

    // The values printed into the form type's fields from now on.
    virtual void SetFormRecvs(int formType, const PrintValues& values) = 0;

    // The print job: BeginJob asks the operator for the printer (one print
    // dialog kept for the program's life) and opens the device; false when
    // the operator cancels (error stays empty) or it fails (error says why).
    // `documentName` (Windows-1251) names the job, and titles a PDF file
    // printed from it.
    // PrintForm draws one form type with the print flags; EndJob releases the
    // device and reports a job the printer did not take.
    virtual bool BeginJob(QWidget* parent, const std::string& documentName, QString& error) = 0;
    virtual bool PrintForm(int formType, std::uint32_t flags, QString& error) = 0;
    virtual bool EndJob(QString& error) = 0;

    enum class Fit { Fits, DoesNotFit, Unknown };
    // Whether `text` (Windows-1251) fits the printed field `fieldName`:
    // measured on the device of the job begun, else on a 300-dpi page.
    virtual Fit CheckField(int formType, const std::string& fieldName, const std::string& text) = 0;
};

// The printing the program runs with.
std::unique_ptr<FormPrinting> CreateFormPrinting();

} // namespace velkor
