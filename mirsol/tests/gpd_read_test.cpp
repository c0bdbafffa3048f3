/*
 * Tests how a dependency file becomes properties, records and messages. Most tests build the text
 * from literals, let the fixture write it to a scratch folder and load it, then look at the one
 * gpd object that successive loads in a test share. Load returns 1 only when the read got through
 * to the messages. A return of 0 can still leave records behind, so the tests check the result and
 * the record count separately. Refusals are also checked through the captured console lines, which
 * pile up until a test clears them.
 */
#include "gpd/gpd_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gpd_fixtures.h"

#include <engine_testing/heap_peak.h>

namespace {

using mirsol_testing::Entries;
using mirsol_testing::GpdHead;
using mirsol_testing::GpdTest;
using mirsol_testing::GpdText;
using mirsol_testing::W;
using Flags = std::vector<uint32_t>;

// A full file read from end to end: two records whose Error numbers run against the order of the
// messages, so a mix-up of record index and message number would show.
TEST_F(GpdTest, ReadsPropertiesRecordsAndMessages)
{
    ASSERT_EQ(LoadText(GpdHead() + GpdText({
                           "Id=STD_CMP_DATES(<)",
                           "Fields=DateFrom,DateTo",
                           "Flags=EC,W",
                           "Error=2",
                           "Parameters=<",
                           "Logic=IsCheck,OnSubmit",
                           "Comment=Дата окончания не раньше даты начала",
                           "FuncName=cmpDates",
                           "",
                           "Id=CheckInn",
                           "Fields=Inn",
                           "Logic=IsCheck",
                           "Error=1",
                           "",
                           "[Errors]",
                           "Error1=Неверный ИНН",
                           "Error2=Дата окончания раньше даты начала",
                       })),
              1);
    EXPECT_STREQ(gpd.CorrFunctionDLL, "zprules.dll");
    EXPECT_EQ(gpd.CallType, 2);
    EXPECT_STREQ(gpd.ProgId, "Zp.Rules");
    EXPECT_STREQ(gpd.idLogPage, "ZP12");

    ASSERT_EQ(gpd.GetRecordCount(), 2);
    const tagGpdRecord& dates = Record(0);
    EXPECT_STREQ(dates.Id, "STD_CMP_DATES(<)");
    EXPECT_STREQ(dates.Fields, "DateFrom,DateTo");
    EXPECT_EQ(dates.FieldsCount, 2);
    EXPECT_EQ(Entries(dates.Flags, 3), (Flags{0x1001, 0x2, 0}));
    EXPECT_EQ(dates.Error, 2);
    EXPECT_STREQ(dates.Parameters, "<");
    EXPECT_EQ(dates.Logic, 0x110u);
    EXPECT_EQ(dates.Comment, W("Дата окончания не раньше даты начала"));
    EXPECT_STREQ(dates.FuncName, "cmpDates");
    // The default sets the low six bits in each byte of an entry, and it fills the list to its
    // last entry, not just the two fields in use.
    EXPECT_EQ(dates.DepsOnStd[0], 0x3F3F3F3Fu) << "no DepsOnStd line: every letter";
    EXPECT_EQ(dates.DepsOnStd[kGpdMaxFields - 1], 0x3F3F3F3Fu);
    EXPECT_EQ(dates.DepsOnDepsCount, 0);
    EXPECT_STREQ(dates.EvFlds, "DateFrom,DateTo") << "no EvFlds line: the fields";
    EXPECT_EQ(Entries(dates.EvFlgs, 2), (Flags{0x1001, 0x2}));

    EXPECT_EQ(gpd.FindRecordById("CheckInn"), 1);
    EXPECT_EQ(gpd.FindRecordById("STD_CMP_DATES"), -1) << "the whole Id";
    EXPECT_EQ(gpd.GetMessageCount(), 2);
    char text[256] = "untouched";
    // The integer is a record index and not a message number: record 0 has Error=2 and so yields
    // the second message. The overload below takes the record itself.
    EXPECT_EQ(gpd.GetErrorText(text, 0), 1);
    EXPECT_EQ(text, W("Дата окончания раньше даты начала"));
    EXPECT_EQ(gpd.GetErrorText(text, Record(1)), 1);
    EXPECT_EQ(text, W("Неверный ИНН"));
    // There is no record 2, so the call returns 0. GetRecord and CopyRecord answer an index out of
    // range with a null pointer.
    EXPECT_EQ(gpd.GetErrorText(text, 2), 0);
    EXPECT_EQ(gpd.GetRecord(2), nullptr);
    EXPECT_EQ(gpd.GetRecord(-1), nullptr);

    auto copy = std::make_unique<tagGpdRecord>();
    EXPECT_EQ(gpd.CopyRecord(copy.get(), 1), copy.get());
    EXPECT_STREQ(copy->Id, "CheckInn");
    EXPECT_EQ(gpd.CopyRecord(copy.get(), 2), nullptr);
    EXPECT_TRUE(console.lines.empty());
}

// One block after the head; what its record holds.
TEST_F(GpdTest, BlockEdgeCases)
{
    // The block is given line by line without its closing blank line. Members left out of a case
    // expect 0, or an empty list that is later filled up with zeros.
    struct Case {
        const char* what;
        std::vector<std::string_view> block;
        int fieldsCount;
        Flags flags; // the first entries; the rest are 0
        const char* evFlds;
        int evFldsCount;
        Flags evFlgs;
        uint32_t logic = 0;
        uint32_t status = 0;
    };
    // Several cases turn on what a separator or a missing line means. In "e E-W,TNH" the small e,
    // the blank and the dash are skipped, which leaves E and W, 0x3, and N adds no bit to T and H,
    // 0x80010000. In "E,,W" the doubled comma makes no empty group, so W goes to the second field
    // and the third gets 0. The default E appears only in blocks that have neither a Flags nor an
    // EvFlgs line.
    const Case cases[] = {
        {"three fields without Flags get E, and are the event fields",
         {"Id=A", "Fields=a,b,c"}, 3, {1, 1, 1}, "a,b,c", 3, {1, 1, 1}},
        {"letters of a group", {"Id=A", "Fields=a,b", "Flags=EW,ZT"}, 2, {0x3, 0x12000}, "a,b", 2, {0x3, 0x12000}},
        {"other characters count for nothing", {"Id=A", "Fields=a,b", "Flags=e E-W,TNH"}, 2, {0x3, 0x80010000},
         "a,b", 2, {0x3, 0x80010000}},
        {"two commas in a row separate two groups", {"Id=A", "Fields=a,b,c", "Flags=E,,W"}, 3, {0x1, 0x2, 0},
         "a,b,c", 3, {0x1, 0x2, 0}},
        {"an empty Fields value is one field", {"Id=A", "Fields="}, 1, {1}, "", 1, {1}},
        {"no Fields line, no fields", {"Id=A", "Error=1"}, 0, {}, "", 0, {}},
        {"EvFlds before Fields counts one field more", {"Id=A", "EvFlds=x,y", "Fields=a,b"}, 3, {1, 1, 1},
         "x,y", 2, {}},
        {"EvFlgs without Flags leaves the field flags 0",
         {"Id=A", "Fields=a,b", "EvFlds=b", "EvFlgs=AD"}, 2, {}, "b", 1, {0x500}},
        {"event letters and field letters in EvFlgs", {"Id=A", "Fields=a,b", "EvFlds=a,b", "EvFlgs=AE,BGW"}, 2,
         {}, "a,b", 2, {0x101, 0xA02}},
        {"Logic words by comma", {"Id=A", "Logic=IsCheck,OnSubmit"}, 0, {}, "", 0, {}, 0x110},
        {"Logic words by blank", {"Id=A", "Logic=IsConvert IsCheck"}, 0, {}, "", 0, {}, 0x30},
        {"every Logic word", {"Id=A", "Logic=Add;PaintStop;IsCheck;IsConvert;IsFilling;OnSubmit;OnOpen"}, 0, {},
         "", 0, {}, 0x373},
        {"Disabled anywhere in Status", {"Id=A", "Status=now Disabled!"}, 0, {}, "", 0, {}, 0, 1},
        {"any other Status", {"Id=A", "Status=Enabled"}, 0, {}, "", 0, {}, 0, 0},
        {"a key after blanks, and a key inside a line",
         {"Id=A", "  Fields=a,b", "flags are: Flags=W,W"}, 2, {2, 2}, "a,b", 2, {2, 2}},
        {"a line without a key is passed over", {"Id=A", "Fields=a", "; Flags", "Flags=T"}, 1, {0x10000}, "a", 1,
         {0x10000}},
    };
    for (const Case& c : cases) {
        std::string text = GpdHead();
        for (std::string_view line : c.block)
            text += GpdText({line});
        // The blank line closes the block, and the [Errors] section is needed for the load to
        // return 1.
        text += GpdText({"", "[Errors]", "Error1=x"});
        ASSERT_EQ(LoadText(text), 1) << c.what;
        ASSERT_EQ(gpd.GetRecordCount(), 1) << c.what;
        const tagGpdRecord& r = Record(0);
        Flags flags = c.flags, evFlgs = c.evFlgs;
        // Filled up with zeros to the full size, the lists are compared to their last entry, so a
        // flag written past the expected ones fails the case.
        flags.resize(kGpdMaxFields);
        evFlgs.resize(kGpdMaxFields);
        EXPECT_EQ(r.FieldsCount, c.fieldsCount) << c.what;
        EXPECT_EQ(Entries(r.Flags, kGpdMaxFields), flags) << c.what;
        EXPECT_STREQ(r.EvFlds, c.evFlds) << c.what;
        EXPECT_EQ(r.EvFldsCount, c.evFldsCount) << c.what;
        EXPECT_EQ(Entries(r.EvFlgs, kGpdMaxFields), evFlgs) << c.what;
        EXPECT_EQ(r.Logic, c.logic) << c.what;
        EXPECT_EQ(r.Status, c.status) << c.what;
    }
}

TEST_F(GpdTest, DependenciesOnOtherRecordsAndStandardChecks)
{
    // The first record names one that comes later in the file, and the second names itself. Both
    // work because Ids are matched after the whole list of records has been read.
    ASSERT_EQ(LoadText(GpdHead() + GpdText({
                           "Id=Sum",
                           "Fields=a,b",
                           "DepsOnStd=AL,VR",
                           "DepsOnDeps=Nothing,Later(1)",
                           "",
                           "Id=Later(1)",
                           "Fields=c",
                           "DepsOnDeps=Sum",
                           "DepsOnDeps=Sum,Later(1)",
                           "",
                           "[Errors]",
                       })),
              1);
    const tagGpdRecord& sum = Record(0);
    // Two groups fill two entries, A and L giving 0x3, V and R giving 0x30. The third entry has no
    // group and keeps the default.
    EXPECT_EQ(Entries(sum.DepsOnStd, 3), (Flags{0x3, 0x30, 0x3F3F3F3F}));
    ASSERT_EQ(sum.DepsOnDepsCount, 1) << "an Id that names no record is dropped";
    // The unknown Id leaves no gap: Later(1) was second in the text but stands first in the list,
    // as record index 1.
    EXPECT_EQ(sum.DepsOnDeps[0], 1) << "a record further down is found";
    const tagGpdRecord& later = Record(1);
    ASSERT_EQ(later.DepsOnDepsCount, 2) << "the second line replaces the first";
    EXPECT_EQ(later.DepsOnDeps[0], 0);
    EXPECT_EQ(later.DepsOnDeps[1], 1);
}

TEST_F(GpdTest, MessagesEndAtTheFirstMissingNumber)
{
    // Error2 is missing, so reading stops after the first message and Error3 is not stored. Record
    // A, which asks for message 3, then has no text, and the caller's buffer stays as it was.
    ASSERT_EQ(LoadText(GpdHead() + GpdText({"Id=A", "Error=3", "", "Id=B", "Error=1", "", "[Errors]",
                                            "Error1=Первое", "Error3=Третье"})),
              1);
    EXPECT_EQ(gpd.GetMessageCount(), 1);
    char text[256] = "untouched";
    EXPECT_EQ(gpd.GetErrorText(text, 0), 0);
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(gpd.GetErrorText(text, 1), 1);
    EXPECT_EQ(text, W("Первое"));

    const std::string longText(300, 'm');
    ASSERT_EQ(LoadText(GpdHead() + GpdText({"Id=A", "Error=1", "", "[Errors]"}) + "Error1=" + longText + "\r\n"), 1);
    EXPECT_EQ(gpd.GetErrorText(text, 0), 1);
    // The buffer of 256 characters holds 255 of the message and the closing zero.
    EXPECT_EQ(std::string(text), longText.substr(0, 255));
}

TEST_F(GpdTest, ALastBlockEndsAtTheEndOfTheText)
{
    // The text stops in the middle of the block, without a line end or a blank line. The record is
    // still completed with its flags, although the load as a whole returns 0.
    EXPECT_EQ(LoadText(GpdHead() + "Id=A\r\nFields=a,b\r\nFlags=W,E"), 0) << "no [Errors]";
    ASSERT_EQ(gpd.GetRecordCount(), 1);
    EXPECT_EQ(Entries(Record(0).Flags, 2), (Flags{2, 1}));
}

TEST_F(GpdTest, WithoutItsPropertiesOrSectionsAFileGivesNoRecords)
{
    const std::string rest = GpdText({"[Dependencies]", "Id=A", "Error=1", "", "[Errors]", "Error1=x"});
    struct Case {
        const char* what;
        std::string text;
    };
    // Each text lacks one required thing and is otherwise complete, so the failure can be put down
    // to that one alone.
    const Case cases[] = {
        {"no ProgId", GpdText({"[Form Properties]", "CorrFunctionDLL=a.dll", ""}) + rest},
        {"no CorrFunctionDLL", GpdText({"[Form Properties]", "ProgId=P", ""}) + rest},
        {"no [Dependencies]",
         GpdText({"[Form Properties]", "CorrFunctionDLL=a.dll", "ProgId=P", "", "[Errors]", "Error1=x"})},
    };
    for (const Case& c : cases) {
        // The fixture object is reused, so without this load the zero counts below would also hold
        // for an object that had simply stayed empty.
        ASSERT_EQ(LoadText(GpdHead() + rest), 1) << "a good file first: a failed load forgets it";
        EXPECT_EQ(LoadText(c.text), 0) << c.what;
        EXPECT_EQ(gpd.GetRecordCount(), 0) << c.what;
        EXPECT_EQ(gpd.GetMessageCount(), 0) << c.what;
    }
    EXPECT_EQ(gpd.Load(scratch.file("missing.gpd").c_str()), 0);
    EXPECT_EQ(gpd.GetRecordCount(), 0);
}

TEST_F(GpdTest, PropertiesAsTheProfileFunctionsReadThem)
{
    // Section and key names match in any case, and blanks around the equals sign are dropped.
    // ProgId only has to be present: an empty value is accepted here, while a file without the
    // line is refused.
    ASSERT_EQ(LoadText(GpdText({"[form properties]", "corrfunctiondll = zprules.dll", "ProgId=", "",
                                "[Dependencies]", "", "[Errors]"}),
                       "ZP_DET_06_PAGE_ONE.gpd"),
              1);
    EXPECT_STREQ(gpd.CorrFunctionDLL, "zprules.dll");
    EXPECT_STREQ(gpd.ProgId, "") << "present, though empty";
    EXPECT_EQ(gpd.CallType, 0);
    EXPECT_STREQ(gpd.idLogPage, "ZP_DET_06_PAGE_") << "the file's name, cut to 15 characters";

    ASSERT_EQ(LoadText(GpdText({"[Form Properties]", "CorrFunctionDLL=a", "ProgId=b", "idLogPage=",
                                "[Dependencies]", "[Errors]"}),
                       "ZP21.v2.gpd"),
              1);
    // Only the last extension is taken off, so the name keeps its inner dot. The limit of 15
    // characters holds for a value given in the file as well, as the next load shows.
    EXPECT_STREQ(gpd.idLogPage, "ZP21.v2") << "an empty value names the page by the file";
    ASSERT_EQ(LoadText(GpdText({"[Form Properties]", "CorrFunctionDLL=a", "ProgId=b",
                                "idLogPage=ZP_DET_24_PAGE_TWO", "[Dependencies]", "[Errors]"})),
              1);
    EXPECT_STREQ(gpd.idLogPage, "ZP_DET_24_PAGE_");
    char value[32];
    // The size goes in by pointer and must hold the capacity of the buffer before the call.
    int size = sizeof value;
    EXPECT_EQ(gpd.GetProfileString(value, &size, "Form Properties", "ProgId"), 1);
    EXPECT_STREQ(value, "b");
    EXPECT_EQ(gpd.GetProfileInt("Form Properties", "CallType"), 0);
}

// A comment or parameter that holds a key, or a section after the records,
// must not change or make records: the editor writes such texts back.
TEST_F(GpdTest, KeysInsideValuesAndLaterSectionsMakeNoRecords)
{
    // Each of these lines begins with a key of its own, so what follows is value, even where it
    // looks like Id= or Flags=. This differs from a line such as "flags are: Flags=W,W", which
    // starts with no key and is searched for one.
    ASSERT_EQ(LoadText(GpdHead() + GpdText({
                           "Id=A",
                           "Fields=a",
                           "Comment=see Id=B and Fields=x,y",
                           "Parameters=Flags=W",
                           "",
                           "[Form Properties]",
                           "ProgId=Again",
                           "",
                           "[Errors]",
                           "Error1=Неверный Id=7",
                       })),
              1);
    ASSERT_EQ(gpd.GetRecordCount(), 1);
    const tagGpdRecord& a = Record(0);
    EXPECT_STREQ(a.Id, "A");
    EXPECT_STREQ(a.Fields, "a");
    EXPECT_EQ(a.FieldsCount, 1);
    // E is the default for a field without a Flags line. If the text in Parameters were read as
    // flags, this would be 2 for W.
    EXPECT_EQ(a.Flags[0], 1u);
    EXPECT_STREQ(a.Comment, "see Id=B and Fields=x,y");
    EXPECT_STREQ(a.Parameters, "Flags=W");
}

// A bad block stops the read: the records before it stay, the messages are
// not read, and a console line names the block.
TEST_F(GpdTest, ABadBlockStopsTheReadAndKeepsTheRecordsBefore)
{
    const std::string fields64 = [] {
        std::string list = "f0";
        for (int i = 1; i < 64; ++i)
            list += ",f" + std::to_string(i);
        return list;
    }();
    // The block holds strings of its own and not views, because several lines are put together at
    // run time and views of those temporaries would dangle.
    struct Case {
        const char* what;
        std::vector<std::string> block;
        int records = 1; // kept
    };
    // Most cases go just one past a limit or one group past the number of names. The 64 names
    // after an EvFlds line fail because that order counts one field more, making 65, while the
    // same 64 names alone are accepted at the end of this test.
    const Case cases[] = {
        {"Flags against Fields", {"Id=Bad", "Fields=a,b", "Flags=EW"}},
        {"DepsOnStd against Fields", {"Id=Bad", "Fields=a,b", "DepsOnStd=A,L,F"}},
        {"EvFlgs against EvFlds", {"Id=Bad", "Fields=a,b", "EvFlds=a", "EvFlgs=A,B"}},
        {"a Flags group of 11 letters", {"Id=Bad", "Fields=a", "Flags=EWFMCZTHEWF"}},
        {"a DepsOnStd group of 10 letters", {"Id=Bad", "Fields=a", "DepsOnStd=ALFEVRALFE"}},
        {"a later Id of 48 characters", {"Id=Bad", "Id=" + std::string(48, 'i')}},
        {"a FuncName of 48 characters", {"Id=Bad", "FuncName=" + std::string(48, 'f')}},
        {"Parameters of 256 characters", {"Id=Bad", "Parameters=" + std::string(256, 'p')}},
        {"65 fields", {"Id=Bad", "Fields=" + fields64 + ",f64"}},
        {"65 event fields", {"Id=Bad", "Fields=a", "EvFlds=" + fields64 + ",f64"}},
        {"64 fields after EvFlds", {"Id=Bad", "EvFlds=a", "Fields=" + fields64}},
        // Ids are matched once every record is read: all records stay.
        {"a DepsOnDeps Id of 48 characters", {"Id=Bad", "DepsOnDeps=A," + std::string(48, 'd')}, 3},
    };
    for (const Case& c : cases) {
        std::string text = GpdHead() + GpdText({"Id=Good", "Fields=a", "Error=1", ""});
        for (const std::string& line : c.block)
            text += line + "\r\n";
        // The block After is well formed, so a count of 1 shows that the read stopped at Bad
        // instead of skipping it. In the DepsOnDeps case all three are already stored when the Id
        // is refused.
        text += GpdText({"", "Id=After", "", "[Errors]", "Error1=x"});
        // The lines of earlier cases would otherwise add up and break the check for exactly one.
        console.lines.clear();
        EXPECT_EQ(LoadText(text), 0) << c.what;
        EXPECT_EQ(gpd.GetRecordCount(), c.records) << c.what;
        EXPECT_STREQ(Record(0).Id, "Good") << c.what;
        EXPECT_EQ(gpd.GetMessageCount(), 0) << c.what;
        ASSERT_EQ(console.lines.size(), 1u) << c.what;
        EXPECT_NE(console.lines[0].find("\"Bad\""), std::string::npos) << console.lines[0];
    }

    // Within the limits nothing stops.
    console.lines.clear();
    // The longest values that still fit: 47 characters for Id and FuncName, 255 for Parameters and
    // 64 fields. With no EvFlds line the fields are copied, so the event count is 64 too.
    std::string text = GpdHead() + GpdText({"Id=" + std::string(47, 'i'), "Fields=" + fields64,
                                            "FuncName=" + std::string(47, 'f'),
                                            "Parameters=" + std::string(255, 'p'), "", "[Errors]"});
    ASSERT_EQ(LoadText(text), 1);
    EXPECT_EQ(Record(0).FieldsCount, 64);
    EXPECT_EQ(Record(0).EvFldsCount, 64);
    EXPECT_TRUE(console.lines.empty());
}

// Every record takes its full size in memory, so a file of many short
// blocks is bounded by its record count, not by its length in bytes.
TEST_F(GpdTest, RecordsBeyondTheLimitStopTheReadWithinBoundedMemory)
{
    // Each record depends on the first one and on itself, so the check on the last record also
    // shows that an index at the very end of the range is resolved.
    const auto fileOf = [](int records) {
        std::string text = GpdHead();
        for (int i = 0; i < records; ++i)
            text += "Id=R" + std::to_string(i) + "\r\nFields=a\r\nDepsOnDeps=R0,R" + std::to_string(i) + "\r\n\r\n";
        return text + "[Errors]\r\nError1=x\r\n";
    };
    ASSERT_EQ(LoadText(fileOf(kGpdMaxRecords)), 1);
    EXPECT_EQ(gpd.GetRecordCount(), kGpdMaxRecords);
    EXPECT_EQ(Record(kGpdMaxRecords - 1).DepsOnDepsCount, 2);
    EXPECT_EQ(Record(kGpdMaxRecords - 1).DepsOnDeps[1], kGpdMaxRecords - 1);
    EXPECT_TRUE(console.lines.empty());

    // The text is built before the meter is created, so only the load lies between the meter's
    // start and its reading.
    const std::string many = fileOf(2000);
    engine_testing::HeapPeak heap;
    EXPECT_EQ(LoadText(many), 0);
    // Where the heap cannot be measured, the bound of 64 MiB is left out and the other checks
    // still run.
    if (heap.measured()) {
        EXPECT_LT(heap.bytes(), std::size_t{64} << 20);
    }
    EXPECT_EQ(gpd.GetRecordCount(), kGpdMaxRecords) << "the records before the refusal stay";
    EXPECT_EQ(gpd.GetMessageCount(), 0);
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_NE(console.lines[0].find("more than 1024 records"), std::string::npos) << console.lines[0];
}

// The Id that opens a block is shortened without a console line, while a second Id line of 48
// characters in the same block stops the read. The prefix has 29 characters, so the 47 that are
// kept end in 18 of the 60 letters.
TEST_F(GpdTest, TheOpeningIdIsCutAndLongLinesAreCut)
{
    const std::string longId = "STD_CMP_NUMBERS(Sum1,Sum2,=) " + std::string(60, 'c');
    const std::string longComment(600, 'c');
    ASSERT_EQ(LoadText(GpdHead() + GpdText({"Id=" + longId, "Comment=" + longComment, "Fields=a", "", "[Errors]"})),
              1);
    EXPECT_EQ(std::string(Record(0).Id), longId.substr(0, 47));
    EXPECT_EQ(std::string(Record(0).Comment), longComment.substr(0, 255));
    // Fields comes after the overlong comment, so this shows that the cut-off rest of a line is
    // dropped and the next line is read as usual.
    EXPECT_STREQ(Record(0).Fields, "a");
    EXPECT_TRUE(console.lines.empty());
}

} // namespace
