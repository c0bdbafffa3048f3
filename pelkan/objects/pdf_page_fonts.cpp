/*
 * Gathers the fonts that a page's atoms ask for and makes them available through the page's
 * resources. The context's font table carries fonts from one page to the next: a hit reuses the
 * stored name and number, a miss makes a new object and records it. New objects take the context's
 * next number and move it on, so the two Create methods must run in turn with whatever else draws
 * numbers from that context.
 */
#include "objects/pdf_page_fonts.h"

#include <korvat/fixed_text.h>
#include <korvat/korvat.h>

#include <cstring>
#include <memory>
#include <string_view>

#include "convert/pdf_conv_context.h"
#include "convert/pdf_resource_dictionary.h"
#include "objects/pdf_font_name.h"
#include "objects/pdf_name.h"
#include "objects/pdf_reference.h"
#include "objects/pdf_ttf_font.h"

namespace {

// Raised after each TrueType resource name is made; never reset.
int32_t fontCounter = 1;

// The mark's font number lies past the fields the form model names.
constexpr std::size_t kMarkFontOffset = 333;

} // namespace

LOGFONTA DefaultLogFont()
{
    LOGFONTA font{};
    font.lfHeight = 11;
    font.lfWeight = 400;
    font.lfCharSet = 204;
    font.lfOutPrecision = 3;
    font.lfClipPrecision = 2;
    font.lfQuality = 1;
    font.lfPitchAndFamily = 18;
    std::strcpy(font.lfFaceName, "Times New Roman");
    return font;
}

int32_t FormFontNumber(const tagKorvatAtom& atom)
{
    // The type decides which larger record the atom is read as, so each cast is valid only under
    // its own case.
    switch (atom.tp) {
    case FT_TEXT:
        return static_cast<int32_t>(reinterpret_cast<const tagKorvatText&>(atom).style.font);
    case FT_LABEL:
        return static_cast<int32_t>(reinterpret_cast<const tagKorvatLabel&>(atom).style.font);
    case FT_MARK: {
        int32_t number = 0;
        // The offset is odd, so the number may lie unaligned; memcpy reads it without needing
        // alignment.
        std::memcpy(&number, reinterpret_cast<const unsigned char*>(&atom) + kMarkFontOffset, sizeof number);
        return number;
    }
    default:
        return 0;
    }
}

namespace {

// Push buttons are the marks that draw text; check boxes use ZapfDingbats.
bool usesFormFont(const tagKorvatAtom& atom)
{
    if (atom.st & FS_DELETED)
        return false;
    // A mark counts only with bit 0x08 set, while other atoms count unless deleted.
    if (atom.tp == FT_MARK)
        return (reinterpret_cast<const tagKorvatMark&>(atom).field.bits & 0x08) != 0;
    return true;
}

const char* standardBaseFont(const LOGFONTA& font)
{
    // The face may fill its array without a terminator, so the length is capped at LF_FACESIZE.
    const std::string_view face(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    const bool italic = font.lfItalic != 0;
    const bool bold = font.lfWeight == 700;
    // An index into the name tables below: italic adds 1 and bold adds 2, so bold italic is 3, the
    // last entry. The tables must keep this order.
    const int style = (bold ? 2 : 0) + (italic ? 1 : 0);
    if (face == "Courier" || face == "Courier New") {
        static const char* const names[] = {"Courier", "Courier-Oblique", "Courier-Bold", "Courier-BoldOblique"};
        return names[style];
    }
    if (face == "Helvetica") {
        static const char* const names[] = {"Helvetica", "Helvetica-Oblique", "Helvetica-Bold",
                                            "Helvetica-BoldOblique"};
        return names[style];
    }
    if (face == "Symbol")
        return "Symbol";
    if (face == kZapfDingbats)
        return kZapfDingbats;
    // An empty face gives Times-Roman whatever its weight or slant; an unknown face keeps its
    // style.
    if (face.empty())
        return "Times-Roman";
    static const char* const names[] = {"Times-Roman", "Times-Italic", "Times-Bold", "Times-BoldItalic"};
    return names[style];
}

CPdfReference referenceTo(int number)
{
    return CPdfReference(number, 0, "R");
}

} // namespace

void CollectFormFonts(CPdfConvContext* context, std::map<std::string, tagPdfFontEntry>& fonts)
{
    // Entered before the atoms are walked, so that an atom's font under the same key can overwrite
    // it.
    if (context->PageIndex == 0)
        fonts[kDefaultFontKey].font = DefaultLogFont();
    const KorvatHandle form = context->FormHandle;
    for (const uint32_t kind : {FT_TEXT, FT_LABEL, FT_MARK}) {
        // The call for the next atom takes only the form, so the position is kept outside this
        // loop; starting another walk in the body could disturb it.
        for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, static_cast<int>(kind)); atom;
             atom = KorvatGetNextAtom(form)) {
            const int32_t number = FormFontNumber(*atom);
            if (!usesFormFont(*atom) || number <= 0)
                continue;
            // A record the form lacks stays all zeros: a font without a face.
            tagKorvatFont record{};
            KorvatGetFont(form, number, &record);
            std::string key(korvat::FixedText(record.faceName));
            AppendFontNameSuffix(record, key);
            // Atoms that share a key share one entry, and the last one read sets its font.
            LogFontFromFormFont(record, fonts[key].font);
        }
    }
}

CPdfStandartFont::CPdfStandartFont(int number, const std::string& resourceName, const LOGFONTA* logFont)
    : CPdfObject(number)
{
    // Without a font description the face is empty, which makes the base font Times-Roman.
    const LOGFONTA none{};
    AddName("Type", "Font");
    Add(CPdfName("Name"), CPdfName(resourceName));
    Add(CPdfName("BaseFont"), CPdfName(standardBaseFont(logFont ? *logFont : none)));
    AddName("Subtype", "Type1");
}

int CStandartFonts::Create(CPdfConvContext* context)
{
    if (!context)
        return 0;
    const auto known = context->FontTable.find(kZapfDingbats);
    // The object exists already, so the page only names it and no number is used up.
    if (known != context->FontTable.end()) {
        context->PageResources->AddFont(kZapfDingbatsName, known->second.Number);
        context->PageFontKeys.push_back(kZapfDingbats);
        return 0;
    }
    LOGFONTA face{};
    std::strcpy(face.lfFaceName, kZapfDingbats);
    const int number = context->NextNumber;
    auto font = std::make_unique<CPdfStandartFont>(number, kZapfDingbatsName, &face);
    context->NextNumber = font->GetNextNumber();
    context->FormFonts.Add(CPdfName(kZapfDingbatsName), referenceTo(number));
    context->PageResources->AddFont(kZapfDingbatsName, number);
    context->FontTable[kZapfDingbats] = {kZapfDingbatsName, number};
    context->PageFontKeys.push_back(kZapfDingbats);
    // The composite is given the raw pointer; up to here the unique_ptr would free the font if a
    // step threw.
    AddObject(font.release());
    return 1;
}

int CPageFonts::Create(CPdfConvContext* context)
{
    if (!context)
        return 0;
    std::map<std::string, tagPdfFontEntry> fonts;
    CollectFormFonts(context, fonts);
    // The map is walked in key order, so new names and object numbers follow the keys, not the
    // order of the atoms.
    for (auto& [key, entry] : fonts) {
        const auto known = context->FontTable.find(key);
        if (known != context->FontTable.end()) {
            context->PageResources->AddFont(known->second.Name, known->second.Number);
            context->PageFontKeys.push_back(key);
            continue;
        }
        // Skipped before a name or an object number is taken, so neither sequence moves on for a
        // font without a face.
        if (entry.font.lfFaceName[0] == '\0')
            continue;
        // Page index 2 with the counter at 7 gives F207. The counter rises with each font made, so
        // names keep growing as long as pages come in ascending order.
        const std::string name = "F" + std::to_string(context->PageIndex * 100 + fontCounter);
        ++fontCounter;
        const int number = context->NextNumber;
        auto font = std::make_unique<CPdfTtfFont>(number);
        context->FormFonts.Add(CPdfName(name), referenceTo(number));
        context->PageResources->AddFont(name, number);
        font->Create(name, &entry.font, context->EmbedFonts, 0);
        // Asked only after the font's Create, so that numbers claimed while it is built would be
        // counted too.
        context->NextNumber = font->GetNextNumber();
        context->FontTable[key] = {name, number};
        context->PageFontKeys.push_back(key);
        AddObject(font.release());
    }
    return static_cast<int>(Children().size());
}
