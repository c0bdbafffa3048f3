/*
 * Builds the style suffix that keeps fonts of one face apart, and converts a form's font record
 * into a LOGFONT. The form variant of the suffix first goes through that conversion, so both entry
 * points apply one rule.
 */
#include "objects/pdf_font_name.h"

#include <korvat/fixed_text.h>
#include <korvat/table_records.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

void AppendLogFontNameSuffix(const LOGFONTA& logFont, std::string& text)
{
    const bool italic = logFont.lfItalic != 0;
    // A weight of exactly 600 still counts as regular; 700 is bold.
    const bool bold = logFont.lfWeight > 600;
    if (logFont.lfCharSet == 204)
        text += "Cyr";
    // One comma introduces either style or both, so a plain font gets no stray separator.
    if (italic || bold)
        text += ",";
    if (italic)
        text += "Italic";
    if (bold)
        text += "Bold";
}

void AppendFontNameSuffix(const tagKorvatFont& font, std::string& text)
{
    LOGFONTA logFont;
    LogFontFromFormFont(font, logFont);
    AppendLogFontNameSuffix(logFont, text);
}

void LogFontFromFormFont(const tagKorvatFont& font, LOGFONTA& logFont)
{
    // Zeroing first supplies the terminator of the face name, since at most 31 characters are
    // copied below.
    logFont = LOGFONTA{};
    logFont.lfHeight = std::abs(static_cast<LONG>(font.height));
    logFont.lfWidth = font.width;
    logFont.lfEscapement = font.escapement;
    logFont.lfOrientation = font.orientation;
    logFont.lfWeight = font.weight;
    logFont.lfItalic = font.italic;
    logFont.lfUnderline = font.underline;
    logFont.lfStrikeOut = font.strikeOut;
    logFont.lfCharSet = font.charSet;
    logFont.lfOutPrecision = font.outPrecision;
    logFont.lfClipPrecision = font.clipPrecision;
    logFont.lfQuality = font.quality;
    logFont.lfPitchAndFamily = font.pitchAndFamily;
    // A face that fills its 32 characters has no terminator; the LOGFONT
    // keeps one.
    const std::string_view face = korvat::FixedText(font.faceName);
    std::memcpy(logFont.lfFaceName, face.data(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
}
