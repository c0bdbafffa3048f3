// The page's size, its frame of objects and their numbers, and the writer's
// refusal of numbers that do not run without gaps.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "conversion_testing.h"
#include "convert/pdf_conv_context.h"
#include "convert/pdf_document_writer.h"
#include "convert/pdf_page_conversion.h"
#include "engine_testing/scratch_dir.h"
#include "objects/pdf_compressed_object.h"
#include "objects/pdf_page.h"
#include "pdf_testing.h"

using ::testing::HasSubstr;
using pelkan_testing::addAtom;
using pelkan_testing::bytesOf;

namespace {

TEST(PageExtent, IsTheFormRectangleOrTheAtomsWithMargins)
{
    struct Case {
        const char* name;
        tagRect16 formRect;
        uint16_t dpi;
        bool margin;
        int32_t width;
        int32_t height;
    };
    // The atoms reach 1200 x 900; a deleted one would reach 3000 x 3000.
    const Case cases[] = {
        {"form rectangle", {0, 0, 2480, 3508}, 300, true, 2480, 3508},
        {"no bottom: atoms and margins", {0, 0, 2480, 0}, 300, true, 1275, 975},
        {"no right, no margins", {0, 0, 0, 3508}, 300, false, 1200, 900},
        {"margins at 200 dpi", {0, 0, 0, 0}, 200, true, 1250, 950},
    };
    for (const Case& c : cases) {
        pelkan_testing::Forms forms;
        const KorvatHandle form = forms.create();
        addAtom<tagKorvatLine>(form, "Line", {100, 900, 1100, 900});
        addAtom<tagKorvatLabel>(form, "Label", {1000, 100, 1200, 150});
        addAtom<tagKorvatPict>(form, "Box", {0, 0, 3000, 3000}, FS_DELETED);
        // After the atoms, which widen the form's own rectangle.
        pelkan_testing::setHeader(form, c.formRect, c.dpi, "A1");
        tagRect32 extent{0, 0, 0, 0};
        GetPageExtent(form, extent, c.margin);
        EXPECT_EQ(extent.right, c.width) << c.name;
        EXPECT_EQ(extent.bottom, c.height) << c.name;
    }

    // Margins alone for a form with nothing on it.
    pelkan_testing::Forms forms;
    const KorvatHandle empty = forms.create();
    pelkan_testing::setHeader(empty, {0, 0, 0, 0}, 300, "A1");
    tagRect32 extent{0, 0, 0, 0};
    GetPageExtent(empty, extent, true);
    EXPECT_EQ(extent.right, 75);
    EXPECT_EQ(extent.bottom, 75);
}

std::string contentOf(CPdfConvContext& context)
{
    return std::string(context.Contents->GetBody());
}

TEST(PageFrame, NumbersItsObjectsInOrderAndGivesBackWhatNoPageMade)
{
    pelkan_testing::Forms forms;
    const KorvatHandle form = forms.create();
    pelkan_testing::setHeader(form, {0, 0, 2479, 3507}, 300, "A1");
    CPdfConvContext context;
    CPdfPageTreeObj tree(5);
    context.PageTree = &tree;
    context.FormHandle = form;
    context.NextNumber = 6;
    context.Mode = 0; // no white-out pass: nothing is drawn on an empty form

    CPdfPage first(6);
    first.Convert(&context);
    // 6 page, 7 contents, 8 ZapfDingbats, 9-12 the default font (its
    // dictionary, descriptor, program and map), 13 the page root field, 14
    // the page node, 15 the page name field, 16 the annotation array.
    EXPECT_EQ(context.NextNumber, 17);
    EXPECT_EQ(first.GetNextNumber(), 17);
    EXPECT_EQ(context.PageIndex, 1);
    EXPECT_EQ(context.PageObjectNumber, 6);
    EXPECT_EQ(context.PageResources, nullptr);
    EXPECT_EQ(contentOf(context), "q Q");
    const std::string firstBytes = bytesOf(first);
    EXPECT_THAT(firstBytes, HasSubstr("6 0 obj\r<< \r/Type /Page \r/Parent 5 0 R \r/Resources << /ColorSpace "
                                      "<< /CSVorn [ /DeviceRGB /Pattern ] >> /ProcSet [ /PDF /Text /ImageB "
                                      "/ImageC ] /Font << /" +
                                      context.FontTable.at("Times New RomanCyr").Name +
                                      " 9 0 R /ZaDb 8 0 R >> >> \r/Contents 7 0 R \r/Annots 16 0 R \r"
                                      "/MediaBox [ 0 0 594.96 841.68 ] \r>> \rendobj\r"));
    EXPECT_THAT(firstBytes, HasSubstr("13 0 obj\r<< \r/Ff 0 \r/T (P0) \r/Kids [ 14 0 R ] \r>> \rendobj\r"
                                      "14 0 obj\r<< \r/Parent 13 0 R \r"));
    EXPECT_THAT(firstBytes, HasSubstr("/Kids [ 15 0 R ] \r>> \rendobj\r15 0 obj\r"));
    EXPECT_THAT(firstBytes, HasSubstr("16 0 obj\r[ 15 0 R ]\rendobj\r"));
    EXPECT_EQ(first.GetOffsets().size(), 11u);

    // The second page makes no font: both composites give their numbers back.
    CPdfPage second(17);
    second.Convert(&context);
    EXPECT_EQ(context.NextNumber, 23);
    EXPECT_EQ(second.GetNextNumber(), 23);
    EXPECT_EQ(context.PageIndex, 2);
    EXPECT_THAT(bytesOf(second), HasSubstr("/Contents 18 0 R \r/Annots 22 0 R \r"));
    EXPECT_THAT(bytesOf(second), HasSubstr("/T (P1) \r/Kids [ 20 0 R ] \r"));
    EXPECT_EQ(bytesOf(tree), "5 0 obj\r<< \r/Type /Pages \r>> \rendobj\r");
    tree.Fill();
    EXPECT_THAT(bytesOf(tree), HasSubstr("/Count 2 \r/Kids [ 6 0 R 17 0 R ] \r"));
}

TEST(DocumentWriter, RefusesAFileWhoseObjectNumbersHaveAGap)
{
    pelkan_testing::Forms forms;
    const KorvatHandle form = forms.create();
    // A page ID that fills its 16 characters has no terminator.
    pelkan_testing::setHeader(form, {0, 0, 2479, 3507}, 300, "ABCDEFGHIJKLMNOP");
    engine_testing::ScratchDir scratch;

    for (const bool gap : {false, true}) {
        const std::string path = scratch.file(gap ? "gap.pdf" : "whole.pdf");
        CPdfDocumentWriter writer(form, path, 0);
        EXPECT_TRUE(writer.Open());
        EXPECT_TRUE(writer.WriteHeader());
        EXPECT_TRUE(writer.WriteRootObjects());
        EXPECT_TRUE(writer.ConvertPage(form));
        EXPECT_EQ(writer.Context.PageName, "ABCDEFGHIJKLMNOP");
        // A builder that took a number and made nothing under it.
        if (gap)
            ++writer.Context.NextNumber;
        EXPECT_EQ(writer.WriteDocumentScripts(), !gap);
        EXPECT_TRUE(writer.WriteXref());
        EXPECT_TRUE(writer.WriteTrailer());
        EXPECT_EQ(writer.Close(), !gap);
        EXPECT_EQ(std::filesystem::exists(path), !gap);
        EXPECT_TRUE(writer.Context.Objects.empty());
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1);
}

} // namespace
