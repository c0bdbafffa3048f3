#include "print_measure.h"

#include <common/cp1251.h>
#include <gdi/objects.h>
#include <gdi/targets.h>
#include <win/muldiv.h>

#include <cstring>

namespace formlayout {
namespace {

// The printing library's defaults when an atom names no font.
constexpr int kLabelPoints = 8;
constexpr int kFieldPoints = 12;
constexpr BYTE kCyrillicCharset = 204;

}  // namespace

PrintMeasure::PrintMeasure() : dc_(gdi::CreateImageDC(gdi::ImageTargetOptions{})) {}

PrintMeasure::~PrintMeasure() = default;

bool PrintMeasure::ready() const { return dc_ && dc_->GetSafeHdc(); }

RECT PrintMeasure::label(const Layout& layout, const Atom& atom)
{
    // Word-wrapped labels lose vertical alignment; the others are drawn as one line.
    UINT format = atom.format | DT_NOCLIP;
    if (format & DT_WORDBREAK)
        format &= ~(DT_VCENTER | DT_BOTTOM);
    else
        format = (format | DT_SINGLELINE) & ~DT_WORDBREAK;
    return measure(layout, atom, kLabelPoints, atom.text, format);
}

RECT PrintMeasure::field(const Layout& layout, const Atom& atom, std::string_view utf8Value)
{
    return measure(layout, atom, kFieldPoints, utf8Value, atom.format | DT_NOCLIP);
}

RECT PrintMeasure::measure(const Layout& layout, const Atom& atom, int defaultPoints, std::string_view utf8Text,
                           UINT format)
{
    const int dpi = dc_->GetDeviceCaps(LOGPIXELSY);
    LOGFONTA logFont{};
    logFont.lfHeight = -MulDiv(defaultPoints, dpi, 72);
    logFont.lfWeight = FW_NORMAL;
    logFont.lfCharSet = kCyrillicCharset;
    std::string face = "Times New Roman";
    if (atom.font > 0) {
        const Font& font = layout.fonts.at(static_cast<std::size_t>(atom.font - 1));
        logFont.lfHeight = -MulDiv(font.points, dpi, 72);
        logFont.lfWeight = font.weight;
        logFont.lfItalic = font.italic ? 1 : 0;
        face = common::utf8ToCp1251(font.face).bytes;
    }
    std::strncpy(logFont.lfFaceName, face.c_str(), LF_FACESIZE - 1);

    const HFONT font = CreateFontIndirect(&logFont);
    const HFONT previous = dc_->SelectObject(font);
    const std::string text = common::utf8ToCp1251(utf8Text).bytes;
    // The page is as many device pixels as form pixels: both are 300 dpi.
    RECT box{atom.px.left, atom.px.top, atom.px.right, atom.px.bottom};
    dc_->DrawText(text.c_str(), static_cast<int>(text.size()), &box, format | DT_CALCRECT);
    dc_->SelectObject(previous);
    DeleteObject(font);
    return box;
}

}  // namespace formlayout
