// Field values, their quality and comments, the saved-value slot, filling
// rectangles, recognition zones and the console report.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <baslo/baslo.h>
#include <common/cp1251_literal.h>
#include <engine_testing/scratch_dir.h>
#include <korvat/korvat.h>

#include "api/value_texts.h"
#include "api_testing.h"

namespace {

using namespace common::literals;
using namespace korvat_api_testing;
using engine_testing::ScratchDir;

class Values : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        form = NewForm();
        ASSERT_NE(form, 0u);
        field = Add<tagKorvatText>(form, "Field1");
        ASSERT_NE(field, nullptr);
        mark = Add<tagKorvatMark>(form, "Mark1", {20, 0, 29, 9});
        ASSERT_NE(mark, nullptr);
    }

    KorvatHandle form = 0;
    tagKorvatText* field = nullptr;
    tagKorvatMark* mark = nullptr;
};

TEST_F(Values, TextValueIsACopyWithAngleBracketsMadeQuotes)
{
    char text[] = "<a>";
    EXPECT_EQ(KorvatSetValue(form, &field->head, text), 1);
    EXPECT_EQ(ValueOf(form, &field->head), "\"a\"");
    EXPECT_STREQ(text, "<a>");
    EXPECT_EQ(KorvatGetValQuality(form, &field->head) & VQ_UNDEFINED, 0u);

    // A second value replaces the first (the sanitizer sees the first freed).
    KorvatSetValue(form, &field->head, "b");
    EXPECT_EQ(ValueOf(form, &field->head), "b");
}

TEST_F(Values, AtomsStartUndefinedOnlyAfterAReset)
{
    // The template's quality is 0: a new atom reads as defined and empty.
    EXPECT_EQ(KorvatGetValue(form, &field->head), nullptr);
    KorvatResetAllValues(form);
    EXPECT_EQ(KorvatGetValQuality(form, &field->head), VQ_UNDEFINED);
    EXPECT_EQ(KorvatGetValue(form, &mark->head), nullptr);
}

TEST_F(Values, MarkValueIsItsFirstCharacter)
{
    KorvatSetValue(form, &mark->head, "\xD7yes");
    const char* value = KorvatGetValue(form, &mark->head);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(static_cast<unsigned char>(*value), 0xD7);

    // A reset hides the byte without clearing it.
    KorvatResetValue(form, &mark->head);
    EXPECT_EQ(KorvatGetValue(form, &mark->head), nullptr);
    EXPECT_EQ(Copy(mark->value), 0xD7);

    KorvatSetValue(form, &mark->head, "");
    ASSERT_NE(KorvatGetValue(form, &mark->head), nullptr);
    EXPECT_EQ(*KorvatGetValue(form, &mark->head), '\0');
}

TEST_F(Values, ShortValueMarkStaysUntilReset)
{
    field->minChars = 3;
    KorvatSetValue(form, &field->head, "ab");
    EXPECT_EQ(KorvatGetValQuality(form, &field->head), VQ_TOO_SHORT);
    KorvatSetValue(form, &field->head, "abcd");
    EXPECT_EQ(KorvatGetValQuality(form, &field->head), VQ_TOO_SHORT);
    KorvatResetValue(form, &field->head);
    KorvatSetValue(form, &field->head, "abcd");
    EXPECT_EQ(KorvatGetValQuality(form, &field->head), 0u);
}

TEST_F(Values, ResetKeepsOnlyTheKeptBit)
{
    const struct {
        unsigned before;
        unsigned after;
    } cases[] = {
        {VQ_KEPT | VQ_BAD_ALPHABET | VQ_UNDEFINED, VQ_KEPT},
        {VQ_BAD_ALPHABET | VQ_UNDEFINED, VQ_UNDEFINED},
        {0, VQ_UNDEFINED},
    };
    for (const auto& c : cases) {
        KorvatSetValue(form, &field->head, "value");
        field->valueExtra = 7;
        KorvatSetValQuality(form, &field->head, c.before);
        KorvatResetValue(form, &field->head);
        EXPECT_EQ(KorvatGetValQuality(form, &field->head), c.after) << c.before;
        EXPECT_EQ(KorvatGetValue(form, &field->head), nullptr) << c.before;
        EXPECT_EQ(Copy(field->valueExtra), 0u);
        EXPECT_EQ(Copy(field->valueToken), 0u);
    }
}

TEST_F(Values, AddedQualityDefinesTheValue)
{
    KorvatResetValue(form, &field->head);
    KorvatAddValQuality(form, &field->head, VQ_LOW_RECOG);
    EXPECT_EQ(KorvatGetValQuality(form, &field->head), VQ_LOW_RECOG);
}

TEST_F(Values, CommentOfTheMostTellingBit)
{
    const struct {
        unsigned quality;
        const char* comment;
    } cases[] = {
        {0, ""},
        {VQ_UNDEFINED | VQ_EMPTY, "undefined value"},
        {VQ_EMPTY | VQ_BAD_ALPHABET, "field empty"},
        {VQ_BAD_ALPHABET | VQ_NOT_IN_DICT, "bad alphabet"},
        {VQ_NOT_IN_DICT | VQ_TOO_SHORT, "not in dictionary"},
        {VQ_TOO_SHORT | VQ_LOW_RECOG, "too short"},
        {VQ_TOO_LONG | VQ_TRUNCATED, "too long"},
        {VQ_TRUNCATED | VQ_BAD_FORMAT, "truncated"},
        {VQ_BAD_FORMAT | VQ_LOW_RECOG, "bad format"},
        {VQ_LOW_RECOG, "low recognition"},
        {0x200, "extra error: 512"},
        {VQ_KEPT, "extra error: 1048576"},
    };
    for (const auto& c : cases) {
        KorvatSetValQuality(form, &field->head, c.quality);
        EXPECT_STREQ(KorvatGetValComment(form, &field->head), c.comment) << c.quality;
    }
}

TEST_F(Values, SavedSlotHolds248CharactersOrCutsTo243AndAMark)
{
    const std::string fits(248, 'x');
    KorvatSetValue(form, &field->head, fits.c_str());
    EXPECT_TRUE(KorvatSaveValue(form, &field->head));
    EXPECT_EQ(std::string(field->savedValue), fits);

    std::string tooLong(249, 'y');
    tooLong[242] = 'z';
    KorvatSetValue(form, &field->head, tooLong.c_str());
    EXPECT_FALSE(KorvatSaveValue(form, &field->head));
    const std::string cut = std::string(242, 'y') + "z[...]";
    EXPECT_EQ(std::string(field->savedValue), cut);
    EXPECT_EQ(field->savedValue[248], '\0');

    KorvatResetValue(form, &field->head);
    EXPECT_TRUE(KorvatRestoreValue(form, &field->head));
    EXPECT_EQ(ValueOf(form, &field->head), cut);
}

TEST_F(Values, NoValueSavesAnEmptySlotThatRestoresDefined)
{
    std::memset(field->savedValue, 'q', sizeof field->savedValue);
    KorvatResetValue(form, &field->head);
    EXPECT_TRUE(KorvatSaveValue(form, &field->head));
    EXPECT_EQ(std::string(field->savedValue, sizeof field->savedValue), std::string(249, '\0'));

    EXPECT_EQ(KorvatRestoreAllValues(form), 1);
    EXPECT_EQ(ValueOf(form, &field->head), "");
}

TEST_F(Values, SlotFilledToItsLastByteRestoresWithinIt)
{
    // A file may hold 249 characters and no NUL.
    std::memset(field->savedValue, 'w', sizeof field->savedValue);
    EXPECT_TRUE(KorvatRestoreValue(form, &field->head));
    EXPECT_EQ(ValueOf(form, &field->head), std::string(249, 'w'));
}

TEST_F(Values, SavedValuesComeBackFromTheFile)
{
    ScratchDir dir;
    const std::string path = dir.file("values.korvat");
    KorvatSetValue(form, &field->head, "<a>");
    KorvatSetValue(form, &mark->head, "X");
    EXPECT_EQ(KorvatSaveAllValues(form), 1);
    ASSERT_EQ(KorvatSave(form, path.c_str()), 1);

    const KorvatHandle reread = OpenForm(path);
    ASSERT_NE(reread, 0u) << KorvatGetError();
    tagKorvatAtom* again = KorvatGetAtom(reread, "Field1");
    ASSERT_NE(again, nullptr);
    // Nothing comes back before the saved values are restored.
    EXPECT_EQ(KorvatGetValue(reread, again), nullptr);
    EXPECT_EQ(KorvatRestoreAllValues(reread), 1);
    EXPECT_EQ(ValueOf(reread, again), "\"a\"");

    // The same through a reload of the open form.
    KorvatResetAllValues(form);
    ASSERT_EQ(KorvatReOpen(form, path.c_str()), 1);
    KorvatRestoreAllValues(form);
    EXPECT_EQ(ValueOf(form, KorvatGetAtom(form, "Field1")), "\"a\"");

    KorvatResetAllValues(form);
    EXPECT_EQ(KorvatGetValue(form, KorvatGetAtom(form, "Field1")), nullptr);
    EXPECT_EQ(KorvatGetValue(form, KorvatGetAtom(form, "Mark1")), nullptr);
}

TEST_F(Values, FailedCopyLeavesTheFieldUndefinedAndSaysSo)
{
    KorvatSetValue(form, &field->head, "old");
    const std::string big(4096, 'b');
    const size_t limit = basloSetBlockLimit(1024);
    const int result = KorvatSetValue(form, &field->head, big.c_str());
    basloSetBlockLimit(limit);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(KorvatGetValue(form, &field->head), nullptr);
    EXPECT_NE(KorvatGetValQuality(form, &field->head) & VQ_UNDEFINED, 0u);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_NOMEMORY);
    EXPECT_GE(reports.Traces(), 1);
}

TEST_F(Values, FillingRectangle)
{
    tagRect16 rect{1, 2, 3, 4};
    EXPECT_EQ(KorvatGetFillingRect(form, &field->head, &rect), 0);
    EXPECT_EQ(Copy(rect.right), 0);

    const tagRect16 fill{10, 20, 30, 40};
    KorvatSetFillingRect(form, &field->head, &fill);
    EXPECT_EQ(KorvatGetFillingRect(form, &field->head, &rect), 1);
    EXPECT_EQ(std::memcmp(&rect, &fill, sizeof rect), 0);
    EXPECT_EQ(std::memcmp(&field->head.fillRect, &fill, sizeof fill), 0);
    EXPECT_NE(field->head.zones & FZ_FILL, 0u);

    const tagRect16 inverted{10, 0, 5, 9};
    KorvatSetFillingRect(form, &field->head, &inverted);
    EXPECT_EQ(std::memcmp(&field->head.fillRectCopy, &fill, sizeof fill), 0);

    // A stored rectangle whose right edge is 0 reads as none.
    const tagRect16 zeroRight{-10, 0, 0, 5};
    KorvatSetFillingRect(form, &field->head, &zeroRight);
    EXPECT_NE(field->head.zones & FZ_FILL, 0u);
    EXPECT_EQ(KorvatGetFillingRect(form, &field->head, nullptr), 0);

    KorvatSetFillingRect(form, &field->head, nullptr);
    EXPECT_EQ(field->head.zones & FZ_FILL, 0u);
    const tagRect16 none{};
    EXPECT_EQ(std::memcmp(&field->head.fillRect, &none, sizeof none), 0);
}

TEST_F(Values, RecognitionZonesUnite)
{
    // Field1: recognised at (10, 10, 20, 20), subtype 0.
    field->head.zones = FZ_RECOG;
    field->head.recogRect = tagRect16{10, 10, 20, 20};
    // Field2: only restricted, subtype 1; its widest zone is (5, 6, 50, 60).
    tagKorvatText* second = Add<tagKorvatText>(form, "Field2");
    ASSERT_NE(second, nullptr);
    field = Find<tagKorvatText>(form, "Field1");
    mark = Find<tagKorvatMark>(form, "Mark1");
    second->subtype = 1;
    second->head.zones = FZ_RSTR;
    second->head.rstr.lo = tagRect16{5, 6, 0, 0};
    second->head.rstr.hi = tagRect16{0, 0, 50, 60};
    // Mark1: recognised, but inverted: skipped.
    mark->head.zones = FZ_RECOG;
    mark->head.recogRect = tagRect16{100, 100, 90, 110};

    const struct {
        int selection;
        int count;
        tagRect16 unit;
    } cases[] = {
        {0, 2, {5, 6, 50, 60}},
        {1, 1, {5, 6, 50, 60}},
        {3, 1, {10, 10, 20, 20}},
        {2, 0, {}},
        {4, 0, {}},
        {7, 0, {}},
    };
    for (const auto& c : cases) {
        int count = -1;
        tagRect16 rect{-1, -1, -1, -1};
        KorvatGetFrgRecogInfo(form, c.selection, &count, &rect);
        EXPECT_EQ(count, c.count) << c.selection;
        const tagRect16 expected = c.count ? c.unit : tagRect16{-1, -1, -1, -1};
        EXPECT_EQ(std::memcmp(&rect, &expected, sizeof rect), 0) << c.selection;
    }
}

TEST_F(Values, ReportWritesEveryValue)
{
    field->head.worstCharQuality = 17;
    field->head.worstCharPos = 1;
    KorvatSetValue(form, &field->head, "abc");
    tagKorvatText* hidden = Add<tagKorvatText>(form, "Hidden");
    ASSERT_NE(hidden, nullptr);
    hidden->subtype = 101;
    tagKorvatText* undefined = Add<tagKorvatText>(form, "Undefined");
    ASSERT_NE(undefined, nullptr);
    KorvatResetValue(form, &undefined->head);
    tagKorvatMark* checked = Find<tagKorvatMark>(form, "Mark1");
    KorvatSetValue(form, &checked->head, "\xD7");
    tagKorvatMark* unset = Add<tagKorvatMark>(form, "Mark2", {40, 0, 49, 9});
    ASSERT_NE(unset, nullptr);
    KorvatResetValue(form, &unset->head);
    const auto undefinedText = "<не определено>"_cp1251;

    reports.Clear();
    KorvatReportValues(form, 0);
    const std::vector<std::string> brief = {
        "====================================",
        "[+] Field1 = 'abc'",
        undefinedText.c_str(),
        "Mark1:\t [X] (215) ",
        std::string("Mark2:\t ") + undefinedText.c_str(),
    };
    EXPECT_EQ(reports.console, brief);

    reports.Clear();
    KorvatAddValQuality(form, KorvatGetAtom(form, "Mark1"), VQ_LOW_RECOG);
    KorvatReportValues(form, 1);
    const std::vector<std::string> verbose = {
        "====================================",
        "'abc' () worst (17):  b [2]",
        undefinedText.c_str(),
        "Mark1:\t [X] (215) low recognition",
        std::string("Mark2:\t ") + undefinedText.c_str(),
    };
    EXPECT_EQ(reports.console, verbose);
}

TEST_F(Values, ClosingAFormFreesItsValues)
{
    const std::size_t before = korvat::api::CountValueTexts();
    KorvatSetValue(form, &field->head, "left behind");
    tagKorvatText* other = Add<tagKorvatText>(form, "Field2");
    ASSERT_NE(other, nullptr);
    KorvatSetValue(form, &other->head, "also left");
    EXPECT_EQ(korvat::api::CountValueTexts(), before + 2);
    EXPECT_EQ(KorvatClose(&forms.front()), 1);
    EXPECT_EQ(forms.front(), 0u);
    EXPECT_EQ(korvat::api::CountValueTexts(), before);
}

} // namespace
