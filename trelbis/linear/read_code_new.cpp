// The reader kept for a symbology that has no decoding of its own: it
// checks the bar count and decodes nothing.

#include "linear/linear_common.h"
#include "linear/reader_log.h"

namespace {

ReaderLog gLog("Code_NEW reading", "BarCode CODE_NEW:");

} // namespace

void CodeNewTreeModule(SkarboTreeNode* root, SkarboServices* services) { gLog.Register(root, services); }

int ReadCodeNew(const int32_t*, const double*, int32_t n, char* text)
{
    SetLinearCharacterCounts(5, 10);
    if (n <= 0 || n % 5 != 0) {
        gLog.Failed();
        return 0;
    }
    gLog.Read(text);
    return 1;
}
