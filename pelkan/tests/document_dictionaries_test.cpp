// The resource dictionary and the document-level dictionaries, byte for byte.

#include <gtest/gtest.h>

#include <string>

#include "convert/pdf_document_dictionaries.h"
#include "convert/pdf_resource_dictionary.h"
#include "objects/pdf_name.h"
#include "objects/pdf_page.h"
#include "pdf_testing.h"

using pelkan_testing::bytesOf;

namespace {

// Builds an indirect reference with generation 0, so ref(7) is written as "7 0 R"; the number
// needs no object behind it, since these tests compare only the written bytes.
CPdfReference ref(int number)
{
    return CPdfReference(number, 0, "R");
}

TEST(ResourceDictionary, KeepsEachEntryOnceAndWritesThemAfterTheDirectOnes)
{
    // With nothing collected, Fill adds no empty /Font or /XObject groups.
    CPdfResorceDictionary empty;
    empty.Fill();
    EXPECT_EQ(bytesOf(empty), "<< >>");

    CPdfResorceDictionary resources;
    // What the page drew with goes in directly, ahead of the collected entries.
    CPdfDictionary patterns;
    patterns.Add(CPdfName("P1"), ref(7));
    resources.Add(CPdfName("Pattern"), patterns);
    // Values outside the enums, as a cast could make them, are left out.
    for (const PdfColorSpace space : {PdfColorSpace::DeviceRGB, PdfColorSpace::Pattern, PdfColorSpace::DeviceRGB,
                                      PdfColorSpace{5}, PdfColorSpace{0}})
        resources.AddColorSpace(space);
    // Pdf comes twice and 6 lies outside the enum, so five values leave four names, in the order
    // they were first added.
    for (const PdfProcSet set :
         {PdfProcSet::Pdf, PdfProcSet::Text, PdfProcSet::ImageB, PdfProcSet::ImageC, PdfProcSet{6}, PdfProcSet::Pdf})
        resources.AddProcSet(set);
    // F2 keeps object 12, the later 99 being dropped, and F1 is written ahead of it although it
    // was added second.
    resources.AddFont("F2", 12);
    resources.AddFont("F1", 10);
    resources.AddFont("F2", 99);
    resources.AddXObject("Img", 20);
    resources.AddXObject("Img", 21);
    // Fill turns the collected entries into groups behind /Pattern, so it has to follow the Add
    // calls.
    resources.Fill();

    EXPECT_EQ(bytesOf(resources), "<< /Pattern << /P1 7 0 R >> /ColorSpace << /CSVorn [ /DeviceRGB /Pattern ] >> "
                                  "/ProcSet [ /PDF /Text /ImageB /ImageC ] /Font << /F1 10 0 R /F2 12 0 R >> "
                                  "/XObject << /Img 20 0 R >> >>");
}

TEST(DocumentDictionaries, WriteTheirEntriesInTheOrderReadersAreGiven)
{
    // The constructor's argument is the object's own number, here giving "2 0 obj".
    CPdfAcroFormDictionary acroForm(2);
    CPdfDictionary fonts;
    fonts.Add(CPdfName("ZaDb"), ref(8));
    CPdfDictionary defaults;
    defaults.Add(CPdfName("Font"), fonts);
    CPdfArray fields;
    fields.Add(ref(11));
    fields.Add(ref(30));
    // /Fields is written before /DR, the reverse of the argument order; /DA and /NeedAppearances
    // appear without being passed in.
    acroForm.Fill(defaults, fields);
    EXPECT_EQ(bytesOf(acroForm), "2 0 obj\r<< \r/Fields [ 11 0 R 30 0 R ] \r/DR << /Font << /ZaDb 8 0 R >> >> \r"
                                 "/DA (/ZaDb 0 Tf 0 g) \r/NeedAppearances true \r>> \rendobj\r");

    // Names in byte order, capitals first; a name given twice keeps its first
    // reference.
    CPdfNameDictionary tree(4);
    tree.Add("b", ref(41));
    tree.Add("B", ref(42));
    tree.Add("a", ref(43));
    tree.Add("B", ref(44));
    // A PDF name tree must be sorted for readers to find a name; here B (0x42) precedes a (0x61)
    // and b (0x62), and 44 is dropped.
    tree.Fill();
    EXPECT_EQ(bytesOf(tree), "4 0 obj\r<< \r/Names [ (B) 42 0 R (a) 43 0 R (b) 41 0 R ] \r>> \rendobj\r");

    CPdfRootNameDictionary names(3);
    // A null tree leaves out the /JavaScript key altogether.
    names.SetJavaScript(nullptr);
    EXPECT_EQ(bytesOf(names), "3 0 obj\r<< \r>> \rendobj\r");
    // Only a reference to the tree's object number 4 is stored, and a dictionary already written
    // once shows the new entry when written again.
    names.SetJavaScript(&tree);
    EXPECT_EQ(bytesOf(names), "3 0 obj\r<< \r/JavaScript 4 0 R \r>> \rendobj\r");

    // A tree without pages still writes /Count 0 and an empty /Kids.
    CPdfPageTreeObj noPages(5);
    noPages.Fill();
    EXPECT_EQ(bytesOf(noPages), "5 0 obj\r<< \r/Type /Pages \r/Count 0 \r/Kids [  ] \r>> \rendobj\r");
    CPdfPageTreeObj twoPages(5);
    twoPages.AddKid(ref(6));
    twoPages.AddKid(ref(19));
    // /Count comes from the kids added before Fill, two here.
    twoPages.Fill();
    EXPECT_EQ(bytesOf(twoPages), "5 0 obj\r<< \r/Type /Pages \r/Count 2 \r/Kids [ 6 0 R 19 0 R ] \r>> \rendobj\r");
}

} // namespace
