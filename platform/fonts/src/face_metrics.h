#pragma once
// A face's figures scaled to a LOGFONT's height, as the Windows records hold
// them.

#include "face_table.h"

namespace fonts::detail {

// Device units per font unit for the LOGFONT's height (see font_services.h).
double ScaleFor(const FaceData& face, LONG height);

TEXTMETRICA TextMetricsOf(const KnownFace& face, const LOGFONTA& logFont);
OUTLINETEXTMETRICA OutlineMetricsOf(const KnownFace& face, const LOGFONTA& logFont);
NEWTEXTMETRICA NewTextMetricsOf(const KnownFace& face, const LOGFONTA& logFont);
// The advance width of a Windows-1251 code.
int CharWidthOf(const FaceData& face, const LOGFONTA& logFont, unsigned char code);

// The family nibble and pitch bits of tmPitchAndFamily.
BYTE PitchAndFamilyOf(const KnownFace& face);

} // namespace fonts::detail
