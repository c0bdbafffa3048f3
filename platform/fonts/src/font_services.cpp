/*
 * Answers GDI-style font calls on handles that are plain heap objects, with two process-wide sets
 * recording which of them exist. Calls that take a handle look it up there first, so a deleted or
 * foreign pointer is turned away without being read. Creating a font matches the LOGFONT to a face
 * and keeps both; once it is selected into a context, the measuring calls reach that face and
 * scale its figures from the stored LOGFONT. Selection counts tie the two kinds of object
 * together: a created font must be selected out of its contexts before DeleteObject frees it.
 */
#include "fonts/font_services.h"

#include "face_match.h"
#include "face_metrics.h"
#include "face_table.h"
#include "font_file.h"

#include <common/ascii.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

namespace fonts {

// A font: the LOGFONT it was made from and the face that serves it.
struct FontObject {
    LOGFONTA logFont{};
    const detail::KnownFace* face = nullptr;  // NULL only for a default font without faces
    // How many live contexts hold this font; DeleteObject refuses a created font while this is
    // above zero.
    int selections = 0;
    bool stock = false;
};

struct DisplayContext {
    HFONT font = nullptr;
    int mapMode = MM_TEXT;
};

namespace {

// Heights beyond this are refused: no text is that large, and sums of the
// metrics of larger ones would not fit their 32-bit fields.
constexpr LONG kMaxHeight = 1 << 16;

std::set<DisplayContext*>& liveContexts()
{
    static std::set<DisplayContext*> contexts;
    return contexts;
}

std::set<FontObject*>& liveFonts()
{
    static std::set<FontObject*> fonts;
    return fonts;
}

bool isLive(HDC dc)
{
    return dc && liveContexts().count(dc) != 0;
}

bool isLive(HFONT font)
{
    return font && liveFonts().count(font) != 0;
}

// The face name zero-filled after its terminator, whatever the caller left
// there.
LOGFONTA cleaned(const LOGFONTA& logFont)
{
    LOGFONTA copy = logFont;
    // The search stops one byte short of the array, so a name that fills all 32 bytes without a
    // terminator is cut to 31 characters.
    const std::size_t length = strnlen(logFont.lfFaceName, LF_FACESIZE - 1);
    std::memset(copy.lfFaceName, 0, LF_FACESIZE);
    std::memcpy(copy.lfFaceName, logFont.lfFaceName, length);
    return copy;
}

const detail::KnownFace* faceFor(const LOGFONTA& logFont)
{
    const std::optional<detail::FaceLocation> location = detail::MatchFace(logFont);
    return location ? detail::FindFace(*location) : nullptr;
}

// The font a new context starts with; made once.
HFONT stockFont()
{
    static FontObject* font = [] {
        auto* made = new FontObject;
        made->stock = true;
        // If no face is found the null stays for the life of the process, and measuringFont turns
        // down contexts that have this font selected.
        made->face = faceFor(made->logFont);
        // Listed as live so that SelectObject accepts the stock font when a caller puts it back.
        liveFonts().insert(made);
        return made;
    }();
    return font;
}

// The selected font of a live context, when it has a face to measure with.
const FontObject* measuringFont(HDC dc)
{
    if (!isLive(dc) || !dc->font || !dc->font->face)
        return nullptr;
    return dc->font;
}

} // namespace

HDC CreateDCA(const char* driver, const char*, const char*, const void*)
{
    if (!driver || !common::asciiEqualNoCase(driver, "DISPLAY") || !detail::FreeTypeAvailable())
        return nullptr;
    auto* dc = new DisplayContext;
    dc->font = stockFont();
    ++dc->font->selections;
    liveContexts().insert(dc);
    return dc;
}

BOOL DeleteDC(HDC dc)
{
    if (!isLive(dc))
        return FALSE;
    // Releases the context's hold on its font, which can then be deleted even though it was never
    // selected out.
    --dc->font->selections;
    liveContexts().erase(dc);
    delete dc;
    return TRUE;
}

HFONT CreateFontIndirectA(const LOGFONTA* logFont)
{
    if (!logFont || logFont->lfHeight > kMaxHeight || logFont->lfHeight < -kMaxHeight)
        return nullptr;
    const LOGFONTA copy = cleaned(*logFont);
    const detail::KnownFace* face = faceFor(copy);
    if (!face)
        return nullptr;
    auto* font = new FontObject;
    font->logFont = copy;
    font->face = face;
    liveFonts().insert(font);
    return font;
}

BOOL DeleteObject(HFONT font)
{
    if (!isLive(font))
        return FALSE;
    // Tested ahead of the selection count, so deleting the stock font reports success even while
    // it is selected, and leaves it in place.
    if (font->stock)
        return TRUE;
    if (font->selections > 0)
        return FALSE;
    liveFonts().erase(font);
    delete font;
    return TRUE;
}

HFONT SelectObject(HDC dc, HFONT font)
{
    if (!isLive(dc) || !isLive(font))
        return nullptr;
    HFONT previous = dc->font;
    // One count goes down and one up, so selecting the font that is already in place leaves its
    // count unchanged.
    --previous->selections;
    ++font->selections;
    dc->font = font;
    return previous;
}

int SetMapMode(HDC dc, int mode)
{
    // MM_TEXT is not zero, so a caller can tell this refusal from the previous mode.
    if (!isLive(dc) || mode != MM_TEXT)
        return 0;
    const int previous = dc->mapMode;
    dc->mapMode = mode;
    return previous;
}

UINT GetOutlineTextMetricsA(HDC dc, UINT size, OUTLINETEXTMETRICA* metrics)
{
    const FontObject* font = measuringFont(dc);
    if (!font)
        return 0;
    if (!metrics)
        return sizeof(OUTLINETEXTMETRICA);
    if (size < sizeof(OUTLINETEXTMETRICA))
        return 0;
    *metrics = detail::OutlineMetricsOf(*font->face, font->logFont);
    return sizeof(OUTLINETEXTMETRICA);
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics)
{
    const FontObject* font = measuringFont(dc);
    if (!font || !metrics)
        return FALSE;
    *metrics = detail::TextMetricsOf(*font->face, font->logFont);
    return TRUE;
}

BOOL GetCharWidthA(HDC dc, UINT first, UINT last, INT* widths)
{
    const FontObject* font = measuringFont(dc);
    // The limit of 255 also lets the unsigned loop below end: with last at the largest UINT, code
    // would wrap to 0 and stay within range.
    if (!font || !widths || first > last || last > 255)
        return FALSE;
    for (UINT code = first; code <= last; ++code)
        widths[code - first] = detail::CharWidthOf(font->face->data, font->logFont, static_cast<unsigned char>(code));
    return TRUE;
}

BOOL GetTextExtentPointA(HDC dc, const char* text, int count, SIZE* size)
{
    const FontObject* font = measuringFont(dc);
    if (!font || !size || count < 0 || (count > 0 && !text))
        return FALSE;
    // Summed in 64 bits and capped afterwards: 100,000 characters, each 65,536 wide, come to
    // 6,553,600,000, which a 32-bit LONG cannot hold.
    long long width = 0;
    for (int i = 0; i < count; ++i)
        width += detail::CharWidthOf(font->face->data, font->logFont, static_cast<unsigned char>(text[i]));
    size->cx = static_cast<LONG>(std::min<long long>(width, std::numeric_limits<LONG>::max()));
    size->cy = detail::TextMetricsOf(*font->face, font->logFont).tmHeight;
    return TRUE;
}

int EnumFontFamiliesExA(HDC dc, const LOGFONTA* logFont, FONTENUMPROCA proc, intptr_t callerValue, DWORD)
{
    if (!isLive(dc) || !logFont || !proc)
        return 0;
    const LOGFONTA asked = cleaned(*logFont);
    int result = 0;
    for (const detail::FaceLocation& location : detail::ListFamilyFaces(asked)) {
        const detail::KnownFace* face = detail::FindFace(location);
        if (!face)
            continue;
        ENUMLOGFONTEXA entry{};
        // Fields not overwritten below, the height among them, stay as asked, so a font made from
        // this entry has the caller's size.
        entry.elfLogFont = asked;
        entry.elfLogFont.lfWeight = static_cast<LONG>(face->data.weightClass);
        entry.elfLogFont.lfItalic = face->data.italic ? 1 : 0;
        entry.elfLogFont.lfPitchAndFamily = detail::PitchAndFamilyOf(*face);
        std::memset(entry.elfLogFont.lfFaceName, 0, LF_FACESIZE);
        // string::copy writes no terminator; the zeroed array and the limit of one less than its
        // size supply it.
        face->data.family.copy(entry.elfLogFont.lfFaceName, LF_FACESIZE - 1);
        (face->data.family + " " + face->data.style).copy(entry.elfFullName, sizeof entry.elfFullName - 1);
        face->data.style.copy(entry.elfStyle, sizeof entry.elfStyle - 1);
        std::strcpy(entry.elfScript, asked.lfCharSet == 204 ? "Cyrillic" : "Western");
        const NEWTEXTMETRICA metrics = detail::NewTextMetricsOf(*face, asked);
        const DWORD type = face->fileKind != detail::FileKind::Other ? TRUETYPE_FONTTYPE : 0;
        // The last callback's answer becomes the return value, so 0 means either that the callback
        // stopped the walk or that no face was listed.
        result = proc(&entry, &metrics, type, callerValue);
        if (result == 0)
            break;
    }
    return result;
}

DWORD GetFontData(HDC dc, DWORD table, DWORD offset, void* buffer, DWORD size)
{
    const FontObject* font = measuringFont(dc);
    if (!font || table != 0)
        return GDI_ERROR;
    const std::optional<std::string> bytes = detail::ReadFontFile(font->face->location.path);
    // An offset equal to the size passes and yields zero bytes. The check also keeps the
    // subtraction below from wrapping.
    if (!bytes || offset > bytes->size())
        return GDI_ERROR;
    // Without a buffer the answer is the size of the whole file, whatever the offset.
    if (!buffer)
        return static_cast<DWORD>(bytes->size());
    const std::size_t count = std::min<std::size_t>(size, bytes->size() - offset);
    std::memcpy(buffer, bytes->data() + offset, count);
    return static_cast<DWORD>(count);
}

std::shared_ptr<const FontProgram> GetFontProgram(HDC dc)
{
    const FontObject* font = measuringFont(dc);
    return font ? detail::CompressedFontFile(font->face->location.path) : nullptr;
}

FontServiceCounters GetFontServiceCounters()
{
    return detail::Counters();
}

bool UseFontConfiguration(const char* configFile)
{
    return detail::LoadConfiguration(configFile);
}

} // namespace fonts
