// Changing a form's resolution.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <common/cp1251_literal.h>
#include <engine_testing/scratch_dir.h>

#include <engine_testing/report_recorder.h>
#include "form_building.h"
#include "form_container.h"

namespace {

using namespace common::literals;
using engine_testing::ScratchDir;
using hh_testing::ReportRecorder;
using korvat::FormContainer;
using korvat_testing::Add;
using korvat_testing::Copy;
using korvat_testing::SameRect;

// The restriction as its sixteen stored values.
std::vector<int16_t> Values(const IRstr& r)
{
    // The restriction is 32 bytes, sixteen 16-bit values. Copying them avoids reading the
    // structure through a pointer of another type.
    std::vector<int16_t> v(16);
    std::memcpy(v.data(), &r, 32);
    return v;
}

// The vector must hold sixteen values, because 32 bytes are read from it whatever its size.
void SetValues(IRstr& r, const std::vector<int16_t>& v)
{
    std::memcpy(static_cast<void*>(&r), v.data(), 32);
}

bool SameRect32(const tagRect32& a, const tagRect32& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Saving clears the modified flag, so a test sees what the scale itself sets.
void SaveToClearModified(FormContainer& form)
{
    ScratchDir dir;
    ASSERT_TRUE(form.SaveFile(dir.file("form.korvat").c_str()));
    ASSERT_FALSE(form.IsModified());
}

// Every byte of the form that a scale could touch.
std::vector<unsigned char> Snapshot(FormContainer& form)
{
    // Starts with the whole header, which covers the resolution, the form's own rectangle and the
    // defaults, and then adds the five atom sections. Two snapshots can be compared only if no
    // atom was added between them.
    std::vector<unsigned char> bytes(reinterpret_cast<unsigned char*>(form.Info()),
                                     reinterpret_cast<unsigned char*>(form.Info()) + sizeof(tagKorvatInfo));
    auto append = [&](const auto& section) {
        const auto* p = reinterpret_cast<const unsigned char*>(section.GetData());
        bytes.insert(bytes.end(), p, p + section.GetCurCnt() * section.kElementSize);
    };
    append(form.Section<tagKorvatLine>());
    append(form.Section<tagKorvatLabel>());
    append(form.Section<tagKorvatText>());
    append(form.Section<tagKorvatMark>());
    append(form.Section<tagKorvatPict>());
    return bytes;
}

TEST(FormScale, HalvingTheResolutionHalvesEveryCoordinate)
{
    ReportRecorder reports;
    FormContainer form;
    // Atoms are added to different sections, so the pointers kept here stay good while the others
    // are added. The odd edges 301 and 201 are there for the rounding: they become 150 and 100.
    tagKorvatLine* line = Add<tagKorvatLine>(form, "L", {100, 100, 301, 201});
    SetValues(line->head.rstr, {10, 20, 30, 40, 50, 60, 70, 80, -90, 100, 110, 120, 130, 140, 150, 161});
    line->head.recogRect = tagRect16{2, 4, 6, 8};
    line->head.fillRect = tagRect16{-2, -4, -6, -9};
    line->head.fillRectCopy = tagRect16{1000, 1000, 1000, 1000};
    line->cntxSame = tagRect32{1000000, 3, 5, 7};
    line->cntxOther = tagRect32{-1, -2, -3, -4};
    tagKorvatText* text = Add<tagKorvatText>(form, "T", {0, 0, 10, 10});
    text->cellWidth = 400;
    text->hMeasure = 31;
    text->minChars = 64; // a count, not a coordinate
    tagKorvatMark* gone = Add<tagKorvatMark>(form, "M", {40, 40, 60, 60});
    form.DeleteAtom(&gone->head); // deleted atoms are scaled too
    form.Info()->form.rect = tagRect16{0, 0, 3000, 4000};
    SaveToClearModified(form);
    // Drops whatever the preparation reported, so the console can be compared with exactly one
    // warning.
    reports.clear();

    ASSERT_EQ(form.Scale(150, 150), 1);
    EXPECT_EQ(form.Info()->xDpi, 150);
    EXPECT_EQ(form.Info()->yDpi, 150);
    EXPECT_TRUE(form.IsModified());
    constexpr auto kWarning = "Предупреждение: масштаб описания формы изменен с 300, 300 до 150, 150 dpi (x, y)"_cp1251;
    const std::string warning = kWarning.c_str();
    EXPECT_EQ(reports.console, std::vector<std::string>{warning});

    EXPECT_TRUE(SameRect(line->head.rect, {50, 50, 150, 100}));
    EXPECT_EQ(Values(line->head.rstr),
              (std::vector<int16_t>{5, 10, 15, 20, 25, 30, 35, 40, -45, 50, 55, 60, 65, 70, 75, 80}));
    EXPECT_TRUE(SameRect(line->head.recogRect, {1, 2, 3, 4}));
    EXPECT_TRUE(SameRect(line->head.fillRect, {-1, -2, -3, -4})) << "halving truncates toward zero";
    EXPECT_TRUE(SameRect(line->head.fillRectCopy, {1000, 1000, 1000, 1000})) << "the copy is not scaled";
    EXPECT_TRUE(SameRect32(line->cntxSame, {500000, 1, 2, 3}));
    // Truncation toward zero holds for the 32-bit rectangles too: -1 becomes 0 and -3 becomes -1,
    // where rounding down would give -1 and -2.
    EXPECT_TRUE(SameRect32(line->cntxOther, {0, -1, -1, -2}));
    EXPECT_EQ(Copy(text->cellWidth), 200);
    EXPECT_EQ(Copy(text->hMeasure), 15);
    EXPECT_EQ(Copy(text->minChars), 64);
    EXPECT_TRUE(SameRect(gone->head.rect, {20, 20, 30, 30}));
    EXPECT_TRUE(SameRect(form.Info()->form.rect, {0, 0, 1500, 2000}));
}

TEST(FormScale, AxesScaleApart)
{
    FormContainer form;
    // A new form has 300 dpi, so x doubles and y is cut to a third: 10 and 21 become 20 and 42
    // across, and 3 and 7 down, with 3.33 truncated.
    tagKorvatPict* pict = Add<tagKorvatPict>(form, "P", {10, 10, 21, 21});
    ASSERT_EQ(form.Scale(600, 100), 1);
    EXPECT_TRUE(SameRect(pict->head.rect, {20, 3, 42, 7}));
}

TEST(FormScale, AScaleThatWouldOverflowChangesNothing)
{
    struct Case {
        const char* what;
        void (*set)(FormContainer&);
        int xDpi, yDpi;
    };
    // Each case puts a single value just where the new scale leaves its type. For 16 bits, 20000 *
    // 600 / 300 = 40000 is above 32767, and 32767 * 301 / 300 = 32876 fails by a small margin. For
    // 32 bits, 2000000000 * 400 / 300 = 2666666666 is above 2147483647.
    const Case cases[] = {
        {"an edge", [](FormContainer& f) { f.FindAtom("L")->rect.right = 20000; }, 600, 300},
        {"a negative edge", [](FormContainer& f) { f.FindAtom("L")->rect.top = -20000; }, 300, 600},
        {"a restriction bound", [](FormContainer& f) { f.FindAtom("L")->rstr.sizeHi.y = 32767; }, 300, 301},
        {"the form's own rectangle", [](FormContainer& f) { f.Info()->form.rect.right = 30000; }, 400, 300},
        {"a line context", [](FormContainer& f) {
             // The cast from the atom to its record works because the head lies at the start of
             // the record.
             reinterpret_cast<tagKorvatLine*>(f.FindAtom("L"))->cntxOther.left = 2000000000; }, 400, 300},
        {"a cell width", [](FormContainer& f) {
             reinterpret_cast<tagKorvatText*>(f.FindAtom("T"))->cellWidth = 20000; }, 600, 300},
    };
    for (const Case& c : cases) {
        ReportRecorder reports;
        FormContainer form;
        Add<tagKorvatLine>(form, "L", {0, 0, 100, 2});
        Add<tagKorvatText>(form, "T");
        c.set(form);
        SaveToClearModified(form);
        // Taken after the save, so that the snapshot and the cleared flag describe the same state.
        // The scale has to check each value before it changes the first, or the comparison below
        // would find half of the form scaled.
        const std::vector<unsigned char> before = Snapshot(form);

        EXPECT_EQ(form.Scale(c.xDpi, c.yDpi), 0) << c.what;
        EXPECT_EQ(Snapshot(form), before) << c.what;
        EXPECT_FALSE(form.IsModified()) << c.what;
        EXPECT_EQ(reports.assertions.size(), 1u) << c.what;
        EXPECT_TRUE(reports.console.empty()) << c.what << ": no warning for a scale not made";
    }
}

TEST(FormScale, SameZeroAndUnsetResolutions)
{
    ReportRecorder reports;
    FormContainer form;
    Add<tagKorvatLine>(form, "L", {10, 10, 100, 12});
    SaveToClearModified(form);
    const std::vector<unsigned char> before = Snapshot(form);

    EXPECT_EQ(form.Scale(300, 300), 1);
    EXPECT_FALSE(form.IsModified()) << "the same resolution changes nothing";
    // Zero in either axis, a negative value and one too large for 16 bits are refused, and a good
    // value in the other axis does not help.
    for (auto [x, y] : {std::pair{0, 300}, {300, 0}, {-300, 300}, {70000, 300}})
        EXPECT_EQ(form.Scale(x, y), 0) << x << " " << y;
    EXPECT_EQ(Snapshot(form), before);
    EXPECT_TRUE(reports.console.empty());

    // A form without a resolution just takes the new one.
    form.Info()->xDpi = 0;
    // Saving here clears the flag after the change made by hand, so the modified flag seen below
    // comes from Scale.
    SaveToClearModified(form);
    EXPECT_EQ(form.Scale(200, 100), 1);
    EXPECT_EQ(form.Info()->xDpi, 200);
    EXPECT_EQ(form.Info()->yDpi, 100);
    // Only x was unset, yet y is not scaled either: 300 to 100 would have turned 10 and 12 into 3
    // and 4.
    EXPECT_TRUE(SameRect(form.FindAtom("L")->rect, {10, 10, 100, 12}));
    EXPECT_TRUE(form.IsModified());
}

} // namespace
