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
std::vector<QImage> RenderSheets(const fs::path& pdf)
{
    const fs::path prefix = pdf.parent_path() / pdf.stem();
    const std::string command = "pdftoppm -r 300 -gray -png '" + pdf.string() + "' '" + prefix.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<QImage> sheets;
    for (int n = 1;; ++n) {
        const QImage sheet(QString::fromStdString(prefix.string() + "-" + std::to_string(n) + ".png"));
        if (sheet.isNull())
            break;
        sheets.push_back(sheet);
    }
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
        return RenderSheets(*pdf_);
    }

    std::shared_ptr<std::string> pdf_ = std::make_shared<std::string>();
};

TEST_F(ApplicationPrint, EachApplicationPrintsTwoSheetsWhoseSymbolsCarryTheirValues)
{
    const std::vector<std::string> codes = {"ZP12", "ZP21", "ZP23", "ZP_DET_06", "ZP_DET_24"};
    ASSERT_EQ(view().FormsMenu()->actions().size(), static_cast<qsizetype>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string& code = codes[i];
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
            EXPECT_EQ(common::cp1251ToUtf8(*symbol),
                      common::cp1251ToUtf8(ExpectedSymbol(formFolder / (code + files[side]), sent)));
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
