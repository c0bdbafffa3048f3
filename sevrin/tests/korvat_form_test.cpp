// The printing library over real form files, written through the form
// library's own interface.

#include "fixture_files.h"
#include "pictures.h"
#include "sevrin/sevrin.h"

#include <engine_testing/scratch_dir.h>
#include <gdi/recording.h>
#include <korvat/korvat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

using sevrin_testing::WriteOnePixelBmp;

using ::testing::Contains;
using ::testing::HasSubstr;

// A form with one free text field and one picture named relative to the file.
std::string WriteForm(const engine_testing::ScratchDir& dir)
{
    KorvatHandle form = KorvatNew();
    EXPECT_NE(form, 0u);
    tagKorvatText field{};
    field.head.tp = FT_TEXT;
    std::strcpy(field.head.id, "surname");
    field.head.rect = {100, 200, 900, 260};
    field.subtype = 1;
    std::strcpy(field.field.caption, "Фамилия");
    EXPECT_NE(KorvatAddAtom(form, &field.head), nullptr);
    tagKorvatPict picture{};
    picture.head.tp = FT_PICT;
    std::strcpy(picture.head.id, "Picture1");
    picture.head.rect = {1000, 1000, 1100, 1050};
    picture.fileName = static_cast<uint32_t>(KorvatAddStr(form, "pic.bmp", -1));
    EXPECT_NE(KorvatAddAtom(form, &picture.head), nullptr);
    const std::string path = dir.file("form.korvat");
    EXPECT_EQ(KorvatSave(form, path.c_str()), 1);
    KorvatClose(&form);
    return path;
}

TEST(KorvatForms, RegisterPrintAndUnregisterARealForm)
{
    engine_testing::ScratchDir dir;
    WriteOnePixelBmp(dir.file("pic.bmp"), 255);
    const std::string path = WriteForm(dir);
    const std::size_t picturesBefore = sevrin::LivePictureCount();

    const int type = Sevrin_RegisterFormType(path.c_str());
    ASSERT_GE(type, 0);
    EXPECT_EQ(sevrin::LivePictureCount(), picturesBefore + 1) << "the picture loads from the form's folder";
    const char* names[] = {"SURNAME"};
    const char* values[] = {"Smith & Sons"};
    ASSERT_EQ(Sevrin_SetFormRecvs(type, names, 1, values, 1), 1);

    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log, {.dpiX = 600, .dpiY = 600, .logQueries = false});
    ASSERT_EQ(Sevrin_PrintForm(dc.get(), type, 0x0F000000), 1);
    EXPECT_THAT(log.lines("DrawText"), Contains(HasSubstr("\"Smith & Sons\" 200 400 1800 520 0x900")));
    EXPECT_THAT(log.lines("SetViewportOrg"), Contains(HasSubstr("SetViewportOrg 2000 2000")));

    EXPECT_EQ(Sevrin_UnRegisterFormType(type), 1);
    EXPECT_EQ(sevrin::LivePictureCount(), picturesBefore);
    EXPECT_EQ(Sevrin_RegisterFormType((dir.file("missing.korvat")).c_str()), -1);
    KorvatGetError();  // the refused open leaves its code for the caller
}

// A file written before the form model refused IDs that differ only by the
// blanks that pad them ("Field3" and "Field3 ") opens, and each field prints
// the value of its own caption.
TEST(KorvatForms, AFormStoredWithIdsThatDifferOnlyByBlanksPrintsEachField)
{
    engine_testing::ScratchDir dir;
    KorvatHandle form = KorvatNew();
    ASSERT_NE(form, 0u);
    for (const char* caption : {"First", "Second"}) {
        tagKorvatText field{};
        field.head.tp = FT_TEXT;
        std::strcpy(field.head.id, caption);
        field.head.rect = {100, static_cast<int16_t>(caption[0] == 'F' ? 200 : 400), 900,
                           static_cast<int16_t>(caption[0] == 'F' ? 260 : 460)};
        field.subtype = 1;
        std::strcpy(field.field.caption, caption);
        tagKorvatAtom* added = KorvatAddAtom(form, &field.head);
        ASSERT_NE(added, nullptr);
        std::memcpy(added->id, caption[0] == 'F' ? "Field3\0" : "Field3 \0", 8);
    }
    const std::string path = dir.file("pair.korvat");
    ASSERT_EQ(KorvatSave(form, path.c_str()), 1);
    KorvatClose(&form);

    const int type = Sevrin_RegisterFormType(path.c_str());
    ASSERT_GE(type, 0);
    const char* names[] = {"First", "Second"};
    const char* values[] = {"one", "two"};
    ASSERT_EQ(Sevrin_SetFormRecvs(type, names, 2, values, 2), 1);
    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log, {.dpiX = 300, .dpiY = 300, .logQueries = false});
    ASSERT_EQ(Sevrin_PrintForm(dc.get(), type, 0x0F000000), 1);
    EXPECT_THAT(log.lines("DrawText"), Contains(HasSubstr("\"one\" 100 200 900 260")));
    EXPECT_THAT(log.lines("DrawText"), Contains(HasSubstr("\"two\" 100 400 900 460")));
    EXPECT_EQ(Sevrin_UnRegisterFormType(type), 1);
}

} // namespace
