#include "atom_font.h"

#include "field_lookup.h"

#include <win/muldiv.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace sevrin {

LOGFONTA AtomFont(FormModel& model, FormHandle form, int32_t number, int32_t defaultPoints, int32_t dpiY)
{
    LOGFONTA font{};
    tagKorvatFont record{};
    int32_t points = defaultPoints;
    if (number > 0 && model.Font(form, number, &record)) {
        points = std::abs(int32_t{record.height});
        font.lfWidth = record.width;
        font.lfEscapement = record.escapement;
        font.lfOrientation = record.orientation;
        font.lfWeight = record.weight;
        font.lfItalic = record.italic;
        font.lfUnderline = record.underline;
        font.lfStrikeOut = record.strikeOut;
        font.lfCharSet = record.charSet;
        font.lfOutPrecision = record.outPrecision;
        font.lfClipPrecision = record.clipPrecision;
        font.lfQuality = record.quality;
        font.lfPitchAndFamily = record.pitchAndFamily;
        const std::string_view face = FixedText(record.faceName, sizeof record.faceName);
        std::memcpy(font.lfFaceName, face.data(), std::min(face.size(), sizeof font.lfFaceName - 1));
    } else {
        font.lfWeight = FW_NORMAL;
        font.lfCharSet = RUSSIAN_CHARSET;
        std::strcpy(font.lfFaceName, "Times New Roman");
    }
    font.lfHeight = -MulDiv(points, dpiY, 72);
    return font;
}

} // namespace sevrin
