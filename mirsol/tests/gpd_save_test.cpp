/*
 * Checks how a dependency file is written from the records in memory. The first test loads a text
 * through the fixture, orders and saves the records, loads the result into a second object,
 * compares the two record by record and then saves again to compare bytes. The second fixes the
 * exact text, with its default lines and renumbered messages, and has Python read it. The third
 * looks at the folder after good and failed saves. A record gets its place through AppendOrder
 * before Save; one without a place is left out of the file.
 */
#include "gpd/gpd_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <engine_testing/tool_run.h>

#include "gpd/gpd_flags.h"
#include "gpd_fixtures.h"

namespace {

using mirsol_testing::Entries;
using mirsol_testing::GpdHead;
using mirsol_testing::GpdTest;
using mirsol_testing::GpdText;
using mirsol_testing::W;

// Bytes go into the string one for one, so a comparison of files also sees carriage returns and
// 8-bit Cyrillic letters.
std::string ReadAll(const std::string& path)
{
    const std::vector<unsigned char> bytes = engine_testing::readBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Works on a copy, so the record keeps its own bits. The masks passed in stand for the bits that
// the file writes; the others may differ after a reload.
std::vector<uint32_t> Masked(const uint32_t* list, int n, uint32_t mask)
{
    std::vector<uint32_t> entries = Entries(list, n);
    for (uint32_t& e : entries)
        e &= mask;
    return entries;
}

// Two records agree in all that the file's text forms carry.
void ExpectSameInText(const tagGpdRecord& a, const tagGpdRecord& b)
{
    // Puts the record's Id into each failure message, since the callers run this in a loop.
    SCOPED_TRACE(a.Id);
    EXPECT_STREQ(a.Id, b.Id);
    EXPECT_STREQ(a.Fields, b.Fields);
    // FieldsCount can differ between equal texts: record Late has 3 after the first load and 2
    // after the second. Only the first min(3, 2) = 2 entries are compared, so neither list is read
    // past its count.
    const int fields = std::min(a.FieldsCount, b.FieldsCount);
    EXPECT_EQ(Masked(a.Flags, fields, kWrittenFieldFlags), Masked(b.Flags, fields, kWrittenFieldFlags));
    EXPECT_EQ(a.Error, b.Error);
    EXPECT_STREQ(a.Parameters, b.Parameters);
    EXPECT_EQ(a.Logic & kWrittenLogic, b.Logic & kWrittenLogic);
    EXPECT_STREQ(a.Comment, b.Comment);
    EXPECT_EQ(a.Status & GPD_STATUS_DISABLED, b.Status & GPD_STATUS_DISABLED);
    EXPECT_EQ(Masked(a.DepsOnStd, fields, kWrittenDepsOnStd), Masked(b.DepsOnStd, fields, kWrittenDepsOnStd));
    // A mismatch returns from this function alone, which keeps the loop below from indexing past
    // the shorter list. The calling test goes on with its next record.
    ASSERT_EQ(a.DepsOnDepsCount, b.DepsOnDepsCount);
    for (int i = 0; i < a.DepsOnDepsCount; ++i)
        EXPECT_EQ(a.DepsOnDeps[i], b.DepsOnDeps[i]);
    EXPECT_STREQ(a.EvFlds, b.EvFlds);
    EXPECT_EQ(a.EvFldsCount, b.EvFldsCount);
    EXPECT_EQ(Masked(a.EvFlgs, a.EvFldsCount, kWrittenEventFlags),
              Masked(b.EvFlgs, b.EvFldsCount, kWrittenEventFlags));
    EXPECT_STREQ(a.FuncName, b.FuncName);
}

TEST_F(GpdTest, SaveAndLoadAgainGiveTheSameRecords)
{
    // The records cover the awkward cases: a comment with Id= and Fields= in mid-line, Logic split
    // by spaces and by commas, two records that depend on each other, a dependency on Missing that
    // no record answers, and Late, whose EvFlds line precedes Fields.
    ASSERT_EQ(LoadText(GpdHead() + GpdText({
                           "Id=STD_CMP_DATES(<=)",
                           "Fields=DateFrom,DateTo",
                           "Flags=EWFMC,AZ",
                           "Error=2",
                           "Parameters=<=",
                           "Logic=IsCheck OnSubmit Add PaintStop",
                           "Comment=Сравнение дат; Id=не ключ, Fields=тоже",
                           "Status=Disabled",
                           "DepsOnStd=ALF,EVR",
                           "DepsOnDeps=CheckInn,Missing",
                           "EvFlds=DateTo,DateFrom",
                           "EvFlgs=E,AB",
                           "FuncName=cmpDates",
                           "",
                           "Id=CheckInn",
                           "Fields=Inn",
                           "Flags=EFMTH",
                           "Error=1",
                           "Logic=IsConvert,IsFilling,OnOpen",
                           "DepsOnDeps=STD_CMP_DATES(<=)",
                           "",
                           "Id=Late",
                           "EvFlds=Sum",
                           "Fields=A1,A2",
                           "EvFlgs=DG",
                           "",
                           "Id=Plain",
                           "Fields=x,y,z",
                           "",
                           "[Errors]",
                           "Error1=Неверный ИНН",
                           "Error2=Дата окончания раньше даты начала",
                           "Error3=Не используется",
                       })),
              1);
    ASSERT_EQ(gpd.GetRecordCount(), 4);
    EXPECT_EQ(Record(2).FieldsCount, 3) << "EvFlds came first";
    // The first record is given -1 and the others 0, which must keep them in the order of the
    // calls; the comparison by index below relies on that.
    for (int i = 0; i < gpd.GetRecordCount(); ++i)
        gpd.AppendOrder(i, i == 0 ? -1 : 0);
    const std::string saved = scratch.file("saved.gpd");
    ASSERT_EQ(gpd.Save(saved.c_str()), 1);
    EXPECT_EQ(gpd.GetMessageCount(), 2) << "the unused message is dropped";

    CGpdFile again;
    ASSERT_EQ(again.Load(saved.c_str()), 1);
    EXPECT_STREQ(again.CorrFunctionDLL, "zprules.dll");
    EXPECT_EQ(again.CallType, 2);
    EXPECT_STREQ(again.ProgId, "Zp.Rules");
    EXPECT_STREQ(again.idLogPage, "ZP12");
    ASSERT_EQ(again.GetRecordCount(), 4);
    for (int i = 0; i < 4; ++i)
        ExpectSameInText(Record(i), *again.GetRecord(i));
    EXPECT_EQ(again.GetRecord(2)->FieldsCount, 2) << "counted anew from the written Fields";
    char first[256], second[256];
    for (int i = 0; i < 4; ++i) {
        // Two messages remain, so four numbers also reach ones without a text, where both objects
        // must give the same answer. The buffers are compared only after a call that reports a
        // text, as they start uninitialised.
        EXPECT_EQ(gpd.GetErrorText(first, i), again.GetErrorText(second, i));
        if (gpd.GetErrorText(first, i)) {
            EXPECT_STREQ(first, second);
        }
    }
    EXPECT_TRUE(console.lines.empty());

    // What was written once is written again byte for byte.
    for (int i = 0; i < again.GetRecordCount(); ++i)
        again.AppendOrder(i, i == 0 ? -1 : 0);
    // A second name keeps saved.gpd for the comparison. Late's FieldsCount fell from 3 to 2
    // between the two saves, and the bytes must not show it.
    const std::string twice = scratch.file("twice.gpd");
    ASSERT_EQ(again.Save(twice.c_str()), 1);
    EXPECT_EQ(ReadAll(twice), ReadAll(saved));
}

TEST_F(GpdTest, SaveWritesTheOrderedRecordsAndTheMessagesTheyUse)
{
    ASSERT_EQ(LoadText(GpdHead() + GpdText({
                           "Id=A",
                           "Fields=a,b",
                           "Flags=EW,A",
                           "Error=3",
                           "Logic=IsCheck",
                           "",
                           "Id=B(1)",
                           "Fields=c",
                           "Error=2",
                           "Parameters=1",
                           "Comment=Итог",
                           "Status=Disabled",
                           "DepsOnStd=AV",
                           "DepsOnDeps=A",
                           "EvFlds=c",
                           "EvFlgs=D",
                           "FuncName=sumB",
                           "",
                           "Id=Unlisted",
                           "",
                           "[Errors]",
                           "Error1=unused",
                           "Error2=Сумма",
                           "Error3=Дата",
                       })),
              1);
    // Record 1 is placed before record 0, and record 2, Unlisted, gets no place, so its Id must
    // not appear in the text.
    gpd.AppendOrder(1, -1);
    gpd.AppendOrder(0, 0);
    const std::string saved = scratch.file("saved.gpd");
    ASSERT_EQ(gpd.Save(saved.c_str()), 1);
    // Message 1 is unused, so 2 becomes 1 and 3 becomes 2, in the records as in [Errors]. B(1) has
    // no Flags line and gets N. A has no EvFlds, so its Fields are repeated there and its flags
    // EW,A are split into Flags=EW,N and EvFlgs=N,A.
    EXPECT_EQ(ReadAll(saved), "[Form Properties]\r\n"
                              "CorrFunctionDLL=zprules.dll\r\n"
                              "CallType=2\r\n"
                              "ProgId=Zp.Rules\r\n"
                              "idLogPage=ZP12\r\n"
                              "\r\n"
                              "[Dependencies]\r\n"
                              "Id=B(1)\r\n"
                              "Fields=c\r\n"
                              "Flags=N\r\n"
                              "Error=1\r\n"
                              "Parameters=1\r\n"
                              "Comment=" + W("Итог") + "\r\n"
                              "Status=Disabled\r\n"
                              "DepsOnStd=AV\r\n"
                              "DepsOnDeps=A\r\n"
                              "EvFlds=c\r\n"
                              "EvFlgs=D\r\n"
                              "FuncName=sumB\r\n"
                              "\r\n"
                              "Id=A\r\n"
                              "Fields=a,b\r\n"
                              "Flags=EW,N\r\n"
                              "Error=2\r\n"
                              "Logic=IsCheck\r\n"
                              "DepsOnStd=ALFEVR,ALFEVR\r\n"
                              "EvFlds=a,b\r\n"
                              "EvFlgs=N,A\r\n"
                              "FuncName=\r\n"
                              "\r\n"
                              "[Errors]\r\n"
                              "Error1=" + W("Сумма") + "\r\n"
                              "Error2=" + W("Дата") + "\r\n");

    // An outside INI reader finds the properties and the messages.
    const engine_testing::ToolRun run =
        engine_testing::runPython({"-c",
                                   "import configparser, sys\n"
                                   "p = configparser.ConfigParser(strict=False, interpolation=None)\n"
                                   "p.read(sys.argv[1], encoding='cp1251')\n"
                                   "f = p['Form Properties']\n"
                                   "print(f['CorrFunctionDLL'], f['CallType'], f['ProgId'], f['idLogPage'])\n"
                                   "print(p['Errors']['Error1'], p['Errors']['Error2'])\n",
                                   saved});
    // The reader needs strict=False because Id and the other keys repeat within [Dependencies],
    // which configparser otherwise rejects as duplicates.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "zprules.dll 2 Zp.Rules ZP12\nСумма Дата\n");
}

TEST_F(GpdTest, SaveReplacesTheFileWholeOrNotAtAll)
{
    ASSERT_EQ(LoadText(GpdHead() + GpdText({"Id=A", "Fields=a", "", "[Errors]"})), 1);
    gpd.AppendOrder(0, -1);
    const std::string target = scratch.file("target.gpd");
    const std::string earlier = scratch.file("earlier.gpd");
    mirsol_testing::WriteText(target, "old bytes");
    // Both names now lead to the same file on disk. Writing into it in place would change what
    // earlier.gpd shows; putting a new file under the name target.gpd does not.
    std::filesystem::create_hard_link(target, earlier);

    ASSERT_EQ(gpd.Save(target.c_str()), 1);
    EXPECT_EQ(ReadAll(earlier), "old bytes") << "a new file took the name; the old one was not written over";
    EXPECT_NE(ReadAll(target).find("Id=A\r\n"), std::string::npos);

    EXPECT_EQ(gpd.Save(scratch.file("no/such/folder/x.gpd").c_str()), 0);
    EXPECT_EQ(gpd.Save(nullptr), 0);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, hence the sort. It goes by byte value, so the capital Z of
    // ZP12.gpd comes before the small letters.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ZP12.gpd", "earlier.gpd", "target.gpd"})) << "no temporary file left";
}

} // namespace
