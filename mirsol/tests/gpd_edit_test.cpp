/*
 * Tests the part of the library that changes dependency records in memory and turns their flag
 * lists into text and back. The flag test calls free functions on plain vectors. The others work
 * on the fixture's gpd object, which starts with no messages and is filled through calls rather
 * than from a file. Records refer to messages by a number counted from 1, and the order list
 * refers to records by an index counted from 0, so the tests check that names, flags and numbers
 * still belong together after each edit.
 */
#include "gpd/gpd_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gpd/gpd_flags.h"
#include "gpd_fixtures.h"

namespace {

using mirsol_testing::Entries;
using Flags = std::vector<uint32_t>;

TEST(GpdFlags, LetterTextsBothWays)
{
    // One list of entries is written out three ways, because the same bit means different letters
    // to different writers: 0x101 gives E as field text, A as event text from bit 0x100, and A as
    // DepsOnStd text from bit 0x1.
    struct Case {
        Flags entries;
        const char* fieldText;
        const char* eventText;
        const char* depsOnStdText;
    };
    const Case cases[] = {
        {{0x101}, "E", "A", "A"},
        {{0}, "N", "N", "N"},
        {{0x80013033, 0xF00}, "EWFMCZTH,N", "N,ABDG", "ALVR,N"},
        {{0x3F3F3F3F}, "EWFMCZT", "ABDG", "ALFEVR"},
        // An entry without a letter of its kind is written "N": an empty
        // group would vanish on reading and move the next one up.
        {{0x100, 0x1}, "N,E", "A,N", "N,A"},
        {{}, "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldFlagsToText(c.entries), c.fieldText);
        EXPECT_EQ(EventFlagsToText(c.entries), c.eventText);
        EXPECT_EQ(DepsOnStdToText(c.entries), c.depsOnStdText);

        // Read back, each text keeps the bits its letters stand for.
        Flags read(c.entries.size() + 1, 0xDEAD);
        // The three parses share one list that is not cleared between them, so a parse must assign
        // an entry whole. One that only added bits would keep parts of 0xDEAD or of the letters
        // read before.
        ASSERT_EQ(ParseFieldFlags(c.fieldText, read), 1);
        for (std::size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(read[i], c.entries[i] & kWrittenFieldFlags) << c.fieldText;
        EXPECT_EQ(read.back(), 0xDEADu) << "no entry beyond the groups is written";
        ASSERT_EQ(ParseEventFlags(c.eventText, read), 1);
        for (std::size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(read[i], c.entries[i] & kWrittenEventFlags) << c.eventText;
        ASSERT_EQ(ParseDepsOnStd(c.depsOnStdText, read), 1);
        for (std::size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(read[i], c.entries[i] & kWrittenDepsOnStd) << c.depsOnStdText;
    }

    Flags two(2, 7);
    EXPECT_EQ(ParseEventFlags("EA,DW", two), 1);
    EXPECT_EQ(two, (Flags{0x100, 0x400})) << "event letters only";
    EXPECT_EQ(ParseFieldFlags("E,W,T", two), 0) << "more groups than entries";
    EXPECT_EQ(ParseFieldFlags("EEEEEEEEEEE", two), 0) << "11 letters";
    // Ten field letters are the longest group accepted, and repeating E still gives 1. With a
    // single group only the first entry is written, so the second keeps 0x400 from the event parse
    // above.
    EXPECT_EQ(ParseFieldFlags("EEEEEEEEEE", two), 1);
    EXPECT_EQ(ParseDepsOnStd("AAAAAAAAAA", two), 0) << "10 letters";
    EXPECT_EQ(two, (Flags{1, 0x400})) << "a failed parse writes nothing";

    // Words are found without a separator between them, here 0x40 for IsFilling and 0x200 for
    // OnOpen, and their case matters. On writing, bits without a word are dropped: 0x400 and 0x800
    // of 0xF73 leave no trace.
    EXPECT_EQ(ParseLogic("OnOpenIsFilling"), 0x240u);
    EXPECT_EQ(ParseLogic("ischeck"), 0u);
    EXPECT_EQ(LogicToText(0xF73), "Add,PaintStop,IsCheck,IsConvert,IsFilling,OnSubmit,OnOpen");
    EXPECT_EQ(LogicToText(0x400), "");

    EXPECT_TRUE(AllZero(Flags{0, 0}));
    EXPECT_FALSE(AllZero(Flags{0, 0x80000000}));
    EXPECT_TRUE(AllBytesOne(Flags{0x01010101, 0x01010101}));
    EXPECT_FALSE(AllBytesOne(Flags{1}));
}

// Builds records in code and adds them to the fixture's empty gpd, so these tests need no file.
class GpdEditTest : public mirsol_testing::GpdTest {
protected:
    // A record with the given fields and flags, added with a message.
    int Add(const char* id, const char* fields, Flags flags, const char* message)
    {
        // make_unique value-initializes the record, so a member that is not set below does not
        // hold stray memory.
        auto record = std::make_unique<tagGpdRecord>();
        std::strcpy(record->Id, id);
        std::strcpy(record->Fields, fields);
        std::strcpy(record->EvFlds, fields);
        // Both counts come from the number of flags, not from the commas in the text, so a caller
        // must pass as many flags as names.
        record->FieldsCount = record->EvFldsCount = static_cast<int>(flags.size());
        std::copy(flags.begin(), flags.end(), record->Flags);
        std::copy(flags.begin(), flags.end(), record->EvFlgs);
        return gpd.AddRecord(*record, message);
    }
};

TEST_F(GpdEditTest, MessagesAreNumberedOnceEach)
{
    EXPECT_EQ(gpd.FindError("a"), -1);
    EXPECT_EQ(gpd.AddError("a"), 1);
    EXPECT_EQ(gpd.AddError("b"), 2);
    EXPECT_EQ(gpd.AddError("a"), 1);
    EXPECT_EQ(gpd.FindError("b"), 2);
    const std::string longText(300, 'x');
    EXPECT_EQ(gpd.AddError(longText.c_str()), 3);
    EXPECT_EQ(gpd.AddError(longText.c_str()), 3) << "found as it was stored, cut to 255";
    EXPECT_EQ(gpd.GetMessageCount(), 3);

    // A message that is already stored lends its number, so "b" gives 2. The new text "c" gets 4,
    // since the long text took 3, and a null message leaves Error at 0.
    EXPECT_EQ(Add("A", "a", {1}, "b"), 0);
    EXPECT_EQ(Record(0).Error, 2);
    EXPECT_EQ(Add("B", "a", {1}, "c"), 1);
    EXPECT_EQ(Record(1).Error, 4);
    EXPECT_EQ(Add("C", "a", {1}, nullptr), 2);
    EXPECT_EQ(Record(2).Error, 0);

    EXPECT_EQ(gpd.AddEmptyRecord(), 3);
    const tagGpdRecord& empty = Record(3);
    EXPECT_EQ(empty.Logic, GPD_LOGIC_CHECK);
    EXPECT_EQ(empty.Error, 5) << "the empty message";
    EXPECT_STREQ(empty.Id, "");
    EXPECT_EQ(empty.FieldsCount, 0);
    EXPECT_EQ(empty.DepsOnStd[0], 0u);
    EXPECT_EQ(gpd.AddEmptyRecord(), 4);
    EXPECT_EQ(Record(4).Error, 5);
}

TEST_F(GpdEditTest, FieldListsKeepTheFlagsOfEachName)
{
    ASSERT_EQ(Add("A", "F10,F1,Date", {0x2, 0x1001, 0x10000}, nullptr), 0);
    EXPECT_EQ(gpd.FieldPosition(0, "F1"), 0) << "the first field that begins with the name";
    EXPECT_EQ(gpd.FieldPosition(0, "Date"), 2);
    EXPECT_EQ(gpd.FieldPosition(0, "Sum"), -1);
    EXPECT_EQ(gpd.FieldPosition(1, "F1"), -1);

    // Flags follow the name and not the position: Date moves from place 2 to 0 and takes 0x10000
    // along, while the unknown New starts with GPD_E. Names are compared whole here, unlike in
    // FieldPosition, where F1 also matches F10.
    gpd.SetFields(0, "Date,F1,New");
    const tagGpdRecord& a = Record(0);
    EXPECT_STREQ(a.Fields, "Date,F1,New");
    EXPECT_EQ(a.FieldsCount, 3);
    EXPECT_EQ(Entries(a.Flags, 4), (Flags{0x10000, 0x1001, GPD_E, 0})) << "F1 keeps its own flags, not F10's";
    EXPECT_STREQ(a.EvFlds, "F10,F1,Date") << "the event fields are a list of their own";

    gpd.SetEventFields(0, ",,Date,,X,");
    EXPECT_STREQ(a.EvFlds, "Date,X");
    EXPECT_EQ(a.EvFldsCount, 2);
    EXPECT_EQ(Entries(a.EvFlgs, 3), (Flags{0x10000, GPD_E, 0}));

    // Refused: a name of 32 characters, 65 names, no record.
    gpd.SetFields(0, ("a," + std::string(32, 'n')).c_str());
    std::string names = "n0";
    for (int i = 1; i < 65; ++i)
        names += ",n" + std::to_string(i);
    gpd.SetFields(0, names.c_str());
    gpd.SetFields(-1, "x");
    gpd.SetFields(1, "x");
    gpd.SetFields(0, nullptr);
    EXPECT_STREQ(a.Fields, "Date,F1,New");
    EXPECT_EQ(a.FieldsCount, 3);
    gpd.SetFields(0, std::string(31, 'n').c_str());
    EXPECT_EQ(a.FieldsCount, 1);
    // An empty text clears the list to 0 fields, whereas an empty Fields line in a loaded file
    // counts as one field.
    gpd.SetFields(0, "");
    EXPECT_STREQ(a.Fields, "");
    EXPECT_EQ(a.FieldsCount, 0);
}

TEST_F(GpdEditTest, TheOrderListAndCompactErrors)
{
    // Messages 1 to 4; the ordered records use 4 and 2, an unordered one 3.
    for (const char* text : {"one", "two", "three", "four"})
        gpd.AddError(text);
    Add("A", "a", {1}, "four");
    Add("B", "a", {1}, "three");
    Add("C", "a", {1}, "two");
    Add("D", "a", {1}, "four");

    EXPECT_EQ(gpd.AppendOrder(1, -1), 1);
    EXPECT_EQ(gpd.AppendOrder(3, -1), 1) << "-1 starts the list anew";
    EXPECT_EQ(gpd.AppendOrder(2, 0), 2);
    EXPECT_EQ(gpd.AppendOrder(0, 0), 3);
    EXPECT_EQ(gpd.AppendOrder(9, 0), 4) << "an index outside the records is listed, and passed over";
    std::vector<int> walked;
    int cursor = -1;
    // The cursor starts at -1 and is advanced by the call itself. At the end of the list the call
    // returns -1 and leaves the cursor on the last place, so asking again gives -1 again.
    for (int index; (index = gpd.NextRecordIndex(cursor)) != -1;)
        walked.push_back(index);
    EXPECT_EQ(walked, (std::vector<int>{3, 2, 0, 9}));
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(gpd.NextRecordIndex(cursor), -1);

    EXPECT_EQ(gpd.IsErrorUsed(4), 1);
    EXPECT_EQ(gpd.IsErrorUsed(3), 0) << "B is not in the order list";
    EXPECT_EQ(gpd.IsErrorUsed(1), 0);

    // Only messages used by ordered records stay, and they keep their relative order: "two" goes
    // from 2 to 1 and "four" from 4 to 2, although the list reaches "four" first. Record B keeps
    // its old 3, which is now above the message count.
    gpd.CompactErrors();
    ASSERT_EQ(gpd.GetMessageCount(), 2);
    EXPECT_EQ(gpd.FindError("two"), 1);
    EXPECT_EQ(gpd.FindError("four"), 2);
    EXPECT_EQ(Record(0).Error, 2);
    EXPECT_EQ(Record(2).Error, 1);
    EXPECT_EQ(Record(3).Error, 2);
    EXPECT_EQ(Record(1).Error, 3) << "records outside the order list are not renumbered";

    gpd.RenumberError(2, 7);
    EXPECT_EQ(Record(0).Error, 7);
    EXPECT_EQ(Record(3).Error, 7);
    EXPECT_EQ(Record(2).Error, 1);
}

} // namespace
