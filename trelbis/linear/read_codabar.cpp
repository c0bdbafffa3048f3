// Codabar: characters of four bars and three spaces, with one of A to D
// at each end.

#include "linear/linear_common.h"
#include "linear/reader_log.h"

#include <cstring>

namespace {

ReaderLog gLog("Codabar reading", "BarCode CODABAR:");

bool StartStop(char c) { return c >= 'A' && c <= 'D'; }

} // namespace

void CodabarTreeModule(SkarboTreeNode* root, SkarboServices* services) { gLog.Register(root, services); }

int ReadCodabar(const int32_t* widths, const double*, int32_t n, const tagBarField* field, char* buffer)
{
    LinearText text(buffer);
    SetLinearCharacterCounts(4, 8);
    int32_t threshold = 0;
    // n counts bars. Each character has four, and at least one character is certain from here on,
    // which the test of the two ends relies on.
    if (n <= 0 || n % 4 != 0 || !ReaderThreshold(widths, n, &threshold)) {
        gLog.Failed();
        return text.Fail();
    }
    for (int32_t j = 0; j < n / 4; ++j) {
        // A character takes eight elements, seven of its own and the gap after it, so character 2
        // starts at element 16. The gap is not part of the pattern.
        const char c = LookupSymbol(kCodabarTable, kCodabarSymbols, WidePattern(widths, 8 * j, 7, 1, threshold));
        if (!c || !text.Add(c)) {
            gLog.Failed();
            return text.Fail();
        }
    }
    if (!StartStop(buffer[0]) || !StartStop(buffer[text.Length() - 1])) {
        gLog.Failed();
        return text.Fail();
    }
    // Without a field, or with the option at 0, the start and stop letters stay in the result.
    if (field && field->codabarStrip != 0)
        StripStartStop(buffer);
    gLog.Read(buffer);
    return 1;
}
