/*
 * Copies the figures that measuring needs out of an open FreeType face, in font units, and tells a
 * font file's container from its first bytes. DescribeFace starts from the general face record,
 * reads the advance widths, then turns to the sfnt tables where the face has them. The widths must
 * come before the OS/2 step, whose fallback averages them. Names and numbers are copied, so the
 * result keeps no pointer into the face.
 */
#include "face_data.h"

#include <common/cp1251_table.h>

#include FT_TRUETYPE_TABLES_H
#include FT_FONT_FORMATS_H
#include FT_TYPE1_TABLES_H
#include FT_ADVANCES_H

#include <cmath>
#include <cstring>

namespace fonts::detail {

namespace {

// The glyph of a Windows-1251 code in the face's Unicode cmap; 0 without one.
FT_UInt glyphOfCode(FT_Face face, bool unicodeMap, int code)
{
    const char32_t character = common::cp1251ToUnicode(static_cast<unsigned char>(code));
    // Glyph 0 stands for both a code without a character and a character without a glyph, so
    // readAdvances treats the two alike.
    if (!unicodeMap || character == common::kCp1251Replacement)
        return 0;
    return FT_Get_Char_Index(face, character);
}

void readAdvances(FT_Face face, FaceData& data)
{
    // This sets the face's current charmap, which FT_Get_Char_Index reads in glyphOfCode, so it
    // has to run before the loop.
    const bool unicodeMap = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
    FT_Fixed missing = 0;
    // FT_LOAD_NO_SCALE gives plain font units, not 16.16 values, hence the bare cast to int below.
    // If the call fails, the fallback width stays 0.
    FT_Get_Advance(face, 0, FT_LOAD_NO_SCALE, &missing);
    for (int code = 0; code < 256; ++code) {
        const FT_UInt glyph = glyphOfCode(face, unicodeMap, code);
        FT_Fixed advance = missing;
        if (glyph != 0 && FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) != 0)
            advance = missing;
        data.advances[code] = static_cast<int>(advance);
    }
}

int meanAdvance(const FaceData& data)
{
    long long sum = 0;
    int count = 0;
    // Zero widths are left out of the mean: 0, 500 and 601 give 1101 / 2 = 550, the fraction
    // dropped. Codes without a glyph count with glyph 0's width.
    for (int advance : data.advances)
        if (advance > 0) {
            sum += advance;
            ++count;
        }
    return count ? static_cast<int>(sum / count) : 0;
}

void readOs2(const TT_OS2* os2, FaceData& data)
{
    data.winAscent = os2->usWinAscent;
    data.winDescent = os2->usWinDescent;
    data.typoAscender = os2->sTypoAscender;
    data.typoDescender = os2->sTypoDescender;
    data.typoLineGap = os2->sTypoLineGap;
    data.avgWidth = os2->xAvgCharWidth;
    data.weightClass = os2->usWeightClass;
    data.fsSelection = os2->fsSelection;
    data.fsType = os2->fsType;
    // Version 0 tables end before the cap and x heights.
    if (os2->version >= 2) {
        data.capHeight = os2->sCapHeight;
        data.xHeight = os2->sxHeight;
    }
    static_assert(sizeof(PANOSE) == sizeof(os2->panose));
    std::memcpy(&data.panose, os2->panose, sizeof(PANOSE));
}

// A face without OS/2 (Type 1, some old TrueType): FreeType's own figures.
void readWithoutOs2(FT_Face face, FaceData& data)
{
    data.winAscent = face->ascender;
    // FreeType's descender is negative below the baseline, while usWinDescent counts downwards as
    // positive: -200 becomes 200.
    data.winDescent = -face->descender;
    data.typoAscender = face->ascender;
    data.typoDescender = face->descender;
    data.weightClass = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    data.avgWidth = meanAdvance(data);
}

int italicTenths(FT_Face face)
{
    // italicAngle is 16.16 fixed point and 65536 / 10 = 6553.6, so 12 degrees left, stored as
    // -786432, gives -120.
    if (const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
        return static_cast<int>(std::lround(post->italicAngle / 6553.6));
    PS_FontInfoRec info;
    if (FT_Get_PS_Font_Info(face, &info) == 0)
        return static_cast<int>(info.italic_angle * 10);
    return 0;
}

} // namespace

std::optional<FaceData> DescribeFace(FT_Face face)
{
    // ScaleFor divides by the em, so a face whose em is 0 has to be turned away here.
    if (!face || !FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return std::nullopt;
    FaceData data;
    data.family = face->family_name ? face->family_name : "";
    data.style = face->style_name ? face->style_name : "";
    data.unitsPerEm = face->units_per_EM;
    data.xMin = face->bbox.xMin;
    data.yMin = face->bbox.yMin;
    data.xMax = face->bbox.xMax;
    data.yMax = face->bbox.yMax;
    data.hheaAscender = face->ascender;
    data.hheaDescender = face->descender;
    // The descender is negative, so ascender 900, descender -200 and height 1150 leave a gap of
    // 50. The hhea table's own figure replaces this below when there is one.
    data.hheaLineGap = face->height - (face->ascender - face->descender);
    data.maxAdvance = face->max_advance_width;
    data.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    data.fixedPitch = FT_IS_FIXED_WIDTH(face);
    const char* format = FT_Get_Font_Format(face);
    data.trueTypeOutlines = format && std::strcmp(format, "TrueType") == 0;
    readAdvances(face, data);

    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF, so a non-null pointer alone does
    // not prove the table exists.
    if (os2 && os2->version != 0xFFFF)
        readOs2(os2, data);
    else
        readWithoutOs2(face, data);
    if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
        data.hheaLineGap = hhea->Line_Gap;
        data.caretRise = hhea->caret_Slope_Rise;
        data.caretRun = hhea->caret_Slope_Run;
    }
    if (const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD)))
        data.lowestPpem = head->Lowest_Rec_PPEM;
    data.italicTenths = italicTenths(face);
    return data;
}

FileKind KindOfFontBytes(const unsigned char* head, std::size_t size)
{
    if (size < 4)
        return FileKind::Other;
    if (std::memcmp(head, "ttcf", 4) == 0)
        return FileKind::Collection;
    static const unsigned char kTrueType[4] = {0, 1, 0, 0};
    // "OTTO" opens an sfnt with CFF outlines, so Sfnt says nothing about the outline format;
    // trueTypeOutlines does.
    if (std::memcmp(head, kTrueType, 4) == 0 || std::memcmp(head, "true", 4) == 0 || std::memcmp(head, "OTTO", 4) == 0)
        return FileKind::Sfnt;
    return FileKind::Other;
}

} // namespace fonts::detail
