// The five applications printed as an operator prints them: the form
// description files the build lays out, both pages filled with the sample
// answers, the print command run through the printing library onto a PDF
// file. pdftoppm renders the sheets back and zxing-cpp reads each sheet's
// PDF417 symbol, which must carry every value that sheet was given.
//
// With VELKOR_PRINT_KEEP set to a folder, the rendered sheets are left there
// as <page name>.png, to be looked at.

#include "program_fixture.h"
#include "marked_edit.h"
#include "paste_support.h"
#include "sample_pages.h"
#include "sevrin_form_printing.h"

#include <common/alphabet.h>
#include <engine_testing/pdf417_reader.h>
#include <engine_testing/poppler.h>
#include <engine_testing/scoped_env.h>
#include <gdi/cdc.h>
#include <gdi/targets.h>
#include <korvat/atom_records.h>
#include <korvat/korvat.h>
#include <sevrin/sevrin.h>

#include <QImage>

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

namespace {

using namespace velkor_test;

const fs::path kPrintFolder = VELKOR_TEST_PRINT_DIR;

// Somewhat longer than the address field of the ZP21 front page at its font.
const char* const kAddressTooLong = "123456, Г. МОСКВА, УЛ. БОЛЬШАЯ ПОЛЯНКА, Д. 12, КВ. 45, ПОД. 2";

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

// The title pdfinfo reads from a PDF file; "" when it finds none.
std::string PdfTitle(const std::string& pdf)
{
    const std::optional<std::string> pdfinfo = engine_testing::findTool("pdfinfo");
    EXPECT_TRUE(pdfinfo.has_value()) << "poppler's tools are not installed";
    if (!pdfinfo)
        return {};
    const engine_testing::ToolRun info = engine_testing::runTool({*pdfinfo, pdf});
    EXPECT_EQ(info.status, 0) << info.err;
    if (info.out.rfind("Title:", 0) != 0)
        return {};
    const std::size_t value = info.out.find_first_not_of(' ', 6);
    return info.out.substr(value, info.out.find('\n') - value);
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
        EXPECT_EQ(PdfTitle(*pdf_), common::cp1251ToUtf8(view().Forms()[i].descr) + ", страницы 1 и 2")
            << "titled with its application and pages";
        EXPECT_NE(PdfTitle(*pdf_).find("(" + code + ")"), std::string::npos);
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
    EXPECT_TRUE(dialogs->questions.empty()) << "every sample answer fits its field";
}

// The ZP12 reverse sheet's symbol takes its values in the order of their
// field names as text: the employment rows print into Field1 to Field39 in
// fives, so row 2 (Field6 to Field9) comes after the check entry (Field41 to
// Field43, Field53, Field54), the passport held (Field44 to Field49) and the
// date of the application (Field50 to Field52), and rows 3 to 8 before them.
// With two rows the symbol carries the closing entries and cuts the second
// row; with all eight it carries none of them.
TEST_F(ApplicationPrint, TheZp12ReverseSymbolCarriesTheClosingEntriesOnlyForAShortEmploymentRecord)
{
    view().FormsMenu()->actions()[0]->trigger(); // ZP12
    ASSERT_TRUE(FillSamplePage(*view().Page1()));
    velkor::CPrnFormDef& page = *view().Page2();
    Type(page, kJobRows[0].entry, "09.2015");
    Type(page, kJobRows[0].leaving, "03.2019");
    Type(page, kJobRows[0].position, "инженер-технолог\r\nООО «Северсталь»");
    Type(page, kJobRows[0].address, "г. Череповец, ул. Мира, д. 30");
    Type(page, kJobRows[1].entry, "04.2019");
    Type(page, kJobRows[1].position, "главный инженер\r\nАО «Тверьэнерго»");
    Type(page, kJobRows[1].address, "г. Тверь, ул. Советская, д. 7");
    FillZp12ClosingEntries(page);
    const char* closingEntries[] = {
        "|20|мая|2024|",                          // checked
        "|70|1234567|ФМС 77001|01|августа|2019|", // the passport held
        "|21|мая|2024|",                          // the date of the application
        "|инспектор Петров|подпись|",             // the rest of the check entry
    };

    std::vector<QImage> sheets = print(velkor::ID_PRINT_APPLICATION, "ZP12-two-rows");
    ASSERT_EQ(sheets.size(), 2u);
    std::optional<std::string> symbol = engine_testing::ReadPdf417(sheets[1]);
    ASSERT_TRUE(symbol.has_value());
    std::string decoded = common::cp1251ToUtf8(*symbol);
    EXPECT_NE(decoded.find("|инженер-технолог\r\nООО «Северсталь»|"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("|09.2015|"), std::string::npos) << decoded;
    for (const char* entry : closingEntries)
        EXPECT_NE(decoded.find(entry), std::string::npos) << entry << " in " << decoded;
    EXPECT_NE(decoded.find("|главный инженер\r\nАО «Тверьэнерго»|г. Т|"), std::string::npos)
        << "the second row's position and the beginning of its address: " << decoded;
    EXPECT_EQ(decoded.find("04.2019"), std::string::npos) << decoded;

    ASSERT_TRUE(FillSamplePage(page)); // eight rows
    sheets = print(velkor::ID_PRINT_APPLICATION, "ZP12-eight-rows");
    ASSERT_EQ(sheets.size(), 2u);
    symbol = engine_testing::ReadPdf417(sheets[1]);
    ASSERT_TRUE(symbol.has_value());
    decoded = common::cp1251ToUtf8(*symbol);
    for (const char* entry : {"мая", "1234567", "ФМС 77001", "инспектор Петров"})
        EXPECT_EQ(decoded.find(entry), std::string::npos) << entry << " in " << decoded;
}

// Text pasted into a one-line field of the front sheet and a multi-line
// field of the reverse sheet, holding what the fields do not take (control
// characters, a line break in the one-line field, letters Windows-1251
// lacks) beside what they do (a tab, the code page's signs, a line break of
// each kind in the multi-line field): each sheet's symbol, as zxing-cpp
// reads it, carries every value the sheet was given, the pasted fields' as
// the fields show them.
TEST_F(ApplicationPrint, EachSymbolCarriesPastedTextAsItsFieldShowsIt)
{
    // Soft hyphens leave, no-break spaces stay and decomposed letters come composed.
    const QString oneLine = QStringLiteral("Ива\x01нова\tМа\u00adрия «№\u00a01» — Renée\r\nЕ\u0308 И\u0306");
    const QString severalLines =
        QStringLiteral("должность\x0b 1\r\nвторая\tстро\u00adка\rтретья\u00a0Короле\u0308в\nü");
    const QString oneLineShown = QStringLiteral("Иванова\tМария «№\u00a01» — Rene Ё Й");
    const QString severalLinesShown = QStringLiteral("должность 1\r\nвторая\tстрока\r\nтретья\u00a0Королёв\r\n");
    for (std::size_t i = 0; i < std::size(kApplications); ++i) {
        const std::string& code = kApplications[i].code;
        SCOPED_TRACE(code);
        view().FormsMenu()->actions()[static_cast<qsizetype>(i)]->trigger();
        velkor::CPrnFormDef* pages[2] = {view().Page1(), view().Page2()};
        ASSERT_TRUE(pages[0] && pages[1]);
        const auto paste = [](velkor::CMarkedEdit& edit, const QString& text) {
            const ClipboardText clipboard(text);
            QTest::keyClick(edit.Editor(), Qt::Key_V, Qt::ControlModifier);
        };
        auto* name = pages[0]->DlgItem<velkor::CMarkedEdit>(1043);
        ASSERT_NE(name, nullptr);
        paste(*name, oneLine);
        EXPECT_EQ(name->text(), oneLineShown);
        // The children's applications have no multi-line field.
        auto* post = pages[1]->DlgItem<velkor::CMarkedEdit>(1008);
        const bool reversePasted = post && post->IsMultiLine();
        if (reversePasted) {
            paste(*post, severalLines);
            EXPECT_EQ(post->text(), severalLinesShown);
        }

        const std::vector<QImage> sheets = print(velkor::ID_PRINT_APPLICATION, code + "-pasted");
        ASSERT_EQ(sheets.size(), 2u);
        const char* files[2] = {"_print.korvat", "ob_print.korvat"};
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(side == 0 ? "front" : "reverse");
            velkor::PrintValues sent;
            pages[side]->FillPrintValues(sent);
            const std::optional<std::string> symbol = engine_testing::ReadPdf417(sheets[side]);
            ASSERT_TRUE(symbol.has_value()) << "no PDF417 symbol on the sheet";
            const std::string decoded = common::cp1251ToUtf8(*symbol);
            EXPECT_EQ(decoded, common::cp1251ToUtf8(ExpectedSymbol(formFolder / (code + files[side]), sent)));
            const QString& shown = side == 0 ? oneLineShown : severalLinesShown;
            if (side == 0 || reversePasted) {
                EXPECT_NE(decoded.find("|" + shown.toStdString() + "|"), std::string::npos) << decoded;
            }
            KeepForLooking(sheets[side], code + "-" + std::to_string(side + 1) + "-pasted");
        }
    }
}

TEST_F(ApplicationPrint, TheSignatureBlankPrintsOneSheetWithoutASymbol)
{
    const std::vector<QImage> sheets = print(velkor::ID_PRINT_SIGNATURE, "signature");
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(PdfTitle(*pdf_), "Бланк подписи");
    EXPECT_FALSE(engine_testing::ReadPdf417(sheets[0]).has_value());
    KeepForLooking(sheets[0], "zp08_p");
}

// The ZP21 front page with every sample answer and an address of 72
// characters, which its printed field cannot hold at its font.
class OverLongAddress : public ApplicationPrint {
protected:
    void SetUp() override
    {
        ApplicationPrint::SetUp();
        view().FormsMenu()->actions()[1]->trigger(); // ZP21
        ASSERT_NE(view().Page2(), nullptr);
        ASSERT_TRUE(FillSamplePage(*view().Page1()));
        ASSERT_TRUE(FillSamplePage(*view().Page2()));
        address().setText(kAddress);
    }

    velkor::CMarkedEdit& address() { return *view().Page1()->DlgItem<velkor::CMarkedEdit>(1015); }

    static inline const QString kAddress =
        QStringLiteral("123456, г. Москва, ул. Большая Полянка, д. 12, корп. 3, стр. 1, кв. 4567");
};

TEST_F(OverLongAddress, MarksItsEditAndAsksBeforePrintingAndGoingBackPrintsNothing)
{
    ASSERT_EQ(kAddress.size(), 72);
    *pdf_ = dir.file("back.pdf");
    dialogs->printAnyway = false;
    action(velkor::ID_PRINT_APPLICATION)->trigger();
    ASSERT_EQ(dialogs->questions.size(), 1u);
    EXPECT_TRUE(dialogs->questions[0].contains(QStringLiteral("«5. Место жительства (регистрации)»")))
        << dialogs->questions[0].toStdString();
    EXPECT_TRUE(address().IsMarked());
    EXPECT_TRUE(dialogs->errors.empty());
    EXPECT_FALSE(fs::exists(*pdf_)) << "going back prints nothing";

    dialogs->printAnyway = true;
    EXPECT_EQ(print(velkor::ID_PRINT_APPLICATION, "anyway").size(), 2u) << "printing anyway prints both sheets";
    EXPECT_EQ(dialogs->questions.size(), 2u);
}

TEST_F(OverLongAddress, AShortValueAsksNothing)
{
    address().setText(QStringLiteral("г. Москва, ул. Ленина, д. 1"));
    EXPECT_EQ(print(velkor::ID_PRINT_APPLICATION, "short").size(), 2u);
    EXPECT_TRUE(dialogs->questions.empty());
    EXPECT_FALSE(address().IsMarked());
}

// Without a temporary folder the barcode's data cannot reach the encoder:
// the operator is told, and the sheets are not sent as a finished job.
TEST_F(ApplicationPrint, AnUnusableTemporaryFolderGivesTheMessageAndNoJob)
{
    view().FormsMenu()->actions()[1]->trigger(); // ZP21
    ASSERT_TRUE(FillSamplePage(*view().Page1()));
    ASSERT_TRUE(FillSamplePage(*view().Page2()));
    *pdf_ = dir.file("nobarcode.pdf");
    {
        const engine_testing::ScopedEnv tmp("TMPDIR", dir.file("no such folder"));
        action(velkor::ID_PRINT_APPLICATION)->trigger();
    }
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_TRUE(dialogs->errors[0].contains(QStringLiteral("не напечатано со штрихкодом")))
        << dialogs->errors[0].toStdString();
    EXPECT_FALSE(fs::exists(*pdf_)) << "no job";
}

// Dark pixels of the page that differ from the reference, inside and
// outside a rectangle.
struct InkDifference {
    int inside = 0;
    int outside = 0;
    int rightmost = -1;
};

InkDifference Difference(const QImage& page, const QImage& reference, const QRect& field, const QRect& ignored)
{
    InkDifference difference;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128 && qGray(reference.pixel(x, y)) >= 128 && !ignored.contains(x, y)) {
                if (!field.contains(x, y))
                    ++difference.outside;
                else
                    ++difference.inside, difference.rightmost = std::max(difference.rightmost, x);
            }
    return difference;
}

// A value too long for its field at the field's font is fitted by narrower
// spacing and a smaller font; on the printed 300-dpi sheet its ink lies
// within the field's rectangle, and reaches across it as the fit measured.
TEST_F(ApplicationPrint, AFittedOverLongValueStaysInsideItsFieldOnTheSheet)
{
    const std::string form = (formFolder / "ZP21_print.korvat").string();
    KorvatHandle opened = KorvatOpen(form.c_str());
    ASSERT_NE(opened, 0u);
    const tagKorvatAtom* atom = KorvatGetAtom(opened, "F5_1");
    const tagKorvatAtom* barcode = KorvatGetAtom(opened, "Barcode");
    ASSERT_TRUE(atom && barcode);
    const tagRect16 edges = atom->rect;
    const tagRect16 symbol = barcode->rect;
    KorvatClose(&opened);
    // The form is at 300 dpi, as the sheet.
    const QRect field(QPoint(edges.left, edges.top), QPoint(edges.right - 1, edges.bottom - 1));
    // The symbol carries the value too, so it differs; it is painted from its
    // field's corner, unscaled and unclipped.
    const QRect symbolArea(QPoint(symbol.left, symbol.top), QPoint(100000, 100000));

    const int type = Sevrin_RegisterFormType(form.c_str());
    ASSERT_GE(type, 0);
    // Narrow the spacing by up to a point and step down by up to 2 pt.
    Sevrin_SetNewFormPrintingParams(10, 2, 0, 6);
    const auto printSheet = [&](const std::string& value) {
        const char* names[] = {"F5_1"};
        const char* values[] = {value.c_str()};
        Sevrin_SetFormRecvs(type, names, 1, values, 1);
        QImage sheet;
        gdi::ImageTargetOptions options;
        options.onPage = [&](int, const QImage& page) { sheet = page.copy(); };
        std::unique_ptr<CDC> dc = gdi::CreateImageDC(options);
        EXPECT_EQ(Sevrin_PrintForm(dc.get(), type, 0x0F000000), 1);
        return sheet;
    };
    const std::string value = cp1251(kAddressTooLong);
    std::unique_ptr<CDC> measuring = gdi::CreateImageDC({});
    const int fitted = Sevrin_CheckField(measuring.get(), type, "F5_1", value.c_str());
    const QImage empty = printSheet("");
    const QImage printed = printSheet(value);
    Sevrin_SetNewFormPrintingParams(0, 0, 0, 0);
    Sevrin_UnRegisterFormType(type);
    ASSERT_EQ(fitted, 1) << "the value fits once fitted";
    ASSERT_FALSE(empty.isNull());
    ASSERT_FALSE(printed.isNull());
    KeepForLooking(printed, "ZP21-1-fitted");

    const InkDifference ink = Difference(printed, empty, field, symbolArea);
    EXPECT_GT(ink.inside, 1000) << "the value is printed";
    EXPECT_EQ(ink.outside, 0) << "no ink of it outside its field";
    EXPECT_GT(ink.rightmost, field.right() - field.width() / 10) << "it fills the field as it was measured";
}

} // namespace
