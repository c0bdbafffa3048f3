/*
 * Turns a face's font-unit figures into the metric records and widths that a LOGFONT of a given
 * height asks for. ScaleFor derives one factor from lfHeight, and the builders multiply by it and
 * round each figure on its own. OutlineMetricsOf and NewTextMetricsOf both embed the result of
 * TextMetricsOf, so a change there reaches all three records. Nothing is cached here: the results
 * depend on the arguments alone.
 */
#include "face_metrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fonts::detail {

namespace {

// 12 points on a 96-dpi screen, for a LOGFONT that leaves the height open.
constexpr LONG kDefaultEm = 16;

// Rounded and kept within 32 bits, whatever a damaged font claims.
LONG scaled(double value, double scale)
{
    const double result = std::round(value * scale);
    constexpr double kLimit = std::numeric_limits<LONG>::max();
    // The clamp has to come before the cast, since converting a double outside the integer's range
    // is undefined behaviour.
    return static_cast<LONG>(std::clamp(result, -kLimit, kLimit));
}

// The unsigned fields; a damaged font's negative figure reads as 0.
UINT unsignedScaled(double value, double scale)
{
    const LONG result = scaled(value, scale);
    // A plain cast would turn -5 into 4294967291.
    return result > 0 ? static_cast<UINT>(result) : 0;
}

BYTE familyOf(const FaceData& face)
{
    const PANOSE& panose = face.panose;
    // Family type 3 is hand-written; proportion 9 of a Latin text face is
    // monospaced.
    if (panose.bFamilyType == 3)
        return FF_SCRIPT;
    // Tested before the serif styles, so a monospaced face with serifs is FF_MODERN, not FF_ROMAN.
    // The fixedPitch flag also covers faces whose PANOSE is all zero.
    if (face.fixedPitch || (panose.bFamilyType == 2 && panose.bProportion == 9))
        return FF_MODERN;
    if (panose.bSerifStyle >= 2 && panose.bSerifStyle <= 10)
        return FF_ROMAN;
    if (panose.bSerifStyle >= 11 && panose.bSerifStyle <= 13)
        return FF_SWISS;
    return FF_DONTCARE;
}

} // namespace

double ScaleFor(const FaceData& face, LONG height)
{
    // A positive height spans the whole cell: with 900 + 300 units, height 24 gives 0.02, so an em
    // of 1000 units comes out as 20. A cell of 0 or less gives scale 0, and every scaled figure is
    // then 0.
    if (height > 0) {
        const int cell = face.winAscent + face.winDescent;
        return cell > 0 ? static_cast<double>(height) / cell : 0.0;
    }
    // Converted to double before the sign changes, because the lowest LONG has no positive
    // counterpart. At -1000 with 2048 units per em, 1024 units become 500.
    const double em = height < 0 ? -static_cast<double>(height) : kDefaultEm;
    return em / face.unitsPerEm;
}

BYTE PitchAndFamilyOf(const KnownFace& face)
{
    BYTE bits = TMPF_VECTOR;
    if (face.fileKind != FileKind::Other)
        bits |= TMPF_TRUETYPE;
    // The bit means variable pitch, so it is set when the face is not fixed.
    if (!face.data.fixedPitch)
        bits |= TMPF_FIXED_PITCH;
    return static_cast<BYTE>(bits | familyOf(face.data));
}

TEXTMETRICA TextMetricsOf(const KnownFace& known, const LOGFONTA& logFont)
{
    const FaceData& face = known.data;
    const double s = ScaleFor(face, logFont.lfHeight);
    TEXTMETRICA tm{};
    tm.tmAscent = scaled(face.winAscent, s);
    tm.tmDescent = scaled(face.winDescent, s);
    // Summing the rounded parts keeps tmHeight equal to ascent plus descent, though it can miss
    // the height asked for: 832 and 192 units at height 8 are 6.5 and 1.5, rounded to 7 and 2,
    // which makes 9.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = tm.tmHeight - scaled(face.unitsPerEm, s);
    const int hheaHeight = face.hheaAscender - face.hheaDescender;
    // Only the part of the line gap that the Windows cell does not already use up counts: gap 90,
    // cell 1200 and hhea height 1150 leave 90 - 50 = 40. A negative rest becomes 0.
    const int external = face.hheaLineGap - ((face.winAscent + face.winDescent) - hheaHeight);
    tm.tmExternalLeading = external > 0 ? scaled(external, s) : 0;
    tm.tmAveCharWidth = scaled(face.avgWidth, s);
    tm.tmMaxCharWidth = scaled(face.maxAdvance, s);
    tm.tmWeight = static_cast<LONG>(face.weightClass);
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0;
    tm.tmLastChar = 255;
    tm.tmDefaultChar = 0x98;
    tm.tmBreakChar = 0x20;
    // Set when either the face or the request is italic, whereas tmWeight is the matched face's
    // own weight, not lfWeight.
    tm.tmItalic = (face.italic || logFont.lfItalic) ? 1 : 0;
    tm.tmUnderlined = logFont.lfUnderline ? 1 : 0;
    tm.tmStruckOut = logFont.lfStrikeOut ? 1 : 0;
    tm.tmPitchAndFamily = PitchAndFamilyOf(known);
    tm.tmCharSet = logFont.lfCharSet;
    return tm;
}

OUTLINETEXTMETRICA OutlineMetricsOf(const KnownFace& known, const LOGFONTA& logFont)
{
    const FaceData& face = known.data;
    const double s = ScaleFor(face, logFont.lfHeight);
    OUTLINETEXTMETRICA otm{};
    otm.otmSize = sizeof(OUTLINETEXTMETRICA);
    otm.otmTextMetrics = TextMetricsOf(known, logFont);
    otm.otmPanoseNumber = face.panose;
    otm.otmfsSelection = face.fsSelection;
    otm.otmfsType = face.fsType;
    otm.otmsCharSlopeRise = face.caretRise;
    otm.otmsCharSlopeRun = face.caretRun;
    otm.otmItalicAngle = face.italicTenths;
    otm.otmEMSquare = face.unitsPerEm;
    otm.otmAscent = scaled(face.typoAscender, s);
    otm.otmDescent = scaled(face.typoDescender, s);
    otm.otmLineGap = unsignedScaled(face.typoLineGap, s);
    otm.otmsCapEmHeight = unsignedScaled(face.capHeight, s);
    otm.otmsXHeight = unsignedScaled(face.xHeight, s);
    // The y axis points up, so top takes yMax and is normally greater than bottom.
    otm.otmrcFontBox = RECT{scaled(face.xMin, s), scaled(face.yMax, s), scaled(face.xMax, s), scaled(face.yMin, s)};
    otm.otmMacAscent = scaled(face.hheaAscender, s);
    otm.otmMacDescent = scaled(face.hheaDescender, s);
    otm.otmMacLineGap = unsignedScaled(face.hheaLineGap, s);
    otm.otmusMinimumPPEM = face.lowestPpem;
    return otm;
}

NEWTEXTMETRICA NewTextMetricsOf(const KnownFace& known, const LOGFONTA& logFont)
{
    NEWTEXTMETRICA ntm{};
    static_cast<TEXTMETRICA&>(ntm) = TextMetricsOf(known, logFont);
    ntm.ntmFlags = EmbeddingFlags(known);
    // These sizes stay in font units, unlike the inherited TEXTMETRICA part, which is scaled to
    // lfHeight.
    ntm.ntmSizeEM = known.data.unitsPerEm;
    ntm.ntmCellHeight = static_cast<UINT>(known.data.winAscent + known.data.winDescent);
    ntm.ntmAvgWidth = static_cast<UINT>(known.data.avgWidth);
    return ntm;
}

int CharWidthOf(const FaceData& face, const LOGFONTA& logFont, unsigned char code)
{
    // Each width is rounded by itself: 1139 units of a 2048 em at -1000 is 556.15, so 556. An
    // unsigned char index cannot leave the 256 entries.
    return scaled(face.advances[code], ScaleFor(face, logFont.lfHeight));
}

} // namespace fonts::detail
