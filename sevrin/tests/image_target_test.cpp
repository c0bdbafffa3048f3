// Printing with real fonts, onto page images.

#include "fixture_files.h"
#include "sevrin/sevrin.h"

#include <common/cp1251.h>
#include <engine_testing/scratch_dir.h>
#include <gdi/targets.h>
#include <korvat/korvat.h>

#include <QImage>

#include <fstream>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using sevrin_testing::Head;
using sevrin_testing::WriteOnePixelBmp;

struct Ink {
    int inside = 0;
    int outside = 0;
};

// Dark pixels inside and outside a rectangle of the page.
Ink CountInk(const QImage& page, const QRect& field)
{
    Ink ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                ++(field.contains(x, y) ? ink.inside : ink.outside);
    return ink;
}

class RestoreFitting : public ::testing::Test {
protected:
    void TearDown() override { Sevrin_SetNewFormPrintingParams(0, 0, 0, 0); }
};

TEST_F(RestoreFitting, AnOverLongValueIsFittedInsideItsField)
{
    engine_testing::ScratchDir dir;
    KorvatHandle form = KorvatNew();
    tagKorvatText field{};
    field.head.tp = FT_TEXT;
    std::strcpy(field.head.id, "F1");
    field.head.rect = {60, 60, 560, 110};  // 500 x 50 pixels at 300 dpi
    field.subtype = 1;
    ASSERT_NE(KorvatAddAtom(form, &field.head), nullptr);
    const std::string path = dir.file("form.korvat");
    ASSERT_EQ(KorvatSave(form, path.c_str()), 1);
    KorvatClose(&form);

    const int type = Sevrin_RegisterFormType(path.c_str());
    ASSERT_GE(type, 0);
    // At 12 pt this takes about twice the field's width.
    const std::string value = common::utf8ToCp1251("ИВАНОВА-ПЕТРОВСКАЯ АЛЕКСАНДРА ВЛАДИМИРОВНА").bytes;
    const char* names[] = {"F1"};
    const char* values[] = {value.c_str()};
    Sevrin_SetFormRecvs(type, names, 1, values, 1);
    // Narrow the spacing by up to a point and step down to 6 pt.
    Sevrin_SetNewFormPrintingParams(10, 2, 1, 6);

    QImage page;
    gdi::ImageTargetOptions options;
    options.pageWidthMm = 60;
    options.pageHeightMm = 20;
    options.onPage = [&](int, const QImage& image) { page = image.copy(); };
    auto dc = gdi::CreateImageDC(options);
    ASSERT_EQ(Sevrin_PrintForm(dc.get(), type, 0x0F000000), 1);
    ASSERT_FALSE(page.isNull());
    const Ink ink = CountInk(page, QRect(QPoint(60, 60), QPoint(559, 109)));
    EXPECT_GT(ink.inside, 500) << "the value is printed";
    EXPECT_EQ(ink.outside, 0) << "and nothing of it leaves the field";
    Sevrin_UnRegisterFormType(type);
}

// Every kind of atom on one page at 300 dpi, as the form describes it.
TEST(ImageTarget, TheFixtureFormAsItsAtomsDescribeIt)
{
    engine_testing::ScratchDir dir;
    WriteOnePixelBmp(dir.file("black.bmp"), 0);
    KorvatHandle form = KorvatNew();
    tagKorvatLine line{};
    line.head = Head(FT_LINE, "Line1", 20, 20, 420, 24);
    ASSERT_NE(KorvatAddAtom(form, &line.head), nullptr);
    tagKorvatLabel label{};
    label.head = Head(FT_LABEL, "Label1", 20, 30, 420, 80);
    label.str = static_cast<uint32_t>(KorvatAddStr(form, common::utf8ToCp1251("Заявление").bytes.c_str(), -1));
    ASSERT_NE(KorvatAddAtom(form, &label.head), nullptr);
    tagKorvatMark mark{};
    mark.head = Head(FT_MARK, "Mark1", 450, 20, 490, 60);
    ASSERT_NE(KorvatAddAtom(form, &mark.head), nullptr);
    tagKorvatText text{};
    text.head = Head(FT_TEXT, "Name", 20, 100, 420, 150);
    text.subtype = 1;
    ASSERT_NE(KorvatAddAtom(form, &text.head), nullptr);
    tagKorvatText cells{};
    cells.head = Head(FT_TEXT, "Cells", 20, 180, 260, 230);  // four cells of 60
    ASSERT_NE(KorvatAddAtom(form, &cells.head), nullptr);
    tagKorvatPict picture{};
    picture.head = Head(FT_PICT, "Picture1", 450, 100, 550, 150);
    picture.fileName = static_cast<uint32_t>(KorvatAddStr(form, "black.bmp", -1));
    ASSERT_NE(KorvatAddAtom(form, &picture.head), nullptr);
    const std::string path = dir.file("fixture.korvat");
    ASSERT_EQ(KorvatSave(form, path.c_str()), 1);
    KorvatClose(&form);

    const int type = Sevrin_RegisterFormType(path.c_str());
    ASSERT_GE(type, 0);
    const std::string name = common::utf8ToCp1251("Иванов & Сын").bytes;
    const char* names[] = {"MARK1", "NAME", "CELLS"};
    const char* values[] = {"1", name.c_str(), "AB"};
    Sevrin_SetFormRecvs(type, names, 3, values, 3);

    QImage page;
    gdi::ImageTargetOptions options;
    options.pageWidthMm = 60;
    options.pageHeightMm = 30;
    options.onPage = [&](int, const QImage& image) { page = image.copy(); };
    if (const char* keep = std::getenv("SEVRIN_KEEP_PNG"))
        options.pathPrefix = keep;
    auto dc = gdi::CreateImageDC(options);
    ASSERT_EQ(Sevrin_PrintForm(dc.get(), type, 0x0F000000), 1);
    Sevrin_UnRegisterFormType(type);
    ASSERT_FALSE(page.isNull());

    const auto grey = [&](int x, int y) { return qGray(page.pixel(x, y)); };
    EXPECT_LT(grey(200, 21), 64) << "the line";
    EXPECT_EQ(grey(200, 25), 255) << "below the line";
    EXPECT_LT(grey(470, 40), 64) << "the mark's cross";
    EXPECT_LT(grey(451, 40), 64) << "the mark's box";
    EXPECT_LT(grey(500, 125), 64) << "the picture, stretched";
    EXPECT_EQ(grey(21, 205), 240) << "a cell frame, light grey";
    EXPECT_EQ(grey(600, 300), 255) << "nothing elsewhere";
    EXPECT_GT(CountInk(page, QRect(20, 30, 400, 50)).inside, 100) << "the label";
    EXPECT_GT(CountInk(page, QRect(20, 100, 400, 50)).inside, 100) << "the free field";
    EXPECT_GT(CountInk(page, QRect(26, 186, 108, 38)).inside, 50) << "two hand-printed characters";
    EXPECT_EQ(CountInk(page, QRect(146, 186, 108, 38)).inside, 0) << "two empty cells";
}

} // namespace

