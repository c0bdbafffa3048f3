#include "objects/pdf_font_name.h"

void AppendLogFontNameSuffix(const LOGFONTA& logFont, std::string& text)
{
    const bool italic = logFont.lfItalic != 0;
    const bool bold = logFont.lfWeight > 600;
    if (logFont.lfCharSet == 204)
        text += "Cyr";
    if (italic || bold)
        text += ",";
    if (italic)
        text += "Italic";
    if (bold)
        text += "Bold";
}
