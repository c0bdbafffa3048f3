// Printing with real fonts, onto page images.

#include "sevrin/sevrin.h"

#include <common/cp1251.h>
#include <engine_testing/scratch_dir.h>
#include <gdi/targets.h>
#include <korvat/korvat.h>

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>

namespace {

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

} // namespace
