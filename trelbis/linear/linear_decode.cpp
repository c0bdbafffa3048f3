/*
 * Chooses the reader for a set of measured widths and reports what it made of them. DecodeWidths
 * calls the field's own reader directly or, for BAR_ANY, goes through AutodetectType, which tries
 * the candidates until one answers something other than 0. Positive results, refusals and failures
 * travel back unchanged as the reader's number, while the text and the detected type travel in the
 * decode record.
 */
#include "linear/linear_decode.h"

#include "linear/linear_debug.h"
#include "linear/linear_readers.h"

#include <initializer_list>

namespace {

using TextReader = int (*)(const int32_t*, const double*, int32_t, const tagBarField*, char*);

// The table is indexed by the code itself, so the code must be from 1 to 6; the gap at Code 128 is
// covered by the branch before it.
int ReadAs(int16_t code, const int32_t* widths, const double* real, int32_t n, const tagBarField* field,
           BarDecodeRecord* decode)
{
    // By code; Code 128 fills the whole record.
    static constexpr TextReader kTextReaders[] = {nullptr, ReadCodabar, ReadEan, ReadCode39,
                                                  nullptr, ReadI2of5,   ReadInd2of5};
    if (code == BAR_CODE128)
        return ReadCode128(widths, real, n, field, decode);
    return kTextReaders[code](widths, real, n, field, decode->szResult);
}

// Whether n bars can be a symbol of the code.
bool Fits(int16_t code, int32_t n)
{
    // The constants are the bars of start and stop that do not fill a character group. 34 bars fit
    // both Code 128 (33 = 11 * 3) and Interleaved 2 of 5 (30 = 6 * 5), so more than one reader may
    // be tried.
    switch (code) {
    case BAR_CODABAR: return n % 4 == 0;
    case BAR_CODE39: return n % 5 == 0;
    case BAR_CODE128: return (n - 1) % 3 == 0;
    case BAR_I2OF5: return (n - 4) % 5 == 0;
    case BAR_IND2OF5: return (n - 6) % 5 == 0;
    default: return false;
    }
}

// What autodetection found, by code.
void ShowDetected(int16_t code)
{
    static constexpr const char* kNames[] = {nullptr,    "CODABAR", "EAN    ", "CODE39 ",
                                             "CODE128", "I2OF5  ", "BAR_IND2OF5  "};
    DriverLog("Autodetection of type:%s", kNames[code]);
}

} // namespace

int AutodetectType(const int32_t* widths, const double* real, int32_t n, bool guard, const tagBarField* field,
                   BarDecodeRecord* decode)
{
    if (guard) {
        decode->type = BAR_EAN;
        const int read = ReadEan(widths, real, n, field, decode->szResult);
        if (read > 0)
            ShowDetected(BAR_EAN);
        else
            DriverLog("Autodetection failed");
        return read;
    }
    for (int16_t code : {BAR_CODABAR, BAR_CODE39, BAR_CODE128, BAR_I2OF5, BAR_IND2OF5}) {
        const int read = Fits(code, n) ? ReadAs(code, widths, real, n, field, decode) : 0;
        if (read == 0)
            continue;
        // A symbol read whole but refused is no other code's.
        decode->type = code;
        ShowDetected(code);
        return read;
    }
    DriverLog("Autodetection failed");
    return 0;
}

int DecodeWidths(const int32_t* widths, const double* real, int32_t n, BarLines lines, const tagBarField* field,
                 BarDecodeRecord* decode)
{
    int read = 0;
    // A valid code without bars matches none of the branches and gives 0 without a message.
    if (n > 0 && field->code >= BAR_CODABAR && field->code <= BAR_IND2OF5)
        read = ReadAs(field->code, widths, real, n, field, decode);
    else if (n > 0 && field->code == BAR_ANY)
        read = AutodetectType(widths, real, n, lines.guard > 0, field, decode);
    else if (field->code < BAR_ANY || field->code > BAR_IND2OF5)
        DriverLog("Unknown barcode type, please, check FormFile");
    // Refusals are negative, so they empty the text too.
    if (read <= 0)
        decode->szResult[0] = 0;
    return read;
}
