// The readable report of a whole form on the console, for diagnosis. Its
// lines and their order are fixed so that the reports of two forms compare.

#include <array>
#include <cstdint>
#include <string>

#include <baslo/baslo.h>
#include <korvat/fixed_text.h>
#include <korvat/korvat.h>

#include "api/form_check.h"
#include "form_container.h"

namespace korvat {

namespace {

template <std::size_t N>
std::string Text(const char (&field)[N])
{
    return std::string(FixedText(field));
}

template <std::size_t N>
const char* Named(const std::array<const char*, N>& names, int64_t value)
{
    return value >= 0 && value < static_cast<int64_t>(N) ? names[static_cast<std::size_t>(value)] : "???";
}

constexpr std::array<const char*, 3> kRecognizers = {"ICR", "OCR", "NDX"};
constexpr std::array<const char*, 8> kUserTypes = {"FTT_NONE      ", "FTT_NUM       ", "FTT_ROMANDIGIT",
                                                   "FTT_DATE      ", "FTT_PHONE     ", "FTT_SEX       ",
                                                   "FTT_FIRSTCAP  ", "FTT_ALLCAP    "};
constexpr std::array<const char*, 10> kDbTypes = {"DB_NONE    ", "DB_STRING  ", "DB_BOOL    ", "DB_INTEGER ",
                                                  "DB_DOUBLE  ", "DB_DATETIME", "DB_DATE    ", "DB_TIME    ",
                                                  "DB_MEMO    ", "DB_MAXTYPE "};

void PrintAtomLine(const tagKorvatAtom& head)
{
    const tagRect16 rect = head.rect;
    basloConsole("'%s' %d-%d %d-%d [%d]", Text(head.id).c_str(), rect.left, rect.top, rect.right, rect.bottom,
                 static_cast<int>(head.__hnd));
}

// Pairs of (start, end) cell offsets up to the first 0, each pair's end
// followed by a comma.
std::string CellOffsetsLine(const tagKorvatText& field)
{
    std::string line = "__cell_offsets: ";
    for (std::size_t i = 0; i < KORVAT_CELL_OFFSETS; ++i) {
        const int16_t offset = field.__cell_offsets[i];
        if (offset == 0)
            break;
        line += std::to_string(static_cast<uint16_t>(offset)) + " " + (i % 2 ? "," : "");
    }
    return line;
}

void PrintTextField(const tagKorvatText& field)
{
    PrintAtomLine(field.head);
    basloConsole("DbField ID: '%s'", Text(field.field.dbFieldId).c_str());
    // A value is reached through its record alone, whatever form holds it.
    const char* value = KorvatGetValue(0, &field.head);
    basloConsole("TextValue: '%s'", value ? value : "");
    basloConsole("%s", CellOffsetsLine(field).c_str());
    basloConsole(" Default string (dflt_value): '%s'", Text(field.dflt_value).c_str());
    basloConsole(" Format: '%s'", Text(field.format).c_str());
    basloConsole("--- KorvatTextInfo: ---");
    basloConsole(" Count of lines %d-%d; chars %d-%d", field.minLines, field.maxLines, field.minChars,
                 field.maxChars);
    basloConsole("Recognizer: %s", Named(kRecognizers, field.subtype));
    basloConsole("User type: %s", Named(kUserTypes, field.userType));
    basloConsole("--- KorvatTextMkValue ---");
    basloConsole("DbFieldType %s ", Named(kDbTypes, field.dbType));
    char alphabet[257];
    FormContainer::GetAlphaString(&field, alphabet);
    basloConsole("Alphabet: '%s'", alphabet);
}

template <typename Record>
void PrintSection(const char* heading, const XStack<Record>& section)
{
    basloConsole("%s", heading);
    const Record* records = section.GetData();
    for (int i = 0; i < section.GetCurCnt(); ++i)
        PrintAtomLine(records[i].head);
}

void PrintTotals(const tagKorvatTotals& t)
{
    basloConsole("====== Form Totals ======");
    basloConsole("   %d lines ", t.lines);
    basloConsole("   %d labels", t.labels);
    basloConsole("   %d texts ", t.texts);
    basloConsole("   %d marks ", t.marks);
    basloConsole("   %d picts ", t.picts);
    basloConsole("   %d links", t.links);
    basloConsole("   %d blocks", t.blocks);
    basloConsole("   %d replicators", t.rpls);
    basloConsole("   %u h lines len", static_cast<unsigned>(t.hLinesLen));
    basloConsole("   %u v lines len", static_cast<unsigned>(t.vLinesLen));
}

void PrintDefaults(const tagKorvatDefaults& d)
{
    basloConsole("====== Form Defaults ======");
    basloConsole("   *** Default atom:");
    PrintAtomLine(d.atom);
    basloConsole("   *** Default line:");
    PrintAtomLine(d.line.head);
    basloConsole("   *** Default label:");
    PrintAtomLine(d.label.head);
    basloConsole("   *** Default text:");
    PrintTextField(d.text);
    basloConsole("   *** Default mark:");
    PrintAtomLine(d.mark.head);
    basloConsole("   *** Default pict:");
    PrintAtomLine(d.pict.head);
    basloConsole("   *** Default link:");
    basloConsole("   *** Default block:");
    basloConsole("   *** Default repl.:");
    basloConsole("   *** Default font:");
}

} // namespace

int FormContainer::Print()
{
    PrintAtomLine(info.form);
    basloConsole("Info.caption:        '%s'", Text(info.caption).c_str());
    basloConsole("Info.x/y resolution: %d %d", info.xDpi, info.yDpi);
    PrintTotals(info.totals);
    PrintDefaults(info.defaults);

    const uint32_t recognisers = info.wRecogLibraries;
    basloConsole("Info.wRecogLibraries: %s%s%s%s", recognisers & FI_RL_OCR ? "OCR" : "",
                 recognisers & FI_RL_ICR ? "ICR" : "", recognisers & FI_RL_NDX ? "NDX" : "",
                 recognisers & FI_RL_MRK ? "MRK" : "");

    basloConsole("---- Texts ----");
    const XStack<tagKorvatText>& texts = Section<tagKorvatText>();
    for (int i = 0; i < texts.GetCurCnt(); ++i)
        PrintTextField(texts.GetData()[i]);
    PrintSection("---- Marks ----", Section<tagKorvatMark>());
    PrintSection("---- Lines ----", Section<tagKorvatLine>());
    PrintSection("---- Labls ----", Section<tagKorvatLabel>());
    PrintSection("---- Picts ----", Section<tagKorvatPict>());
    for (const char* heading : {"---- Links ----", "---- Blocks ----", "---- Rpls ----", "---- Fonts ----",
                                "---- DbFlds ----"})
        basloConsole("%s", heading);
    return GetDbFieldsCount();
}

} // namespace korvat

void KorvatPrint(KorvatHandle handle)
{
    if (korvat::FormContainer* form = korvat::api::CheckForm(handle))
        form->Print();
}
