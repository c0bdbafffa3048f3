#include "form_printing.h"

namespace velkor {

namespace {

// Stands in until the printing library is connected: nothing registers, so
// no form loads and the print commands stay disabled. Should a print be
// asked for all the same, it fails with a message.
// Remaining step: an implementation over Sevrin_RegisterFormType,
// Sevrin_UnRegisterFormType, Sevrin_SetFormRecvs, Sevrin_PrintForm and
// Sevrin_CheckField, with the print dialog and the printer device context.
class UnconnectedFormPrinting final : public FormPrinting {
public:
    int RegisterFormType(const std::string&) override { return kNoFormType; }
    void UnRegisterFormType(int) override {}
    void SetFormRecvs(int, const PrintValues&) override {}
    bool BeginJob(QWidget*, QString& error) override { return unavailable(error); }
    bool PrintForm(int, std::uint32_t, QString& error) override { return unavailable(error); }
    bool EndJob(QString& error) override { return unavailable(error); }
    Fit CheckField(int, const std::string&, const std::string&) override { return Fit::Unknown; }

private:
    static bool unavailable(QString& error)
    {
        error = QStringLiteral("Печать недоступна: библиотека печати форм не подключена.");
        return false;
    }
};

} // namespace

std::unique_ptr<FormPrinting> CreateFormPrinting()
{
    return std::make_unique<UnconnectedFormPrinting>();
}

} // namespace velkor
