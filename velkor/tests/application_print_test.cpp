// The five applications printed as an operator prints them: the form
// description files the build lays out, both pages filled with the sample
// answers, the print command run through the printing library onto a PDF
// file. pdftoppm renders the sheets back and zxing-cpp reads each sheet's
// PDF417 symbol, which must carry every value that sheet was given.
//
// With VELKOR_PRINT_KEEP set to a folder, the rendered sheets are left there
// as <page name>.png, to be looked at.

#include "program_fixture.h"
#include "sample_pages.h"
#include "sevrin_form_printing.h"

#include <common/alphabet.h>
#include <engine_testing/pdf417_reader.h>
#include <engine_testing/poppler.h>
#include <gdi/cdc.h>
#include <gdi/targets.h>
#include <korvat/atom_records.h>
#include <korvat/korvat.h>

#include <QImage>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

namespace {

using namespace velkor_test;

const fs::path kPrintFolder = VELKOR_TEST_PRINT_DIR;

// A text field of this subtype prints the barcode of all values.
constexpr int16_t kBarcodeSubtype = 5;

std::string Fixed(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

// What a sheet's symbol holds: every value of the sheet's map in byte order
// of the names, each closed by "|", cut at 255 characters and closed once
// more. Before the text is made every field of the form is looked up, and a
// name asked for without a value enters the map empty: the caption, then the
// ID, then the ID in capitals; a barcode field is asked for by caption alone.
std::string ExpectedSymbol(const fs::path& formFile, const velkor::PrintValues& sent)
{
    std::map<std::string, std::string> values;
    for (std::size_t i = 0; i < sent.Count(); ++i)
        values[sent.Names()[i]] = sent.Values()[i];
    const auto ask = [&values](const std::string& key) {
        return key.empty() ? std::string() : values.try_emplace(key).first->second;
    };

    KorvatHandle form = KorvatOpen(formFile.c_str());
    EXPECT_NE(form, 0u) << formFile;
    for (tagKorvatAtom* atom = KorvatGetFirstAtom(form, 0); atom; atom = KorvatGetNextAtom(form)) {
        if (atom->tp != FT_TEXT && atom->tp != FT_MARK)
            continue;
        // Both records carry the field part right after the head.
        const auto* text = reinterpret_cast<const tagKorvatText*>(atom);
        const auto& field = text->field;
        const bool barcode = atom->tp == FT_TEXT && text->subtype == kBarcodeSubtype;
        const std::string id = Fixed(atom->id, sizeof atom->id);
        if (!ask(Fixed(field.caption, sizeof field.caption)).empty() || barcode || !ask(id).empty())
            continue;
        std::string upper = id;
        common::UpperCaseLetters(upper);
        ask(upper);
    }
    KorvatClose(&form);

    std::string text;
    for (const auto& [name, value] : values)
        text += value + "|";
    return text.substr(0, 255) + "|";
}

// The sheets of a PDF file rendered at 300 dpi, first sheet first.
std::vector<QImage> RenderSheets(const std::string& pdf, const engine_testing::ScratchDir& scratch)
{
    const std::optional<std::string> pdfinfo = engine_testing::findTool("pdfinfo");
    const std::optional<std::string> pdftoppm = engine_testing::findTool("pdftoppm");
    EXPECT_TRUE(pdfinfo && pdftoppm) << "poppler's tools are not installed";
    std::vector<QImage> sheets;
    if (!pdfinfo || !pdftoppm)
        return sheets;
    const int count = engine_testing::pdfPageCount(*pdfinfo, pdf);
    for (int page = 1; page <= count; ++page)
        sheets.push_back(engine_testing::renderPdfPage(*pdftoppm, pdf, page, scratch));
    return sheets;
}

void KeepForLooking(const QImage& sheet, const std::string& name)
{
    if (const char* keep = std::getenv("VELKOR_PRINT_KEEP"))
        sheet.save(QString::fromStdString((fs::path(keep) / (name + ".png")).string()));
}

// The program in a start folder holding the built forms and the shipped
// velkor.ini, printing through the printing library onto PDF files.
class ApplicationPrint : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        fs::copy(kPrintFolder, formFolder);
        const char* source = std::getenv("ENGINE_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        fs::copy_file(fs::path(source) / "data" / "CONFIG" / "velkor.ini", iniPath);

        velkor::AppServices services;
        services.makePrinting = [pdf = pdf_] {
            return std::make_unique<velkor::SevrinFormPrinting>(
                [pdf](QWidget*, QString&) { return gdi::CreatePdfDC({.path = *pdf, .dpi = 300}); });
        };
        services.pages = velkor::DefaultFormPageTable();
        services.dialogs = dialogs;
        app = std::make_unique<velkor::CVelkorApp>(std::move(services));
        ASSERT_TRUE(app->InitInstance({}));
    }

    // Prints through the program's command into `name`.pdf and renders it.
    std::vector<QImage> print(velkor::CommandId command, const std::string& name)
    {
        *pdf_ = dir.file(name + ".pdf");
        action(command)->trigger();
        for (const QString& error : dialogs->errors)
            ADD_FAILURE() << error.toStdString();
        dialogs->errors.clear();
        return RenderSheets(*pdf_, dir);
    }

    std::shared_ptr<std::string> pdf_ = std::make_shared<std::string>();
};

// Some of the sample answers as each sheet's symbol carries them, written out
// here so that answers a page failed to send cannot go unseen.
struct Application {
    std::string code;
    const char* frontAnswers;
    const char* reverseAnswers;
};
const Application kApplications[] = {
    {"ZP12", "|ИВАНОВА|НЕ ИМЕЮ|45 03|123456|09|ноября|2015|", "|должность 1\r\nместо 1|"},
    {"ZP21", "| ДА работал в школе|с 1990 года| ДА|Краснодарский суд|", "|пост. 1|увол. 1|должность 1\r\nвторая строка|"},
    {"ZP23", "| ДА работал в школе|с 1990 года| ДА|Краснодарский суд|", "|пост. 1|увол. 1|должность 1\r\nвторая строка|"},
    {"ZP_DET_06", "|Петров Пётр|Петрович|30.08.2019|МУЖСКОЙ|", "|Петрова Анна|Сергеевна|01.06.1975|ЖЕНСКИЙ|"},
    {"ZP_DET_24", "|Петров Пётр|Петрович|30.08.2019|МУЖСКОЙ|", "|Петрова Анна|Сергеевна|01.06.1975|ЖЕНСКИЙ|"},
};

TEST_F(ApplicationPrint, EachApplicationPrintsTwoSheetsWhoseSymbolsCarryTheirValues)
{
    ASSERT_EQ(view().FormsMenu()->actions().size(), static_cast<qsizetype>(std::size(kApplications)));
    for (std::size_t i = 0; i < std::size(kApplications); ++i) {
        const std::string& code = kApplications[i].code;
        SCOPED_TRACE(code);
        view().FormsMenu()->actions()[static_cast<qsizetype>(i)]->trigger();
        ASSERT_NE(view().Page1(), nullptr);
        ASSERT_NE(view().Page2(), nullptr);
        ASSERT_TRUE(FillSamplePage(*view().Page1()));
        ASSERT_TRUE(FillSamplePage(*view().Page2()));

        const std::vector<QImage> sheets = print(velkor::ID_PRINT_APPLICATION, code);
        ASSERT_EQ(sheets.size(), 2u) << "one job of two sheets";
        velkor::CPrnFormDef* pages[2] = {view().Page1(), view().Page2()};
        const char* files[2] = {"_print.korvat", "ob_print.korvat"};
        for (int side = 0; side < 2; ++side) {
            const std::string pageName = code + "-" + std::to_string(side + 1);
            SCOPED_TRACE(pageName);
            EXPECT_EQ(sheets[side].width(), 2480) << "A4 at 300 dpi";
            velkor::PrintValues sent;
            pages[side]->FillPrintValues(sent);
            const std::optional<std::string> symbol = engine_testing::ReadPdf417(sheets[side]);
            ASSERT_TRUE(symbol.has_value()) << "no PDF417 symbol on the sheet";
            const std::string decoded = common::cp1251ToUtf8(*symbol);
            EXPECT_EQ(decoded, common::cp1251ToUtf8(ExpectedSymbol(formFolder / (code + files[side]), sent)));
            const char* answers = side == 0 ? kApplications[i].frontAnswers : kApplications[i].reverseAnswers;
            EXPECT_NE(decoded.find(answers), std::string::npos) << answers;
            KeepForLooking(sheets[side], pageName);
        }
    }
}

TEST_F(ApplicationPrint, TheSignatureBlankPrintsOneSheetWithoutASymbol)
{
    const std::vector<QImage> sheets = print(velkor::ID_PRINT_SIGNATURE, "signature");
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_FALSE(engine_testing::ReadPdf417(sheets[0]).has_value());
    KeepForLooking(sheets[0], "zp08_p");
}

} // namespace
