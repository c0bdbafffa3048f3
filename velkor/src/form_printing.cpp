#include "form_printing.h"

#include "sevrin_form_printing.h"

namespace velkor {

std::unique_ptr<FormPrinting> CreateFormPrinting()
{
    return std::make_unique<SevrinFormPrinting>(DialogPrintTarget());
}

} // namespace velkor
