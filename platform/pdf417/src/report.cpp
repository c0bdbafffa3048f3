#include "report.h"

#include <baslo/baslo.h>

namespace pdf417 {

void ReportFailure(std::string_view why)
{
    basloConsole("Pdf417_Coder: %.*s", static_cast<int>(why.size()), why.data());
}

} // namespace pdf417
