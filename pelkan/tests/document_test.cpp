// A small document made of the object model's classes, read by outside tools.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/cp1251_literal.h"
#include "engine_testing/pdf_check.h"
#include "engine_testing/scratch_dir.h"
#include "objects/pdf_composite.h"
#include "objects/pdf_compressed_object.h"
#include "objects/pdf_date.h"
#include "objects/pdf_indirect_objects.h"
#include "objects/pdf_strings.h"
#include "test_document.h"

using namespace common::literals;
using ::testing::Contains;
using ::testing::Field;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Њ lies outside the 0xC0 to 0xFF block in which cp1251 keeps the letters А to я, so a conversion
// that merely adds a fixed offset would lose it.
constexpr auto kTitle = "Заявление Њ\nвторая строка"_cp1251;

// Catalog 1, page tree 2, page 3, its Flate content 4, a composite 5-7 (the
// page's font, the tree's kids and count), information 8.
void buildMiniDocument(pelkan_testing::TestDocument& document)
{
    // The objects name one another by number, so the references 2, 4, 5, 6 and 7 are written
    // before their targets exist. Renumbering one means changing its references too.
    auto* catalog = new CPdfObject(1, "", "Catalog");
    catalog->Add(CPdfName("Pages"), CPdfReference(2, 0, "R"));
    document.Add(catalog);

    CPdfDictionary tree;
    tree.AddName("Type", "Pages");
    tree.Add(CPdfName("Kids"), CPdfReference(6, 0, "R"));
    tree.Add(CPdfName("Count"), CPdfReference(7, 0, "R"));
    auto* pages = new CPdfDictionaryObject(2);
    pages->SetDictionary(tree);
    document.Add(pages);

    // 595.2755906 by 841.8897637 points is A4: 210 / 25.4 * 72 and 297 / 25.4 * 72.
    auto* page = new CPdfObject(3, "", "Page");
    CPdfArray mediaBox;
    for (double value : {0.0, 0.0, 595.2755906, 841.8897637})
        mediaBox.AddReal(value);
    page->Add(CPdfName("MediaBox"), mediaBox);
    page->Add(CPdfName("Parent"), CPdfReference(2, 0, "R"));
    page->Add(CPdfName("Resources"), "<< /Font << /F1 5 0 R >> >>");
    page->Add(CPdfName("Contents"), CPdfReference(4, 0, "R"));
    document.Add(page);

    // The font name F1 has to match the key in the page's Resources text. CPdfReal writes no space
    // around itself, so the literals beside it bring the separators.
    auto* content = new CPdfCompressedObject(4);
    *content << "BT /F1 24 Tf 72 720 Td (Hello pages) Tj ET\r" << CPdfReal(0.25) << " 0 1 rg 72 600 200 50 re f\r";
    document.Add(content);

    // The members number themselves on from the composite's 5, which is why the next free number
    // is 8. The count in object 7 must equal the length of the kids in object 6.
    auto* composite = new CPdfCompositObject(5);
    auto* font = new CPdfObject(5, "F1", "Font");
    font->AddName("Subtype", "Type1");
    font->AddName("BaseFont", "Helvetica");
    font->AddName("Encoding", "WinAnsiEncoding");
    composite->AddObject(font);
    std::vector<int> kids = {3};
    composite->AddObject(new CPdfInderectRefsArray(6, kids));
    composite->AddObject(new CPdfInderectInteger(7, 1));
    document.Add(composite);

    // Brackets delimit a PDF literal string, so a producer that contains a pair shows whether they
    // survive the way out and back.
    auto* info = new CPdfObject(8);
    info->Add(CPdfName("Title"), CPdfUString(std::string(kTitle.view())));
    info->Add(CPdfName("Producer"), CPdfSimpleString("pelkan (tests)"));
    info->Add(CPdfName("CreationDate"), CPdfDate());
    document.Add(info);

    document.SetRoot(1);
    document.SetInfo(8);
}

TEST(MiniDocument, PassesEveryOutsideReader)
{
    engine_testing::ScratchDir scratch;
    const std::string path = scratch.file("mini.pdf");
    pelkan_testing::TestDocument document;
    buildMiniDocument(document);
    document.Save(path);

    const engine_testing::PdfCheck check = engine_testing::checkPdf(path);
    EXPECT_THAT(check.findings, IsEmpty());
    EXPECT_EQ(check.pages, 1);
    // The line feed comes back as the CR that text strings carry.
    EXPECT_EQ(check.info.count("/Title") ? check.info.at("/Title") : "<no title>",
              "Заявление Њ\rвторая строка");
    // Asking count before at turns a missing key into a readable mismatch, where at alone would
    // throw.
    EXPECT_EQ(check.info.count("/Producer") ? check.info.at("/Producer") : "<no producer>", "pelkan (tests)");
    EXPECT_THAT(check.text, HasSubstr("Hello pages"));
    EXPECT_THAT(check.fonts, HasSubstr("Helvetica"));
}

// The counterpart of the test above: empty findings mean something there because a broken file
// does produce one here.
TEST(MiniDocument, DamageIsReported)
{
    engine_testing::ScratchDir scratch;
    const std::string path = scratch.file("damaged.pdf");
    pelkan_testing::TestDocument document;
    buildMiniDocument(document);
    // The inserted comment is 7 bytes long, so object 1 moves from offset 16 to 23 while the table
    // still says 16. Being a comment, it leaves the syntax of the objects intact.
    std::string bytes = document.Bytes();
    // Every object now begins a few bytes later than the table says.
    bytes.insert(bytes.find("1 0 obj"), "%shift\r");
    engine_testing::writeBytes(path, {bytes.begin(), bytes.end()});

    const engine_testing::PdfCheck check = engine_testing::checkPdf(path);
    EXPECT_THAT(check.findings, Contains(Field(&engine_testing::PdfFinding::tool, "qpdf --check")));
}

TEST(TestDocumentWriter, WritesHeaderObjectsTableAndTrailer)
{
    pelkan_testing::TestDocument document;
    document.Add(new CPdfObject(1, "", "Catalog"));
    document.SetRoot(1);
    // The header is 9 + 5 + 2 = 16 bytes, hence the offset 0000000016. The object takes 39 bytes,
    // so startxref is 55. Size is 2 because the free entry 0 counts as well.
    const std::string header = "%PDF-1.4\r%\xE2\xE3\xCF\xD3\r\n";
    const std::string object = "1 0 obj\r<< \r/Type /Catalog \r>> \rendobj\r";
    EXPECT_EQ(document.Bytes(), header + object
                                    + "xref\r0 2\r0000000000 65535 f\r\n0000000016 00000 n\r\n"
                                      "trailer\r<< \r/Size 2 \r/Root 1 0 R \r>> \rstartxref\r"
                                    + std::to_string(header.size() + object.size()) + "\r%%EOF");
}

TEST(TestDocumentWriter, RefusesGapsInTheNumbers)
{
    // Add accepts the gap between 1 and 3; the exception comes when the bytes are asked for.
    pelkan_testing::TestDocument document;
    document.Add(new CPdfObject(1));
    document.Add(new CPdfObject(3));
    EXPECT_THROW(document.Bytes(), std::logic_error);
}

} // namespace
