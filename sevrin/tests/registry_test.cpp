#include "fake_form_model.h"
#include "fixture_files.h"
#include "pictures.h"
#include "registry.h"
#include "sevrin/sevrin.h"
#include "value_store.h"

#include <engine_testing/scratch_dir.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <ostream>

namespace {

using sevrin_testing::WriteOnePixelBmp;

using sevrin_testing::FakeFormModel;
using ::testing::ElementsAre;
using ::testing::Pair;

class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        model_.folder = scratch_.path().string() + "/";
        WriteOnePixelBmp(scratch_.file("pic.bmp"), 255);
        sevrin::UseFormModel(&model_);
        picturesAtStart_ = sevrin::LivePictureCount();
    }
    void TearDown() override
    {
        for (int type = 0; type < sevrin::kSlotCount; ++type)
            Sevrin_UnRegisterFormType(type);
        sevrin::UseFormModel(nullptr);
    }
    std::size_t picturesNow() const { return sevrin::LivePictureCount() - picturesAtStart_; }

    engine_testing::ScratchDir scratch_;
    FakeFormModel model_;
    std::size_t picturesAtStart_ = 0;
};

TEST_F(Registry, FillsSlotsInOrderAndAFullRegistryGivesTheFormBack)
{
    model_.picturesOfEachForm = {{"pic.bmp"}};
    for (int type = 0; type < sevrin::kSlotCount; ++type)
        ASSERT_EQ(Sevrin_RegisterFormType("form.korvat"), type);
    EXPECT_EQ(picturesNow(), 256u);
    EXPECT_EQ(model_.restores, 256);

    EXPECT_EQ(Sevrin_RegisterFormType("one-too-many.korvat"), -1);
    EXPECT_EQ(model_.open.size(), 256u) << "the refused form is closed";
    EXPECT_EQ(picturesNow(), 256u) << "and its picture freed";
    for (int type = 0; type < sevrin::kSlotCount; ++type)
        EXPECT_NE(sevrin::SlotForm(type), 0u);

    EXPECT_EQ(Sevrin_UnRegisterFormType(3), 1);
    EXPECT_EQ(picturesNow(), 255u);
    EXPECT_EQ(Sevrin_RegisterFormType("again.korvat"), 3);
}

TEST_F(Registry, BadArgumentsAndEmptySlots)
{
    EXPECT_EQ(Sevrin_RegisterFormType(nullptr), -1);
    model_.failOpen = true;
    EXPECT_EQ(Sevrin_RegisterFormType("missing.korvat"), -1);
    EXPECT_EQ(Sevrin_UnRegisterFormType(-1), 0);
    EXPECT_EQ(Sevrin_UnRegisterFormType(0), 0);
    EXPECT_EQ(Sevrin_UnRegisterFormType(256), 0);
    const char* names[] = {"A"};
    EXPECT_EQ(Sevrin_SetFormRecvs(7, names, 1, names, 1), 0);
    EXPECT_TRUE(sevrin::SlotValues(7)->empty());
}

TEST_F(Registry, PicturesLoadRelativeToTheFormAndSkipDeletedOnes)
{
    model_.picturesOfEachForm = {{"pic.bmp"}, {"pic.bmp", true}, {"absent.bmp"}, {""}};
    const int type = Sevrin_RegisterFormType("form.korvat");
    ASSERT_EQ(type, 0);
    const auto& pictures = model_.open.at(sevrin::SlotForm(type)).pictures;
    EXPECT_NE(sevrin::PictureImage(pictures[0].imageToken), nullptr);
    EXPECT_EQ(pictures[1].imageToken, 0u);
    EXPECT_EQ(pictures[2].imageToken, 0u) << "a picture that does not load is left out";
    EXPECT_EQ(pictures[3].imageToken, 0u);
    EXPECT_EQ(picturesNow(), 1u);
    // Deleted after it was loaded: its image is still given back.
    model_.open.at(sevrin::SlotForm(type)).deleted[0] = true;
    Sevrin_UnRegisterFormType(type);
    EXPECT_EQ(picturesNow(), 0u);
}

struct PathCase {
    const char* folder;
    const char* name;
    const char* expected;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class PicturePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(PicturePath, AbsoluteOrInTheFormsFolder)
{
    EXPECT_EQ(sevrin::PicturePath(GetParam().folder, GetParam().name), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PicturePath,
                         ::testing::Values(PathCase{"/forms/", "a.bmp", "/forms/a.bmp"},
                                           PathCase{"/forms", "a.bmp", "/forms/a.bmp"},
                                           PathCase{"c:\\forms\\", "PICT\\a.bmp", "c:\\forms\\PICT\\a.bmp"},
                                           PathCase{"/forms/", "d:\\pict\\a.bmp", "d:\\pict\\a.bmp"},
                                           PathCase{"/forms/", "\\\\server\\a.bmp", "\\\\server\\a.bmp"},
                                           PathCase{"/forms/", "/srv/a.bmp", "/srv/a.bmp"}));

// Values belong to one registration: what an earlier form left in the slot
// never prints on the next one.
TEST_F(Registry, ValuesLiveForOneRegistration)
{
    const int type = Sevrin_RegisterFormType("first.korvat");
    const char* names[] = {"B", "", "A", "B", "C"};
    const char* values[] = {"1", "lost", "2", "3", "not paired"};
    const int resetsBefore = model_.resets;
    EXPECT_EQ(Sevrin_SetFormRecvs(type, names, 5, values, 4), 1);
    EXPECT_EQ(model_.resets, resetsBefore + 1);
    EXPECT_THAT(*sevrin::SlotValues(type), ElementsAre(Pair("A", "2"), Pair("B", "3")));

    // A later call keeps the names it does not mention.
    const char* more[] = {"A"};
    const char* moreValues[] = {"4"};
    Sevrin_SetFormRecvs(type, more, 1, moreValues, 1);
    EXPECT_THAT(*sevrin::SlotValues(type), ElementsAre(Pair("A", "4"), Pair("B", "3")));

    Sevrin_UnRegisterFormType(type);
    EXPECT_TRUE(sevrin::SlotValues(type)->empty());
    (*sevrin::SlotValues(type))["stale"] = "x";  // as a borrowed slot may leave
    EXPECT_EQ(Sevrin_RegisterFormType("second.korvat"), type);
    EXPECT_TRUE(sevrin::SlotValues(type)->empty());
}

TEST_F(Registry, TypeNameIsBoundedByTheBuffer)
{
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    Sevrin_GetFormTypeName(0, buffer, sizeof buffer);
    EXPECT_EQ(buffer[0], '#') << "an empty slot writes nothing";

    const int type = Sevrin_RegisterFormType("form.korvat");
    Sevrin_GetFormTypeName(type, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "ZP12_print.FORM");
    std::memset(buffer, '#', sizeof buffer);
    Sevrin_GetFormTypeName(type, buffer, 8);
    EXPECT_STREQ(buffer, "ZP12_pr");
    EXPECT_EQ(buffer[8], '#');

    // IDs that fill their fields carry no NUL: they stop at the field's end.
    tagKorvatInfo& info = model_.open.at(sevrin::SlotForm(type)).info;
    std::memcpy(info.pageId, "PPPPPPPPPPPPPPPP", 16);
    std::memcpy(info.form.id, "FFFFFFFFFFFFFFFF", 16);
    char name[64];
    char pageId[64];
    Sevrin_GetFormTypeNameEx(type, name, sizeof name, pageId, sizeof pageId);
    EXPECT_STREQ(name, "PPPPPPPPPPPPPPPP.FFFFFFFFFFFFFFFF");
    EXPECT_STREQ(pageId, "PPPPPPPPPPPPPPPP");
}

TEST_F(Registry, HandPrintParams)
{
    int32_t buffer[256];
    HandPrintParams params{};
    params.values[0] = 2;
    params.values[255] = 9;
    Sevrin_SetHndPrnFldPrnParams(0, params);  // before registering: accepted
    EXPECT_EQ(Sevrin_GetHndPrnFldPrnParams(0, buffer), 0) << "empty slot";

    ASSERT_EQ(Sevrin_RegisterFormType("a.korvat"), 0);
    ASSERT_EQ(Sevrin_RegisterFormType("b.korvat"), 1);
    EXPECT_EQ(Sevrin_GetHndPrnFldPrnParams(0, nullptr), 0);
    ASSERT_EQ(Sevrin_GetHndPrnFldPrnParams(0, buffer), 1);
    EXPECT_EQ(buffer[0], 2);
    EXPECT_EQ(buffer[255], 9);
    std::memset(buffer, 0x55, sizeof buffer);
    ASSERT_EQ(Sevrin_GetHndPrnFldPrnParams(1, buffer), 1);
    EXPECT_EQ(std::count(std::begin(buffer), std::end(buffer), 0), 256) << "never set: zeros";

    Sevrin_UnRegisterFormType(0);
    ASSERT_EQ(Sevrin_RegisterFormType("a.korvat"), 0);
    ASSERT_EQ(Sevrin_GetHndPrnFldPrnParams(0, buffer), 1);
    EXPECT_EQ(buffer[0], 0) << "framing back to always";
    EXPECT_EQ(buffer[255], 9);
}

} // namespace
