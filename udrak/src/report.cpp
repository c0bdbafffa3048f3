#include "report.h"

#include <baslo/baslo.h>

namespace udrak {

int Report(const char* file, int line)
{
    basloConsole("*** File %s, line %d", file, line);
    return 0;
}

} // namespace udrak
