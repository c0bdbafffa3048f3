/*
 * Checks that a form keeps its bytes on the way from memory to a file and back. Fixtures written
 * into a scratch folder give the expected bytes, and two forms are compared either as whole files
 * or section by section in memory. Forms made without a fixture are pushed record by record, with
 * the header counts set to agree before the save. Run-time tokens live in memory but are zero in a
 * file, so a comparison in memory has to level them first. Failed saves, closed files and the path
 * of a new form are checked too.
 */
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>

#include <gtest/gtest.h>

#include <common/cp1251_literal.h>
#include <engine_testing/scoped_env.h>
#include <korvat/fixed_text.h>

#include "form_container.h"
#include "form_testing.h"
#include "run_time_slots.h"

namespace {

using namespace common::literals;
using engine_testing::readBytes;
using engine_testing::ScratchDir;
using korvat::FixedText;
using korvat::FormContainer;
using korvat_testing::Bytes;
using korvat_testing::ConsoleRecorder;
using korvat_testing::WriteFixture;

// The text is held in Windows-1251, so it can be compared byte for byte with what the console
// recorder caught.
constexpr auto kOtherOrderWarning = "Предупреждение: Описание формы требует перестановки байтов (Mac-PC)"_cp1251;

// Packed fields are copied out before a check binds a reference to them.
template <typename T>
T Copy(T value)
{
    return value;
}

// Zero length is settled before memcmp, which requires valid pointers even when it has nothing to
// compare; an empty section need not have a buffer.
bool SameBytes(const void* a, const void* b, std::size_t n)
{
    return n == 0 || std::memcmp(a, b, n) == 0;
}

// Compares the raw bytes of one section, padding and unused tails of text fields included. The
// counts are asserted first because the length for both buffers is taken from x alone. A failed
// assertion leaves only this helper, so the caller goes on to the next section, and the label
// tells which one differed.
template <typename Record>
void ExpectSameSection(FormContainer& a, FormContainer& b, const char* what)
{
    const auto& x = a.Section<Record>();
    const auto& y = b.Section<Record>();
    ASSERT_EQ(x.GetCurCnt(), y.GetCurCnt()) << what;
    EXPECT_TRUE(SameBytes(x.GetData(), y.GetData(), sizeof(Record) * static_cast<std::size_t>(x.GetCurCnt())))
        << what;
}

void ExpectSameForm(FormContainer& a, FormContainer& b)
{
    // The header is compared whole, so its totals, its defaults and the run-time tokens inside
    // those defaults must agree as well.
    EXPECT_EQ(std::memcmp(a.Info(), b.Info(), sizeof(tagKorvatInfo)), 0) << "header";
    ExpectSameSection<tagKorvatDbField>(a, b, "database fields");
    ExpectSameSection<tagKorvatLine>(a, b, "lines");
    ExpectSameSection<tagKorvatLabel>(a, b, "labels");
    ExpectSameSection<tagKorvatText>(a, b, "text fields");
    ExpectSameSection<tagKorvatMark>(a, b, "marks");
    ExpectSameSection<tagKorvatPict>(a, b, "pictures");
    ExpectSameSection<tagKorvatLink>(a, b, "links");
    ExpectSameSection<tagKorvatBlock>(a, b, "blocks");
    ExpectSameSection<tagKorvatRpl>(a, b, "replicators");
    ExpectSameSection<tagKorvatFont>(a, b, "fonts");
    // The count must match before the loop, which uses one index for both pools.
    ASSERT_EQ(a.Strings().GetCount(), b.Strings().GetCount());
    for (int i = 0; i < a.Strings().GetCount(); ++i)
        EXPECT_STREQ(a.Strings().StrPtr(i), b.Strings().StrPtr(i)) << "string " << i;
    ASSERT_EQ(a.Handles().GetCurCnt(), b.Handles().GetCurCnt());
    // These three arrays are compared with their element sizes written out: 8 bytes for a handle
    // and 2 for a mask, so 25 masks compare 50 bytes.
    EXPECT_TRUE(SameBytes(a.Handles().GetData(), b.Handles().GetData(), 8u * a.Handles().GetCurCnt()));
    ASSERT_EQ(a.TransMasks().GetCurCnt(), b.TransMasks().GetCurCnt());
    EXPECT_TRUE(SameBytes(a.TransMasks().GetData(), b.TransMasks().GetData(), 2u * a.TransMasks().GetCurCnt()));
    ASSERT_EQ(a.BaseMasks().GetCurCnt(), b.BaseMasks().GetCurCnt());
    EXPECT_TRUE(SameBytes(a.BaseMasks().GetData(), b.BaseMasks().GetData(), 2u * a.BaseMasks().GetCurCnt()));
}

TEST(FormFile, EmptyFormIsTheDefaultHeaderAndFifteenEmptyBlocks)
{
    ScratchDir dir;
    FormContainer form;
    const std::string path = dir.file("empty.korvat");
    ASSERT_EQ(form.SaveFile(path.c_str()), 1);

    const Bytes bytes = readBytes(path);
    // The header takes 3895 bytes and each of the fifteen empty blocks a four-byte count: 3895 +
    // 15 * 4 = 3955. A change in the size of the header shows up here first.
    ASSERT_EQ(bytes.size(), 3955u);
    // The byte order word opens the file with its low byte first.
    EXPECT_EQ(bytes[0], 0xEE);
    EXPECT_EQ(bytes[1], 0x00);
    EXPECT_EQ(Bytes(bytes.begin() + 3895, bytes.end()), Bytes(60, 0)); // fifteen count words of 0
    // The saved bytes were read into memory before the fixture is written to the same folder, so
    // the two files cannot disturb each other.
    EXPECT_EQ(bytes, readBytes(WriteFixture(dir, "empty", "native")));
    EXPECT_EQ(form.IsModified(), 0);
}

TEST(FormFile, RichFormRoundTripsByteForByte)
{
    // Goes round twice. The first pass shows that loading loses nothing of the fixture, the second
    // that a file written by the container itself is as good a source as the fixture. The inner
    // block ends the first container, so the second starts with nothing but the file.
    ScratchDir dir;
    const std::string source = WriteFixture(dir, "rich", "native");
    const std::string first = dir.file("first.korvat");
    const std::string second = dir.file("second.korvat");
    {
        FormContainer form;
        ASSERT_EQ(form.LoadFile(source.c_str()), 1);
        ASSERT_EQ(form.SaveFile(first.c_str()), 1);
    }
    FormContainer again;
    ASSERT_EQ(again.LoadFile(first.c_str()), 1);
    ASSERT_EQ(again.SaveFile(second.c_str()), 1);
    EXPECT_EQ(readBytes(first), readBytes(source));
    EXPECT_EQ(readBytes(second), readBytes(source));
}

TEST(FormFile, RecordsReadAtTheirOffsets)
{
    ScratchDir dir;
    FormContainer form;
    ASSERT_EQ(form.LoadFile(WriteFixture(dir, "rich", "native").c_str()), 1);
    // The expected values are those of the rich fixture, so these checks and the fixture must
    // change together. They catch a moved field that the round trip would miss, because loading
    // and saving with the same wrong layout still gives back the same bytes.
    const tagKorvatInfo& info = *form.Info();
    EXPECT_EQ(FixedText(info.caption), "Заявление"_cp1251.view());
    EXPECT_EQ(Copy(info.xDpi), 300);
    EXPECT_EQ(Copy(info.totals.fonts), 2);

    // Section indexes count from 0, so this is the first text record.
    const tagKorvatText& text = *form.Section<tagKorvatText>()[0];
    EXPECT_EQ(Copy(text.head.tp), FT_TEXT);
    EXPECT_EQ(FixedText(text.head.id), "SURNAME_16_CHARS"); // fills the field, no NUL
    EXPECT_EQ(FixedText(text.field.caption), "Фамилия"_cp1251.view());
    EXPECT_EQ(FixedText(text.savedValue), "Иванов"_cp1251.view());
    EXPECT_EQ(Copy(text.__cell_offsets[2]), 25);

    const tagKorvatLabel& label = *form.Section<tagKorvatLabel>()[0];
    // Records hold string handles that count from 1, while StrPtr takes an index from 0, hence the
    // - 1 here and for the url and the picture's file name.
    EXPECT_STREQ(form.Strings().StrPtr(static_cast<int>(label.str) - 1), "Фамилия"_cp1251.c_str());
    EXPECT_STREQ(form.Strings().StrPtr(static_cast<int>(label.url) - 1), "http://example.org/form");
    const tagKorvatPict& pict = *form.Section<tagKorvatPict>()[0];
    EXPECT_STREQ(form.Strings().StrPtr(static_cast<int>(pict.fileName) - 1), "PICT\\logo.bmp");
    const tagKorvatLink& link = *form.Section<tagKorvatLink>()[0];
    EXPECT_EQ(FixedText(link.atomB), "Label1");
    EXPECT_EQ(Copy(link.mask), 0x00010001u);
    const tagKorvatFont& font = *form.Section<tagKorvatFont>()[1];
    EXPECT_EQ(FixedText(font.fontName), "Times New Roman");
    EXPECT_EQ(Copy(font.height), 12);
    EXPECT_EQ(Copy(form.Handles()[2]->tp), FT_TEXT);
    EXPECT_EQ(form.TransMasks().GetCurCnt(), 25);
}

TEST(FormFile, OtherByteOrderLoadsAsItsNativeTwin)
{
    ScratchDir dir;
    const std::string native = WriteFixture(dir, "rich", "native");
    const std::string swapped = WriteFixture(dir, "rich", "swapped");
    // Without this check a fixture that was not really swapped would let the rest of the test pass
    // without converting anything.
    ASSERT_NE(readBytes(native), readBytes(swapped));

    // The native form is loaded first as the model. Each load has a recorder in its own block, so
    // the warning is counted for that load alone: none for the native file, exactly one for the
    // swapped file and no other line beside it.
    FormContainer twin;
    {
        ConsoleRecorder console;
        ASSERT_EQ(twin.LoadFile(native.c_str()), 1);
        EXPECT_EQ(console.count(std::string(kOtherOrderWarning.view())), 0);
    }
    FormContainer form;
    {
        ConsoleRecorder console;
        ASSERT_EQ(form.LoadFile(swapped.c_str()), 1);
        EXPECT_EQ(console.count(std::string(kOtherOrderWarning.view())), 1);
        EXPECT_EQ(console.lines().size(), 1u);
    }
    // The form's own kind is set after the conversion, not swapped with it.
    EXPECT_EQ(Copy(form.Info()->form.tp), FT_FORM);
    // After the load the header says native order, so a later save does not mark the file as
    // swapped.
    EXPECT_EQ(Copy(form.Info()->byteOrder), KORVAT_BYTE_ORDER);
    ExpectSameForm(form, twin);

    const std::string resaved = dir.file("resaved.korvat");
    ASSERT_EQ(form.SaveFile(resaved.c_str()), 1);
    // Saving writes the native order whatever order the form came from; the swapped input ends up
    // equal to the native fixture.
    EXPECT_EQ(readBytes(resaved), readBytes(native));
}

TEST(FormFile, ByteOrderWordZeroReadsAsNative)
{
    ScratchDir dir;
    const std::string path = WriteFixture(dir, "rich", "native");
    Bytes bytes = readBytes(path);
    // Both bytes are cleared, so the word is 0 in either byte order and gives no hint of its own.
    // The load has to take the rest as native and stay silent.
    bytes[0] = bytes[1] = 0;
    engine_testing::writeBytes(path, bytes);

    FormContainer form;
    ConsoleRecorder console;
    ASSERT_EQ(form.LoadFile(path.c_str()), 1);
    EXPECT_TRUE(console.lines().empty());
    const std::string saved = dir.file("saved.korvat");
    ASSERT_EQ(form.SaveFile(saved.c_str()), 1);
    EXPECT_EQ(Copy(form.Info()->byteOrder), KORVAT_BYTE_ORDER);
    // The native fixture is written afresh for the comparison, since the copy read at the start
    // had its first two bytes cleared. Equality shows that the save put the proper order word
    // back.
    EXPECT_EQ(readBytes(saved), readBytes(WriteFixture(dir, "rich", "native")));
}

TEST(FormFile, RunTimeSlotsAreClearedOnLoadAndNeverWritten)
{
    ScratchDir dir;
    FormContainer form;
    // This fixture carries leftover values in the token slots. They must not survive the load,
    // because a token from an earlier session would name something the present one never handed
    // out.
    ASSERT_EQ(form.LoadFile(WriteFixture(dir, "rich", "junk-slots").c_str()), 1);
    tagKorvatText& text = *form.Section<tagKorvatText>()[0];
    tagKorvatPict& pict = *form.Section<tagKorvatPict>()[0];
    EXPECT_EQ(Copy(text.valueToken), 0u);
    EXPECT_EQ(Copy(pict.imageToken), 0u);
    EXPECT_EQ(Copy(form.Defaults()->text.valueToken), 0u);
    EXPECT_EQ(Copy(form.Defaults()->pict.imageToken), 0u);

    // Tokens handed out while the form is open stay in memory but not in files.
    text.valueToken = 7;
    // Different numbers are used for the record and the defaults, so the checks after the save can
    // tell the slots apart.
    pict.imageToken = 9;
    form.Defaults()->text.valueToken = 11;
    const std::string saved = dir.file("saved.korvat");
    ASSERT_EQ(form.SaveFile(saved.c_str()), 1);
    // The native fixture has its slots cleared, so equality proves that the tokens set above did
    // not reach the file.
    EXPECT_EQ(readBytes(saved), readBytes(WriteFixture(dir, "rich", "native")));
    // The save must not clear the slots in the open form on its way to writing zeros; the tokens
    // are still in use there.
    EXPECT_EQ(Copy(form.Section<tagKorvatText>()[0]->valueToken), 7u);
    EXPECT_EQ(Copy(form.Defaults()->text.valueToken), 11u);
}

// A form put together through the container's own sections, one record of
// every kind, the way the editing operations will build them.
void BuildForm(FormContainer& form)
{
    // Push gives back an index from 0, and the records below store index + 1. That keeps 0 free to
    // mean no text.
    int label = 0, file = 0, url = 0;
    // The lengths leave out the closing NUL: 10 for the label, 5 for the file name and 9 for the
    // url.
    ASSERT_EQ(form.Strings().Push("Label text", 10, &label), 1);
    ASSERT_EQ(form.Strings().Push("a.bmp", 5, &file), 1);
    ASSERT_EQ(form.Strings().Push("http://x/", 9, &url), 1);

    // Fills the common head of an atom. Atoms are 40 wide and 20 high and start 50 apart, so they
    // do not overlap: 0 to 40, 50 to 90 and so on. strncpy also zeroes the rest of the id, which
    // keeps the saved bytes the same on each run. The cast is needed because x + 40 is an int and
    // braces refuse to narrow it.
    auto head = [](tagKorvatAtom& h, uint32_t tp, const char* id, int16_t x) {
        h.tp = tp;
        std::strncpy(h.id, id, sizeof h.id);
        h.rect = tagRect16{x, 10, static_cast<int16_t>(x + 40), 30};
        h.background = 0xFFFFFF;
    };
    tagKorvatInfo& info = *form.Info();
    // Each atom starts as a copy of the form's default for its kind, so fields not set here hold
    // sensible values rather than stack garbage.
    tagKorvatLine line = info.defaults.line;
    head(line.head, FT_LINE, "Line1", 0);
    line.head.st = FS_LINE_HOR;
    tagKorvatLabel lab = info.defaults.label;
    head(lab.head, FT_LABEL, "Label1", 50);
    lab.str = static_cast<uint32_t>(label + 1);
    lab.url = static_cast<uint32_t>(url + 1);
    tagKorvatText text = info.defaults.text;
    head(text.head, FT_TEXT, "Text1", 100);
    std::strncpy(text.field.caption, "Surname", sizeof text.field.caption);
    text.valueToken = 3; // a value set while the form is open
    tagKorvatMark mark = info.defaults.mark;
    head(mark.head, FT_MARK, "Mark1", 150);
    mark.value = 0xFF;
    tagKorvatPict pict = info.defaults.pict;
    head(pict.head, FT_PICT, "Pict1", 200);
    pict.fileName = static_cast<uint32_t>(file + 1);
    // Links, fonts and the database field have no default taken here and start zeroed instead; an
    // unset byte would otherwise go into the file as it is.
    tagKorvatLink link{};
    std::strncpy(link.id, "Link1", sizeof link.id);
    std::strncpy(link.atomA, "Line1", sizeof link.atomA);
    std::strncpy(link.atomB, "Text1", sizeof link.atomB);
    link.mask = 0x1;
    tagKorvatFont fonts[2]{};
    fonts[0].height = -10;
    std::strncpy(fonts[0].fontName, "Arial", sizeof fonts[0].fontName);
    fonts[1].weight = 700;
    std::strncpy(fonts[1].fontName, "Courier New", sizeof fonts[1].fontName);
    tagKorvatDbField db{};
    std::strncpy(db.id, "DB1", sizeof db.id);

    ASSERT_EQ(form.Section<tagKorvatLine>().Push(&line), 1);
    ASSERT_EQ(form.Section<tagKorvatLabel>().Push(&lab), 1);
    ASSERT_EQ(form.Section<tagKorvatText>().Push(&text), 1);
    ASSERT_EQ(form.Section<tagKorvatMark>().Push(&mark), 1);
    ASSERT_EQ(form.Section<tagKorvatPict>().Push(&pict), 1);
    ASSERT_EQ(form.Section<tagKorvatLink>().Push(&link), 1);
    ASSERT_EQ(form.Section<tagKorvatFont>().Push(&fonts[0]), 1);
    ASSERT_EQ(form.Section<tagKorvatFont>().Push(&fonts[1]), 1);
    ASSERT_EQ(form.Section<tagKorvatDbField>().Push(&db), 1);
    // The header keeps its own record counts beside the sections, so they are set by hand to match
    // the pushes above. Forgetting one would leave header and section at odds.
    info.totals.lines = info.totals.labels = info.totals.texts = info.totals.marks = info.totals.picts = 1;
    info.totals.links = 1;
    info.totals.fonts = 2;
    // One handle for each of the five atoms, in the order in which they were pushed.
    for (uint32_t tp : {FT_LINE, FT_LABEL, FT_TEXT, FT_MARK, FT_PICT}) {
        const tagKorvatHAtom h{tp, 0};
        ASSERT_EQ(form.Handles().Push(&h), 1);
    }
    ASSERT_EQ(form.TransMasks().Create(25, 25), 1);
    ASSERT_EQ(form.BaseMasks().Create(25, 25), 1);
    *form.TransMasks()[1] = 0x0101;
}

TEST(FormFile, FormBuiltInMemorySavesLoadsAndSavesAgainIdentically)
{
    ScratchDir dir;
    FormContainer form;
    BuildForm(form);
    const std::string first = dir.file("first.korvat");
    const std::string second = dir.file("second.korvat");
    ASSERT_EQ(form.SaveFile(first.c_str()), 1);

    FormContainer loaded;
    ASSERT_EQ(loaded.LoadFile(first.c_str()), 1);
    // The form was built with token 3, which the save wrote as 0. It is put back by hand so that
    // the section comparison, which covers each byte of the record, can succeed. The second save
    // drops it again, so the files still match.
    EXPECT_EQ(Copy(loaded.Section<tagKorvatText>()[0]->valueToken), 0u);
    loaded.Section<tagKorvatText>()[0]->valueToken = 3;
    ExpectSameForm(loaded, form);
    ASSERT_EQ(loaded.SaveFile(second.c_str()), 1);
    EXPECT_EQ(readBytes(second), readBytes(first));
}

// Pushes records of random bytes, which reach every field and the padding, so a byte that is lost
// or moved on the way shows in the comparison. Two things cannot be left to chance: the run-time
// slot, which comes back as 0 from a load, and the kind word of an atom.
template <typename Record>
void AddRandomRecords(FormContainer& form, int count, std::mt19937& random)
{
    for (int i = 0; i < count; ++i) {
        Record record;
        auto* bytes = reinterpret_cast<unsigned char*>(&record);
        for (std::size_t b = 0; b < sizeof record; ++b)
            bytes[b] = static_cast<unsigned char>(random());
        // Only record types with a slot take this branch; for the others the call is not even
        // compiled.
        if constexpr (korvat::WithRunTimeSlot<Record>)
            korvat::ClearRunTimeSlot(record);
        // An atom's kind word must name its section, or the form is refused.
        if constexpr (requires { record.head.tp; }) {
            // Finds the kind by its type: each known kind is turned into its record type, and the
            // one that equals Record gives the word. The lambda looks only at the type of its
            // argument, not at the pointer.
            for (uint32_t kind : korvat::kAtomKinds)
                if (korvat::WithAtomType(kind, false, []<typename R>(R*) { return std::is_same_v<R, Record>; }))
                    record.head.tp = kind;
        }
        ASSERT_EQ(form.Section<Record>().Push(&record), 1);
    }
}

// Blocks smaller and larger than the reader's buffer, and blocks that cross
// its end, all come back as they went out.
TEST(FormFile, LargeFormRoundTrips)
{
    // The fixed seed makes each run produce the same records, so a failure can be repeated.
    std::mt19937 random(7);
    FormContainer form;
    AddRandomRecords<tagKorvatLine>(form, 70, random);   // 13 kB
    AddRandomRecords<tagKorvatLabel>(form, 300, random); // 70 kB
    AddRandomRecords<tagKorvatText>(form, 50, random);   // 51 kB
    AddRandomRecords<tagKorvatMark>(form, 3, random);
    AddRandomRecords<tagKorvatFont>(form, 600, random);  // 78 kB
    // Each text is 6 to 15 characters long, so the pool holds many short entries of uneven length
    // rather than one big block. The index is not needed, hence the null pointer.
    for (int i = 0; i < 5000; ++i) {
        const std::string text = "text " + std::to_string(random());
        ASSERT_EQ(form.Strings().Push(text.c_str(), static_cast<int>(text.size()), nullptr), 1);
    }
    // The totals repeat the numbers pushed above and must be changed together with them. No
    // handles or masks are pushed, so those blocks go out empty beside the large ones.
    tagKorvatTotals& totals = *form.Totals();
    totals.lines = 70;
    totals.labels = 300;
    totals.texts = 50;
    totals.marks = 3;
    totals.fonts = 600;

    ScratchDir dir;
    const std::string path = dir.file("large.korvat");
    ASSERT_EQ(form.SaveFile(path.c_str()), 1);
    FormContainer loaded;
    ASSERT_EQ(loaded.LoadFile(path.c_str()), 1);
    ExpectSameForm(loaded, form);
}

TEST(FormFile, SavingReplacesTheOldFileWholeAndLeavesNothingBeside)
{
    ScratchDir dir;
    const std::string path = dir.file("form.korvat");
    // The old file is far longer than the 3955 bytes of an empty form, so any of its tail left
    // behind would show in the size.
    engine_testing::writeBytes(path, Bytes(100000, 0x5A));
    // Mode 0640 differs from the 0644 a new file commonly gets, so the later check shows that the
    // mode was carried over from the old file.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
                                           | std::filesystem::perms::group_read);
    FormContainer form;
    // The flag is set by hand first; otherwise finding it clear after the save would prove
    // nothing.
    form.SetModified();
    ASSERT_EQ(form.SaveFile(path.c_str()), 1);
    EXPECT_EQ(form.IsModified(), 0);
    EXPECT_EQ(readBytes(path).size(), 3955u);
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
                  | std::filesystem::perms::group_read);
    // One entry in the folder means that no temporary file stayed beside the form.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FormFile, SavingIntoAMissingFolderFailsWithOpenError)
{
    ScratchDir dir;
    FormContainer form;
    const std::string path = dir.file("missing/form.korvat");
    EXPECT_EQ(form.SaveFile(path.c_str()), 0);
    EXPECT_EQ(form.TakeError(), korvat::ER_OPEN);
    // The save must not create the missing parent folder on its way to failing.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

TEST(FormFile, SavingOntoAFolderFailsAndLeavesItAlone)
{
    ScratchDir dir;
    const std::string path = dir.file("folder.korvat");
    std::filesystem::create_directory(path);
    FormContainer form;
    form.SetModified();
    ConsoleRecorder console;
    EXPECT_EQ(form.SaveFile(path.c_str()), 0);
    // A target that cannot be replaced gives ER_WRITE, unlike a missing parent folder, which gives
    // ER_OPEN.
    EXPECT_EQ(form.TakeError(), korvat::ER_WRITE);
    // After a failed save the changes are still unsaved, so the flag has to stay set.
    EXPECT_EQ(form.IsModified(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    ASSERT_FALSE(console.lines().empty());
    // rfind with position 0 can match only at the start, so this is a prefix test. The prefix
    // stops before the line number, which lets the source move without breaking the test.
    EXPECT_EQ(console.lines().back().rfind("*** File form_file.cpp, line ", 0), 0u) << console.lines().back();
}

TEST(FormFile, LoadAndSaveRefuseAClosedFile)
{
    FormContainer form;
    // A default XFile has no file open.
    XFile closed;
    EXPECT_EQ(form.Load(closed), 0);
    EXPECT_EQ(form.TakeError(), korvat::ER_OPEN);
    EXPECT_EQ(form.Save(closed), 0);
    EXPECT_EQ(form.TakeError(), korvat::ER_OPEN);
    // TakeError hands over the error and clears it, so a further call finds none.
    EXPECT_EQ(form.TakeError(), korvat::ER_NONE);
}

TEST(FormFile, NewFormLivesInTheEnginesTemporaryFolder)
{
    ScratchDir home;
    // The variable is set before the form is made, so the form cannot pick up the real home
    // folder.
    const engine_testing::ScopedEnv homeFolder("BASLO_HOME", home.path().string());
    FormContainer form;
    // The path ends in a backslash even where the home folder uses slashes; the test pins this
    // exact mixture.
    EXPECT_EQ(std::string(form.PathName()), home.path().string() + "/tmp\\");
}

} // namespace
