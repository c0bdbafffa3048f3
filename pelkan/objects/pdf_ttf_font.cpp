/*
 * Turns a LOGFONT into the numbered objects of a PDF font. Create first settles height, weight and
 * embedding, then measure opens a display context, selects the font or its fallback and collects
 * metrics, widths and perhaps the program. The context is gone before any object is built, so the
 * later steps work from the MeasuredFace alone. Whether a program was obtained decides both the
 * object count and the number of the ToUnicode map. Write later records each child's offset as it
 * goes out.
 */
#include "objects/pdf_ttf_font.h"

#include <fonts/font_program.h>

#include <array>
#include <cstring>
#include <memory>

#include "objects/pdf_array.h"
#include "objects/pdf_font.h"
#include "objects/pdf_font_name.h"
#include "objects/pdf_name.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_to_unicode.h"

namespace {

constexpr char kFallbackFace[] = "Times New Roman";

// What the font services told of the face that served a LOGFONT.
struct MeasuredFace {
    // Set once both metrics and widths have been read; Create writes no widths without it.
    bool loaded = false;
    fonts::OUTLINETEXTMETRICA metrics{};
    std::array<INT, 256> widths{};
    int type1 = 0;
    std::shared_ptr<const fonts::FontProgram> program;  // only when asked for and carriable
};

// A name that fills all LF_FACESIZE bytes has no terminator, so the length is bounded.
std::string faceNameOf(const LOGFONTA& logFont)
{
    return std::string(logFont.lfFaceName, strnlen(logFont.lfFaceName, LF_FACESIZE));
}

// Changes `used` when the first face fails, so that the later enumeration asks about the face that
// was really selected.
fonts::HFONT createWithFallback(LOGFONTA& used)
{
    if (fonts::HFONT font = fonts::CreateFontIndirectA(&used))
        return font;
    // Clearing the whole slot leaves no tail of a longer name behind the fallback's.
    std::memset(used.lfFaceName, 0, LF_FACESIZE);
    std::memcpy(used.lfFaceName, kFallbackFace, sizeof kFallbackFace);
    return fonts::CreateFontIndirectA(&used);
}

void readFace(fonts::HDC dc, const LOGFONTA& used, bool wantProgram, MeasuredFace& face)
{
    const UINT size = fonts::GetOutlineTextMetricsA(dc, 0, nullptr);
    if (size < sizeof face.metrics || fonts::GetOutlineTextMetricsA(dc, size, &face.metrics) == 0)
        return;
    if (!fonts::GetCharWidthA(dc, 0, 255, face.widths.data()))
        return;
    face.loaded = true;
    fonts::EnumFontFamiliesExA(dc, &used, IsType1FontProc, reinterpret_cast<intptr_t>(&face.type1), 0);
    // A Type 1 face has no TrueType program to carry, so none is requested.
    if (wantProgram && face.type1 == 0)
        face.program = fonts::GetFontProgram(dc);
}

MeasuredFace measure(const LOGFONTA& logFont, bool wantProgram)
{
    MeasuredFace face;
    fonts::HDC dc = fonts::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!dc)
        return face;
    // The fallback name goes into this copy; the caller's LOGFONT keeps the form's face name, from
    // which the PDF names are made.
    LOGFONTA used = logFont;
    if (fonts::HFONT font = createWithFallback(used)) {
        fonts::HFONT previous = fonts::SelectObject(dc, font);
        readFace(dc, used, wantProgram, face);
        // A font must not be deleted while selected, so the previous one goes back first.
        fonts::SelectObject(dc, previous);
        fonts::DeleteObject(font);
    }
    fonts::DeleteDC(dc);
    return face;
}

// "Times New Roman" becomes "TimesNewRoman", followed by whatever suffix the LOGFONT calls for.
std::string baseFontNameOf(const LOGFONTA& logFont)
{
    std::string name = faceNameOf(logFont);
    EraseChars(name, " ");
    AppendLogFontNameSuffix(logFont, name);
    return name;
}

// The program arrives already packed, so its bytes are appended as they are and only labelled
// FlateDecode. Length1 comes from the program record, while Length is the packed size and is taken
// after the append.
CPdfObject* makeProgramObject(int number, const fonts::FontProgram& program)
{
    auto* object = new CPdfObject(number);
    object->Add(CPdfName("Length1"), CPdfInteger(static_cast<int32_t>(program.length1)));
    object->AddName("Filter", "FlateDecode");
    object->WriteBytes(static_cast<int32_t>(program.packed.size()), program.packed.data());
    object->Add(CPdfName("Length"), CPdfInteger(object->UpdateLength()));
    return object;
}

} // namespace

void EraseChars(std::string& text, const char* set)
{
    if (!set)
        return;
    // strchr also finds the set's terminator, so without the first test zero bytes would be erased
    // too.
    std::erase_if(text, [set](char c) { return c != '\0' && std::strchr(set, c) != nullptr; });
}

int IsType1FontProc(const fonts::ENUMLOGFONTEXA*, const fonts::NEWTEXTMETRICA* metrics, DWORD, intptr_t callerValue)
{
    *reinterpret_cast<int*>(callerValue) = static_cast<int>(metrics->ntmFlags & fonts::NTM_TYPE1);
    return 0;
}

std::ostream& CPdfTtfFont::Write(std::ostream& os)
{
    // Starting afresh keeps a second Write from adding to the offsets of the first.
    Offsets().clear();
    for (auto& [number, child] : Children()) {
        Offsets().push_back(static_cast<int32_t>(static_cast<std::streamoff>(os.tellp())));
        os << *child;
    }
    return os;
}

bool CPdfTtfFont::Create(const std::string& resourceName, LOGFONTA* logFont, uint8_t embed, int encodingObject)
{
    if (!logFont)
        return false;
    // A negative height sets the em itself, so widths are measured in thousandths of the em, the
    // unit PDF widths use. This must precede measure.
    logFont->lfHeight = -1000;
    if (logFont->lfWeight == 0)
        logFont->lfWeight = 400;
    const std::string baseFont = baseFontNameOf(*logFont);
    if (logFont->lfCharSet == 204)
        embed = 1;

    const MeasuredFace face = measure(*logFont, embed != 0);
    const bool embedded = face.program != nullptr;
    const int number = GetNumber();
    // With number 5, an embedded font takes 5 to 8 and the map is 8; without a program the map
    // moves up to 7, leaving no gap.
    const int toUnicode = embedded ? number + 3 : number + 2;
    // A face that served gives 256 widths; without one the viewer's
    // substitute keeps its own, which beats zeros.
    const int lastCode = face.loaded ? face.metrics.otmTextMetrics.tmLastChar : 255;

    auto* font = new CPdfFont(number);
    tagPdfFontDesc desc;
    desc.ResourceName = resourceName;
    desc.Kind = 1;
    desc.BaseFontName = baseFont;
    desc.LastCode = lastCode;
    desc.EncodingObject = encodingObject;
    desc.DescriptorObject = number + 1;
    desc.ToUnicodeObject = toUnicode;
    font->Create(desc);
    if (face.loaded) {
        CPdfArray widths;
        // The code indexes an array of 256 widths, so lastCode must not exceed 255.
        for (int code = 0; code <= lastCode; ++code)
            widths.AddInteger(face.widths[code]);
        font->Add(CPdfName("Widths"), widths);
    }
    AddObject(font);

    auto* descriptor = new CPdfFontDescr(number + 1);
    // A program number of 0 stands for a font that is not embedded.
    descriptor->Create(face.metrics, resourceName, embedded ? number + 2 : 0);
    AddObject(descriptor);
    if (embedded)
        AddObject(makeProgramObject(number + 2, *face.program));

    auto* map = new CPdfToUnicode(toUnicode);
    map->Create(faceNameOf(*logFont), baseFont);
    AddObject(map);
    return false;
}
