// A converted page with word-list fields and links, as outside readers see
// it: every PDF tool accepts it, and pypdf reads each combo box's options
// and value and each link's action.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <baslo/baslo.h>

#include <filesystem>
#include <string>

#include "common/cp1251_literal.h"
#include "conversion_testing.h"
#include "engine_testing/pdf_check.h"
#include "engine_testing/scratch_dir.h"
#include "pelkan/pelkan.h"
#include "word_list_testing.h"

namespace {

using namespace common::literals;

// Per combo box "<name> <value> | <option display texts>", then per link
// "link <URI or launched file>", in the page's annotation order.
constexpr const char* kReadPage = R"PY(
for annot in reader.pages[0]['/Annots']:
    annot = annot.get_object()
    if annot['/Subtype'] == '/Link':
        action = annot['/A'].get_object()
        assert list(annot['/Border']) == [0, 0, 0]
        print('link', action['/URI'] if action['/S'] == '/URI' else 'launch ' + action['/F']['/F'])
    elif annot.get('/FT') == '/Ch':
        options = [str(pair[1]) for pair in annot['/Opt']]
        print(annot['/T'], annot['/V'], '|', ','.join(options))
)PY";

void buildForm(KorvatHandle form)
{
    pelkan_testing::setHeader(form, {0, 0, 2480, 3508}, 300, "ZP");
    tagKorvatText* city = pelkan_testing::addListField(form, "CITY", "#city", 0x01);
    city->field.err = 1;
    KorvatSetValue(form, &city->head, "Тверь"_cp1251.c_str());
    tagKorvatText* cells = pelkan_testing::addListField(form, "CELLS", "#city", 0x00);
    cells->subtype = 0;
    cells->maxChars = 8;
    pelkan_testing::addListField(form, "FIRM", "#firm", 0x00);
    pelkan_testing::addListField(form, "NOLIST", "#nolist", 0x00);

    const std::pair<const char*, const char*> links[] = {
        {"WEB", "host:8080/abc?x=1"}, {"FILE", "file://C:\\data\\form.pdf"}, {"BROKEN", "host/a:b"}};
    int16_t top = 1500;
    for (const auto& [id, target] : links) {
        auto* label = pelkan_testing::addAtom<tagKorvatLabel>(form, id, {300, top, 1200, int16_t(top + 80)});
        KorvatSetAtomText(form, &label->head, id);
        label->url = static_cast<uint32_t>(KorvatAddStr(form, target, -1));
        top = static_cast<int16_t>(top + 120);
    }
    auto* box = pelkan_testing::addAtom<tagKorvatPict>(form, "MAIL", {300, top, 1200, int16_t(top + 80)});
    box->url = static_cast<uint32_t>(KorvatAddStr(form, "a@b.ru", -1));
}

TEST(ComboDocument, OutsideReadersAcceptItAndReadOptionsAndLinks)
{
    pelkan_testing::WordListHome home;
    home.addList("city.di2", "Москва##77\r\nТверь##69\r\n"_cp1251.c_str());
    home.addList("firm.di2", "ООО \"Ромашка\"\r\n(скобка\r\nC:\\путь\r\n"_cp1251.c_str());

    engine_testing::ScratchDir scratch;
    const std::string pdf = scratch.file("lists.pdf");
    {
        pelkan_testing::Forms forms;
        const KorvatHandle form = forms.create();
        buildForm(form);
        ASSERT_EQ(PELKAN_ConvertKorvatH2Pdf(form, pdf.c_str()), 1);
    }

    engine_testing::PdfCheck check = engine_testing::checkPdf(pdf);
    // Widgets are drawn by the viewer from their entries; they carry no
    // appearance streams, which one renderer remarks on.
    std::erase_if(check.findings, [](const engine_testing::PdfFinding& finding) {
        return finding.tool == "gs" && finding.message.find("with no AP not implemented") != std::string::npos;
    });
    EXPECT_THAT(check.findings, ::testing::IsEmpty());
    EXPECT_EQ(check.fields.at("P0.ZP.CITY").type, "/Ch");
    EXPECT_EQ(check.fields.at("P0.ZP.NOLIST").type, "/Tx"); // no list: a plain text field

    const engine_testing::ToolRun read = pelkan_testing::readWithPypdf(pdf, kReadPage);
    EXPECT_EQ(read.err, "");
    EXPECT_EQ(read.out, "CITY Тверь | ,Москва,Тверь\n"
                        "CELLS  | Москва,Тверь\n"
                        "FIRM  | ООО \"Ромашка\",(скобка,C:\\путь\n"
                        "link http://host:8080/abc?x=1\n"
                        "link launch C:\\data\\form.pdf\n"
                        "link mailto:a@b.ru\n");
}

// The front and the reverse of one application share their page ID, so the
// word-list script of the front's form matches the reverse too, which lacks
// the field: it passes the reverse over, and the open script goes on to
// turn the checks on.
TEST(ComboDocument, AWordListOnOneOfTwoPagesThatShareAPageIdLeavesTheOtherAlone)
{
    const std::string templates = std::string(basloGetHomeDirectory()) + "TPL";
    pelkan_testing::WordListHome home;
    std::filesystem::copy(templates, home.root() / "home" / "TPL");
    home.addList("city.di2", "Москва\r\nТверь\r\n"_cp1251.c_str());
    engine_testing::ScratchDir scratch;
    const std::string pdf = scratch.file("pair.pdf");
    {
        pelkan_testing::Forms forms;
        const KorvatHandle pages[] = {forms.create(), forms.create()};
        for (const KorvatHandle form : pages)
            pelkan_testing::setHeader(form, {0, 0, 2480, 3508}, 300, "ZP");
        pelkan_testing::addListField(pages[0], "CITY", "#city", 0x00);
        pelkan_testing::addAtom<tagKorvatText>(pages[1], "OTHER", {300, 300, 1200, 380});
        ASSERT_EQ(PELKAN_ConvertKorvatsH2Pdf(pages, 2, pdf.c_str(), 1), 1);
    }
    const engine_testing::ToolRun run = pelkan_testing::runDocument(pdf, scratch.path().string(), "[]");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "Logic true\n");
    EXPECT_NE(pelkan_testing::fileBytes(scratch.file("open.js")).find("field.setItems("), std::string::npos);
}

} // namespace
