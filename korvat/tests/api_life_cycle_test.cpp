// Forms created, opened, reopened, saved and closed through the exported
// interface; handles, the last error, header records and the form's folder.

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine_testing/child_run.h>
#include <engine_testing/link_in_the_way.h>
#include <engine_testing/long_names.h>
#include <engine_testing/scoped_env.h>
#include <engine_testing/scratch_dir.h>
#include <engine_testing/small_disk.h>
#include <korvat/fixed_text.h>
#include <korvat/korvat.h>

#include "api/value_texts.h"
#include "api_testing.h"

namespace {

using namespace korvat_api_testing;
using engine_testing::ScratchDir;
using korvat::FixedText;

using LifeCycle = ApiTest;

std::vector<std::string> WalkIds(KorvatHandle form, int kind)
{
    std::vector<std::string> ids;
    for (tagKorvatAtom* atom = KorvatGetFirstAtom(form, kind); atom; atom = KorvatGetNextAtom(form))
        ids.push_back(IdOf(atom));
    return ids;
}

tagKorvatFont MakeFont(const char* name, int16_t height)
{
    tagKorvatFont font{};
    font.height = height;
    font.weight = 700;
    font.charSet = 204;
    std::strncpy(font.faceName, name, sizeof font.faceName);
    std::strncpy(font.fontName, name, sizeof font.fontName);
    return font;
}

// A form of every atom kind, with fonts, strings, a link, a block, a
// replicator and database fields.
KorvatHandle BuildRichForm(KorvatHandle form)
{
    Add<tagKorvatLine>(form, "Line1", {10, 10, 200, 12});
    Add<tagKorvatLine>(form, "Line2", {10, 10, 12, 300});
    Add<tagKorvatLabel>(form, "Label1", {20, 20, 120, 40});
    KorvatSetAtomText(form, KorvatGetAtom(form, "Label1"), "\xD4\xE0\xEC\xE8\xEB\xE8\xFF"); // a Cyrillic word
    tagKorvatText* text = Add<tagKorvatText>(form, "Field1", {20, 50, 220, 80});
    std::strcpy(text->field.caption, "surname");
    Add<tagKorvatMark>(form, "Mark1", {230, 50, 245, 65});
    tagKorvatPict* pict = Add<tagKorvatPict>(form, "Picture1", {300, 300, 400, 400});
    pict->fileName = static_cast<uint32_t>(KorvatAddStr(form, "emblem.bmp", -1));

    const int first = KorvatAddFont(form);
    const tagKorvatFont arial = MakeFont("Arial", -12);
    KorvatSetFont(form, first, &arial);
    const int second = KorvatAddFont(form);
    const tagKorvatFont times = MakeFont("Times New Roman", -10);
    KorvatSetFont(form, second, &times);
    Find<tagKorvatText>(form, "Field1")->style.font = static_cast<uint32_t>(second);
    reinterpret_cast<tagKorvatLabel*>(KorvatGetAtom(form, "Label1"))->style.font = static_cast<uint32_t>(first);

    tagKorvatLink link{};
    std::strcpy(link.id, "Link1");
    std::strcpy(link.atomA, "Label1");
    std::strcpy(link.atomB, "Field1");
    link.mask = 0x1;
    KorvatAddLink(form, &link);
    tagKorvatBlock block{};
    std::strcpy(block.id, "Block1");
    KorvatAddBlock(form, &block);
    tagKorvatRpl rpl{};
    std::strcpy(rpl.id, "Rpl1");
    KorvatAddRpl(form, &rpl);
    tagKorvatDbField db[2] = {};
    std::strcpy(db[0].id, "SURNAME");
    std::strcpy(db[1].id, "NAME");
    KorvatSetDbFields(form, 2, db);

    tagKorvatInfo info{};
    KorvatGetInfo(form, &info);
    std::strcpy(info.caption, "Application");
    std::strcpy(info.pageId, "ZP12");
    KorvatSetInfo(form, &info);
    return form;
}

TEST_F(LifeCycle, EveryAtomAndRecordComesBackFromTheFile)
{
    ScratchDir dir;
    const std::string path = dir.file("rich.korvat");
    KorvatHandle form = BuildRichForm(NewForm());
    ASSERT_EQ(KorvatGetError(), KORVAT_ER_NONE);
    tagKorvatInfo saved{};
    KorvatGetInfo(form, &saved);
    tagKorvatDefaults defaults{};
    KorvatGetDefaults(form, &defaults);
    ASSERT_EQ(KorvatSave(form, path.c_str()), 1);
    EXPECT_EQ(KorvatIsModified(form), 0);
    ASSERT_EQ(KorvatClose(&forms.front()), 1);

    const KorvatHandle again = OpenForm(path);
    ASSERT_NE(again, 0u) << KorvatGetError();
    const std::vector<std::string> order = {"Line1", "Line2", "Label1", "Field1", "Mark1", "Picture1"};
    EXPECT_EQ(WalkIds(again, 0), order);
    const std::vector<std::pair<const char*, uint32_t>> kinds = {
        {"Line1", FT_LINE}, {"Line2", FT_LINE}, {"Label1", FT_LABEL},
        {"Field1", FT_TEXT}, {"Mark1", FT_MARK}, {"Picture1", FT_PICT},
    };
    for (const auto& [id, kind] : kinds) {
        const tagKorvatAtom* atom = KorvatGetAtom(again, id);
        ASSERT_NE(atom, nullptr) << id;
        EXPECT_EQ(Copy(atom->tp), kind) << id;
    }
    EXPECT_STREQ(KorvatGetAtomText(again, KorvatGetAtom(again, "Label1")), "\xD4\xE0\xEC\xE8\xEB\xE8\xFF");
    EXPECT_STREQ(KorvatGetStrPtr(again, static_cast<int>(Find<tagKorvatPict>(again, "Picture1")->fileName)),
                 "emblem.bmp");
    EXPECT_EQ(std::string(FixedText(Find<tagKorvatText>(again, "Field1")->field.caption)), "surname");

    tagKorvatFont font{};
    ASSERT_EQ(KorvatGetFont(again, static_cast<int>(Find<tagKorvatText>(again, "Field1")->style.font), &font), 1);
    EXPECT_STREQ(font.faceName, "Times New Roman");
    EXPECT_EQ(KorvatFindFont(again, "Arial"), 1);
    EXPECT_EQ(KorvatGetFont(again, 3, &font), 0);

    EXPECT_EQ(KorvatGetLinksCount(again), 1);
    EXPECT_NE(KorvatGetLink(again, "Link1"), nullptr);
    EXPECT_NE(KorvatGetBlock(again, "Block1"), nullptr);
    EXPECT_NE(KorvatGetRpl(again, "Rpl1"), nullptr);
    int32_t index = -1;
    EXPECT_EQ(KorvatFindDbField(again, const_cast<char*>("NAME"), &index), 1);
    EXPECT_EQ(index, 1);

    tagKorvatInfo info{};
    ASSERT_EQ(KorvatGetInfo(again, &info), &info);
    EXPECT_STREQ(info.caption, "Application");
    EXPECT_STREQ(info.pageId, "ZP12");
    // The post-load pass numbered the atoms and measured the lines: the
    // header differs from the saved one there and nowhere else.
    const tagKorvatTotals totals = *KorvatGetTotals(again, nullptr);
    EXPECT_EQ(Copy(totals.lines), 2);
    EXPECT_EQ(Copy(totals.labels), 1);
    EXPECT_EQ(Copy(totals.texts), 1);
    EXPECT_EQ(Copy(totals.marks), 1);
    EXPECT_EQ(Copy(totals.picts), 1);
    EXPECT_EQ(Copy(totals.fonts), 2);
    EXPECT_EQ(Copy(totals.hLinesLen), 191u);
    EXPECT_EQ(Copy(totals.vLinesLen), 291u);
    info.totals.hLinesLen = saved.totals.hLinesLen;
    info.totals.vLinesLen = saved.totals.vLinesLen;
    info.byteOrder = saved.byteOrder;
    EXPECT_EQ(std::memcmp(&info, &saved, sizeof info), 0);
    tagKorvatDefaults defaultsAgain{};
    EXPECT_EQ(KorvatGetDefaults(again, &defaultsAgain), &defaultsAgain);
    EXPECT_EQ(std::memcmp(&defaultsAgain, &defaults, sizeof defaults), 0);

    EXPECT_EQ(KorvatGetMaxHAtom(again), 6);
    for (int h = 1; h <= 6; ++h) {
        const tagKorvatAtom* atom = KorvatGetAtomByHandle(again, h);
        ASSERT_NE(atom, nullptr);
        EXPECT_EQ(IdOf(atom), order[static_cast<std::size_t>(h - 1)]);
    }
    EXPECT_EQ(KorvatGetLMaskTrans(again, 2, 2), 0x0FDD0FDDu);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_NONE);
    EXPECT_TRUE(reports.assertions.empty());
}

TEST_F(LifeCycle, OpenStripsDeletedAtomsAndReopenKeepsThem)
{
    ScratchDir dir;
    const std::string path = dir.file("deleted.korvat");
    const KorvatHandle form = NewForm();
    Add<tagKorvatLabel>(form, "Gone");
    Add<tagKorvatLabel>(form, "Kept");
    KorvatDeleteAtom(form, KorvatGetAtom(form, "Gone"));
    ASSERT_EQ(KorvatSave(form, path.c_str()), 1);

    const KorvatHandle opened = OpenForm(path);
    ASSERT_NE(opened, 0u);
    EXPECT_EQ(WalkIds(opened, FT_LABEL), std::vector<std::string>{"Kept"});
    EXPECT_EQ(KorvatIsModified(opened), 1);

    ASSERT_EQ(KorvatReOpen(opened, path.c_str()), 1);
    EXPECT_EQ(WalkIds(opened, FT_LABEL), (std::vector<std::string>{"Gone", "Kept"}));
    EXPECT_EQ(KorvatIsModified(opened), 0);
}

TEST_F(LifeCycle, ClosedAndMadeUpHandlesFailCleanly)
{
    KorvatHandle form = KorvatNew();
    ASSERT_NE(form, 0u);
    const KorvatHandle stale = form;
    Add<tagKorvatText>(form, "Field1");
    ASSERT_EQ(KorvatClose(&form), 1);
    EXPECT_EQ(form, 0u);

    const KorvatHandle madeUp = stale + 1000;
    for (KorvatHandle bad : {stale, madeUp, KorvatHandle{0}}) {
        reports.Clear();
        tagKorvatInfo info{};
        info.caption[0] = 'k';
        EXPECT_EQ(KorvatGetInfo(bad, &info), nullptr) << bad;
        EXPECT_EQ(info.caption[0], 'k') << "the buffer is left alone";
        EXPECT_EQ(KorvatGetError(), KORVAT_ER_NOFORM) << bad;
        EXPECT_EQ(KorvatGetAtom(bad, "Field1"), nullptr);
        EXPECT_EQ(KorvatGetError(), KORVAT_ER_NOFORM);
        EXPECT_EQ(reports.Traces(), 2) << bad;
        EXPECT_TRUE(reports.assertions.empty());
    }
    // A second close of the same handle frees nothing twice.
    KorvatHandle again = stale;
    EXPECT_EQ(KorvatClose(&again), 0);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_NOFORM);
}

TEST_F(LifeCycle, ClosingHandleZeroIsQuiet)
{
    KorvatHandle none = 0;
    EXPECT_EQ(KorvatClose(&none), 1);
    EXPECT_TRUE(reports.console.empty());
    EXPECT_EQ(KorvatClose(nullptr), 0);
    EXPECT_EQ(reports.assertions.size(), 1u);
}

TEST_F(LifeCycle, LastErrorIsReadOnceAndAPendingOneIsAsserted)
{
    EXPECT_EQ(OpenForm("/nonexistent/folder/form.korvat"), 0u);
    EXPECT_EQ(KorvatOk(), 0);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_OPEN);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_NONE);
    EXPECT_EQ(KorvatOk(), 1);

    // Two failures without a read between them.
    KorvatGetInfo(0, nullptr);
    EXPECT_EQ(reports.Asserted("__LastErr == ER_NONE"), 0);
    tagKorvatText field{};
    KorvatSetCellOffsets(NewForm(), &field, nullptr, 0);
    EXPECT_EQ(reports.Asserted("__LastErr == ER_NONE"), 1);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_WRONG_CALL);

    // Open, reopen and save start afresh.
    KorvatGetInfo(0, nullptr);
    ScratchDir dir;
    EXPECT_EQ(KorvatSave(forms.back(), dir.file("fresh.korvat").c_str()), 1);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_NONE);
    EXPECT_EQ(reports.Asserted("__LastErr == ER_NONE"), 1);
}

TEST_F(LifeCycle, ErrorMessages)
{
    EXPECT_STREQ(KorvatGetErrorMessage(-1025), "Unknown ID for the first link argument");
    EXPECT_STREQ(KorvatGetErrorMessage(-1026), "Unknown ID for the second link argument");
    EXPECT_STREQ(KorvatGetErrorMessage(-1027), "Duplicated ID");
    EXPECT_STREQ(KorvatGetErrorMessage(-1028), "Unknown ID");
    // Only the low 16 bits count.
    EXPECT_STREQ(KorvatGetErrorMessage(0x10000 - 1026), "Unknown ID for the second link argument");
    for (int code : {0, -1, -6, -1024, -1029, 1025})
        EXPECT_EQ(KorvatGetErrorMessage(code), nullptr) << code;
}

TEST_F(LifeCycle, AFormsOwnCodeFailsItsNextCall)
{
    const KorvatHandle form = NewForm();
    Add<tagKorvatLabel>(form, "Label1");
    tagKorvatLink link{};
    std::strcpy(link.id, "Link1");
    std::strcpy(link.atomA, "Nobody");
    std::strcpy(link.atomB, "Label1");
    EXPECT_EQ(KorvatAddLink(form, &link), 0);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_NONE);

    EXPECT_EQ(KorvatGetLinksCount(form), 0);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_LINK_FIRST_ID);
    EXPECT_NE(KorvatGetAtom(form, "Label1"), nullptr);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_NONE);
}

TEST_F(LifeCycle, CloseReportsAPendingCodeAndFreesTheFormAnyway)
{
    const std::size_t texts = korvat::api::CountValueTexts();
    KorvatHandle form = KorvatNew();
    tagKorvatText* field = Add<tagKorvatText>(form, "Field1");
    KorvatSetValue(form, &field->head, "value");
    tagKorvatLink link{};
    std::strcpy(link.atomA, "Field1");
    std::strcpy(link.atomB, "Nobody");
    KorvatAddLink(form, &link);

    EXPECT_EQ(KorvatClose(&form), 1);
    EXPECT_EQ(form, 0u);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_LINK_SECOND_ID);
    EXPECT_EQ(korvat::api::CountValueTexts(), texts);
}

TEST_F(LifeCycle, FolderOfANewFormOfAnOpenedOneAndOfASavedOne)
{
    ScratchDir home;
    const engine_testing::ScopedEnv homeFolder("BASLO_HOME", home.path().string());
    const KorvatHandle form = NewForm();
    EXPECT_EQ(std::string(KorvatGetPathName(form)), home.path().string() + "/tmp/");
    EXPECT_EQ(KorvatIsModified(form), 0);

    ScratchDir dir;
    const std::string path = dir.file("a.korvat");
    ASSERT_EQ(KorvatSave(form, path.c_str()), 1);
    EXPECT_EQ(std::string(KorvatGetPathName(form)), dir.path().string() + "/");

    // A folder that does not exist: nothing is written and the folder stays.
    EXPECT_EQ(KorvatSave(form, (dir.path() / "missing" / "b.korvat").c_str()), 0);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_OPEN);
    EXPECT_EQ(std::string(KorvatGetPathName(form)), dir.path().string() + "/");

    const KorvatHandle opened = OpenForm(path);
    ASSERT_NE(opened, 0u);
    EXPECT_EQ(std::string(KorvatGetPathName(opened)), dir.path().string() + "/");
    KorvatSetPathName(opened, "relative\\pictures\\");
    EXPECT_STREQ(KorvatGetPathName(opened), "relative\\pictures\\");
    const std::string tooLong(300, 'p');
    KorvatSetPathName(opened, tooLong.c_str());
    EXPECT_STREQ(KorvatGetPathName(opened), "relative\\pictures\\");
}

TEST_F(LifeCycle, HeaderRecordsCopyInAndOut)
{
    const KorvatHandle form = NewForm();
    tagKorvatInfo* own = KorvatGetInfo(form, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Copy(own->form.tp), FT_FORM);
    EXPECT_EQ(Copy(own->xDpi), 300);
    EXPECT_EQ(Copy(own->pageColor), 0xC0C0C0u);
    EXPECT_EQ(KorvatGetTotals(form, nullptr), &own->totals);
    EXPECT_EQ(KorvatGetDefaults(form, nullptr), &own->defaults);

    tagKorvatDefaults defaults{};
    KorvatGetDefaults(form, &defaults);
    defaults.text.maxChars = 12;
    KorvatSetDefaults(form, &defaults);
    EXPECT_EQ(KorvatIsModified(form), 1);
    EXPECT_EQ(Copy(own->defaults.text.maxChars), 12);

    // A header whose counts disagree with the sections would make a file
    // that cannot be read back: the counts stay the form's.
    Add<tagKorvatLine>(form, "Line1");
    tagKorvatTotals totals{};
    KorvatGetTotals(form, &totals);
    totals.lines = 9;
    totals.hLinesLen = 77;
    KorvatSetTotals(form, &totals);
    EXPECT_EQ(Copy(KorvatGetTotals(form, nullptr)->lines), 1);
    EXPECT_EQ(Copy(KorvatGetTotals(form, nullptr)->hLinesLen), 77u);
    ScratchDir dir;
    ASSERT_EQ(KorvatSave(form, dir.file("t.korvat").c_str()), 1);
    EXPECT_NE(OpenForm(dir.file("t.korvat")), 0u);
}

TEST_F(LifeCycle, RecognisedLineSkew)
{
    EXPECT_EQ(KorvatGetRecogLineSkew(0), 0);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_NOFORM);
    EXPECT_TRUE(reports.assertions.empty());

    const KorvatHandle form = NewForm();
    KorvatSetRecogLineSkew(form, -7);
    EXPECT_EQ(KorvatIsModified(form), 1);
    // Read before recognition has linked the form: asserted, still given.
    EXPECT_EQ(KorvatGetRecogLineSkew(form), -7);
    EXPECT_EQ(reports.Asserted("fi.recog_step >= FI_RS_LINKED"), 1);
    KorvatGetInfo(form, nullptr)->recog_step = FI_RS_LINKED;
    EXPECT_EQ(KorvatGetRecogLineSkew(form), -7);
    EXPECT_EQ(reports.Asserted("fi.recog_step >= FI_RS_LINKED"), 1);
}

TEST_F(LifeCycle, LinesAlignThroughTheForm)
{
    const KorvatHandle form = NewForm();
    Add<tagKorvatLine>(form, "Across", {10, 100, 200, 103});
    Add<tagKorvatLine>(form, "Down", {205, 50, 208, 300});
    KorvatAlignLines(form, 4);
    EXPECT_EQ(Copy(KorvatGetAtom(form, "Across")->rect.right), 200);
    KorvatAlignLines(form, 8);
    EXPECT_EQ(Copy(KorvatGetAtom(form, "Across")->rect.right), 208);
    EXPECT_EQ(Copy(KorvatGetAtom(form, "Down")->rect.top), 50);

    KorvatAlignLines(0, 8);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_NOFORM);
}

TEST_F(LifeCycle, FilesThatFailToLoadLoseNothing)
{
    ScratchDir dir;
    const std::string junk = dir.file("junk.korvat");
    engine_testing::writeBytes(junk, std::vector<unsigned char>(4000, 0x12));
    EXPECT_EQ(OpenForm(junk), 0u);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_STRUCTURE);

    // A reload from a bad file keeps the open form as it was.
    const KorvatHandle form = NewForm();
    tagKorvatText* field = Add<tagKorvatText>(form, "Field1");
    KorvatSetValue(form, &field->head, "kept");
    EXPECT_EQ(KorvatReOpen(form, junk.c_str()), 0);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_STRUCTURE);
    EXPECT_EQ(KorvatReOpen(form, dir.file("missing.korvat").c_str()), 0);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_OPEN);
    EXPECT_EQ(ValueOf(form, KorvatGetAtom(form, "Field1")), "kept");
}

// Another user who may write in the folder puts a link to a file of their
// choosing under the save's temporary file, just after it is made or once
// it is written: the save fails, no byte of the form reaches the file the
// link names, and the form file stays the one saved before.
TEST_F(LifeCycle, ALinkPutUnderTheTemporaryFileGetsNothing)
{
    using engine_testing::LinkInTheWay;
    ScratchDir dir;
    const std::string victim = dir.file("notes.txt");
    const std::string path = dir.file("form.korvat");
    const std::vector<unsigned char> notes = {'n', 'o', 't', 'e', 's'};
    engine_testing::writeBytes(victim, notes);
    const KorvatHandle form = BuildRichForm(NewForm());
    ASSERT_EQ(KorvatSave(form, path.c_str()), 1);
    const std::vector<unsigned char> saved = engine_testing::readBytes(path);

    const struct {
        LinkInTheWay::Moment moment;
        int16_t error;
    } cases[] = {{LinkInTheWay::kCreated, KORVAT_ER_OPEN}, {LinkInTheWay::kRenaming, KORVAT_ER_WRITE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "moment " << c.moment);
        LinkInTheWay link(c.moment, victim);
        EXPECT_EQ(KorvatSave(form, path.c_str()), 0);
        EXPECT_EQ(KorvatGetError(), c.error);
        EXPECT_EQ(link.swaps(), 1);
        EXPECT_EQ(engine_testing::readBytes(victim), notes);
        EXPECT_FALSE(std::filesystem::is_symlink(path));
        EXPECT_EQ(engine_testing::readBytes(path), saved);
    }
}

// A form saved under a name as long as a file's name may be is written
// whole, and opens again.
TEST_F(LifeCycle, AFormOfTheLongestNameIsSavedAndOpensAgain)
{
    ScratchDir dir;
    const KorvatHandle form = BuildRichForm(NewForm());
    ASSERT_EQ(KorvatSave(form, dir.file("short.korvat").c_str()), 1);
    const std::vector<unsigned char> saved = engine_testing::readBytes(dir.file("short.korvat"));
    const std::vector<std::string> names = engine_testing::longNames(".korvat");
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        const std::string path = dir.file(name);
        EXPECT_EQ(KorvatSave(form, path.c_str()), 1);
        EXPECT_EQ(engine_testing::readBytes(path), saved);
        const KorvatHandle again = OpenForm(path);
        ASSERT_NE(again, 0u) << KorvatGetError();
        EXPECT_NE(KorvatGetAtom(again, "Picture1"), nullptr);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
              static_cast<std::ptrdiff_t>(names.size() + 1));
}

// A FIFO under a form file's name would stop the open for ever, a device
// would never end: each is refused at once, for opening, reopening and
// saving alike, and the open form keeps what it held.
TEST_F(LifeCycle, NamesThatAreNoRegularFileAreRefusedAtOnce)
{
    ScratchDir dir;
    ASSERT_TRUE(engine_testing::makeFifo(dir.path() / "fifo.korvat"));
    std::filesystem::create_symlink("/dev/zero", dir.path() / "zero.korvat");
    std::filesystem::create_directory(dir.path() / "folder.korvat");
    for (const char* name : {"fifo.korvat", "zero.korvat", "folder.korvat"}) {
        const std::string path = dir.file(name);
        const auto wrong = engine_testing::resultWithin(std::chrono::seconds(1), [&] {
            int wrong = 0;
            if (KorvatOpen(path.c_str()) != 0 || KorvatGetError() != KORVAT_ER_OPEN)
                wrong |= 1;
            const KorvatHandle form = KorvatNew();
            tagKorvatText* field = Add<tagKorvatText>(form, "Field1");
            KorvatSetValue(form, &field->head, "kept");
            if (KorvatReOpen(form, path.c_str()) != 0 || KorvatGetError() != KORVAT_ER_OPEN
                || ValueOf(form, KorvatGetAtom(form, "Field1")) != "kept")
                wrong |= 2;
            if (KorvatSave(form, path.c_str()) != 0)
                wrong |= 4;
            return wrong;
        });
        EXPECT_EQ(wrong, 0) << name << " (1: opened, 2: reopened, 4: saved; none: hung)";
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir.path() / "fifo.korvat"));
}

// Gives `form` many labels, so that its file takes far more room than an
// empty form's.
KorvatHandle BuildLargeForm(KorvatHandle form)
{
    const std::string text(100, 'x');
    for (int16_t n = 0; n < 400; ++n) {
        const std::string id = "Label" + std::to_string(n);
        Add<tagKorvatLabel>(form, id.c_str(), {20, n, 120, static_cast<int16_t>(n + 20)});
        KorvatSetAtomText(form, KorvatGetAtom(form, id.c_str()), text.c_str());
    }
    return form;
}

// On a disk with room for the earlier form file and not for the new one,
// or with none left at all, the save fails and the earlier file keeps every
// byte, whether it would have been replaced or written in place (in a
// folder the writer may not write); with room, the form is saved.
TEST_F(LifeCycle, ASaveThatCannotReachTheDiskWholeKeepsTheEarlierFormFile)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user and to mount a small disk";
    const KorvatHandle earlier = NewForm();
    const KorvatHandle later = BuildLargeForm(NewForm());
    const std::string why = engine_testing::forEveryDisk([&](const auto& w, const auto& d, const auto& scene) {
        const std::string path = (scene.disk.path() / "form.korvat").string();
        ASSERT_EQ(KorvatSave(earlier, path.c_str()), 1);
        const std::vector<unsigned char> saved = engine_testing::readBytes(path);
        ASSERT_TRUE(scene.fillBeside(path, d));

        const bool room = engine_testing::hasRoom(d);
        EXPECT_EQ(engine_testing::runAs(w.user, [&] { return KorvatSave(later, path.c_str()); }), room);
        EXPECT_EQ(engine_testing::readBytes(path) == saved, !room);
        EXPECT_EQ(scene.files(), 1u);
    });
    if (!why.empty())
        GTEST_SKIP() << why;
}

} // namespace
