#include "hand_print_params.h"

#include <map>

namespace sevrin {

namespace {

// Any integer is a key: a client may set parameters before it registers.
std::map<int, HandPrintParams>& Table()
{
    static std::map<int, HandPrintParams> table;
    return table;
}

} // namespace

HandPrintParams HandPrintParamsOf(int type)
{
    const auto found = Table().find(type);
    return found == Table().end() ? HandPrintParams{} : found->second;
}

void SetHandPrintParams(int type, const HandPrintParams& params) { Table()[type] = params; }

void ResetHandPrintFraming(int type)
{
    const auto found = Table().find(type);
    if (found != Table().end())
        found->second.values[0] = 0;
}

} // namespace sevrin
