// Word lists by handle, as the converters and other modules use them.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <baslo/baslo.h>
#include <lodrin/lodrin.h>

#include "lodrin_testing.h"

namespace {

namespace fs = std::filesystem;
using lodrin_testing::ReadFile;
using lodrin_testing::VocTest;
using lodrin_testing::W;
using lodrin_testing::WriteFile;
using Words = std::vector<std::string>;

// The record starts zeroed and at most size - 1 bytes are copied, so both strings end in a NUL
// even when cut. Version 1 is the one LodrinLoadVoc accepts.
tagLodrinLoadVocParm Parm(const std::string& path, const std::string& name, uint32_t flags = 0, int32_t version = 1)
{
    tagLodrinLoadVocParm parm{};
    std::strncpy(parm.path, path.c_str(), sizeof(parm.path) - 1);
    std::strncpy(parm.name, name.c_str(), sizeof(parm.name) - 1);
    parm.version = version;
    parm.flags = flags;
    return parm;
}

// The words of a list as the converters walk it.
Words Walk(int32_t handle)
{
    Words words;
    // The argument 1 starts the walk and 0 continues it; the number 0 ends it, which is why words
    // count from one. A null word is kept as "(null)", since a string cannot be made from a null
    // pointer.
    for (int32_t n = LodrinGetNextHandle(handle, 1); n != 0; n = LodrinGetNextHandle(handle, 0)) {
        const char* word = nullptr;
        EXPECT_EQ(LodrinGetWord(handle, &word, n), 1);
        words.emplace_back(word ? word : "(null)");
    }
    return words;
}

// A vocabulary of another type, as the library's whole-text ones are.
class OtherVoc : public CLodrinVoc {
public:
    // Registers itself under the name at once, so that a test can find it by handle without
    // loading a file.
    explicit OtherVoc(const char* name) { Register(LODRIN_TYPE_WHOLE_TEXT, this, name); }
};

class VocHandles : public VocTest {
protected:
    // A list loaded several times needs as many closes, so each handle is closed until GiveVoc
    // finds nothing. A vocabulary owned by the library survives its closes, and without the break
    // the loop would not end. Repeated handles do no harm, as the list is gone by the second
    // round.
    void TearDown() override
    {
        // Whatever a test left open is closed for good.
        for (int32_t handle : loaded_)
            while (CLodrinVoc* voc = CLodrinVoc::GiveVoc(handle))
                if (voc->IsOwnedByLibrary() || !LodrinCloseVoc(handle))
                    break;
        VocTest::TearDown();
    }

    int32_t Load(const std::string& path, const std::string& name, uint32_t flags = 0)
    {
        const tagLodrinLoadVocParm parm = Parm(path, name, flags);
        const int32_t handle = LodrinLoadVoc(&parm);
        // Every result is noted, the 0 of a failed load as well, so TearDown must cope with
        // handles that lead nowhere.
        loaded_.push_back(handle);
        return handle;
    }

private:
    std::vector<int32_t> loaded_;
};

TEST_F(VocHandles, LoadRecordsAreChecked)
{
    const std::string path = Fixture("a.di1", "a\r\n").string();
    for (int32_t version : {0, 2, -1}) {
        const tagLodrinLoadVocParm parm = Parm(path, "A", 0, version);
        EXPECT_EQ(LodrinLoadVoc(&parm), 0) << version;
    }
    EXPECT_EQ(LodrinLoadVoc(nullptr), 0);

    tagLodrinLoadVocParm noNulInName = Parm(path, "");
    // The whole field is filled, leaving no NUL inside it; such a record must be refused, not read
    // on into the next member.
    std::memset(noNulInName.name, 'n', sizeof(noNulInName.name));
    EXPECT_EQ(LodrinLoadVoc(&noNulInName), 0);
    tagLodrinLoadVocParm noNulInPath = Parm("", "P");
    std::memset(noNulInPath.path, 'p', sizeof(noNulInPath.path));
    EXPECT_EQ(LodrinLoadVoc(&noNulInPath), 0);

    // None of these took a registry entry.
    EXPECT_EQ(Load(path, std::string(23, 'x')), 1);
}

TEST_F(VocHandles, AFailedLoadStillTakesAnEntryForItsName)
{
    // The file does not exist yet. The load fails, but the name "A" keeps entry 1, so "B" gets 2
    // and the later load of "A" gets 1.
    EXPECT_EQ(Load("a.di1", "A"), 0);
    EXPECT_EQ(Load(Fixture("b.di1", "b\r\n").string(), "B"), 2);
    Fixture("a.di1", "a\r\n");
    EXPECT_EQ(Load("a.di1", "A"), 1);
}

TEST_F(VocHandles, LoadsOfOneNameShareTheListUntilTheLastClose)
{
    const int32_t first = Load(Fixture("a.di1", "b\r\na\r\n").string(), "A");
    ASSERT_EQ(first, 1);
    // The second load reads nothing: neither its path nor its flags count.
    EXPECT_EQ(Load("missing.di1", "A", LODRIN_VOC_FILE_ORDER), first);
    // Without the file-order flag the words come sorted, though the file has "b" first. The flag
    // of the second load changes nothing.
    EXPECT_EQ(Walk(first), (Words{"a", "b"}));

    // Two loads need two closes: after the first the list still serves its words, after the second
    // it is gone and a further close gives 0.
    EXPECT_EQ(LodrinCloseVoc(first), 1);
    EXPECT_EQ(LodrinGetWordCount(first), 2);
    EXPECT_EQ(LodrinCloseVoc(first), 1);
    EXPECT_EQ(LodrinGetWordCount(first), 0);
    EXPECT_EQ(LodrinCloseVoc(first), 0);
    EXPECT_EQ(LodrinCloseVoc(0), 0);

    EXPECT_EQ(LodrinGetVoc("A"), 0);
    const int32_t again = Load(Fixture("a.di1", "c\r\n").string(), "A");
    // The name keeps its handle even after its list was deleted.
    EXPECT_EQ(again, first);
    // LodrinGetVoc counts as a use of its own, so together with the load it takes two closes to
    // delete the list.
    EXPECT_EQ(LodrinGetVoc("A"), again);
    EXPECT_EQ(LodrinCloseVoc(again), 1);
    EXPECT_EQ(LodrinCloseVoc(again), 1);
    EXPECT_EQ(LodrinGetWordCount(again), 0);
}

TEST_F(VocHandles, TheWalkCountsFromOneAndEnds)
{
    const int32_t three = Load(Fixture("three.di1", "c\r\nb\r\na\r\n").string(), "three");
    const int32_t empty = Load(Fixture("empty.di1", "").string(), "empty");
    ASSERT_NE(three, 0);
    ASSERT_NE(empty, 0);

    // The elements of a braced list are evaluated from left to right, so these calls run in the
    // order written.
    const int32_t steps[] = {LodrinGetNextHandle(three, 1), LodrinGetNextHandle(three, 0),
                             LodrinGetNextHandle(three, 0), LodrinGetNextHandle(three, 0),
                             LodrinGetNextHandle(three, 0)};
    EXPECT_EQ(std::vector<int32_t>(std::begin(steps), std::end(steps)), (std::vector<int32_t>{1, 2, 3, 0, 0}));
    EXPECT_EQ(LodrinGetNextHandle(empty, 1), 0);

    // An unknown handle leaves the counter alone.
    EXPECT_EQ(LodrinGetNextHandle(three, 1), 1);
    EXPECT_EQ(LodrinGetNextHandle(99, 0), 0);
    // The walk goes on from 1 to 2, as if the call with handle 99 had not been made.
    EXPECT_EQ(LodrinGetNextHandle(three, 0), 2);

    // A counter beyond a list that shrank ends the walk.
    EXPECT_EQ(LodrinGetNextHandle(three, 0), 3);
    // The counter stands at 3 when two of the three words go. The next number would lie past the
    // one word left, so the walk ends and stays ended.
    ASSERT_EQ(LodrinRemoveWord(three, "a"), 1);
    ASSERT_EQ(LodrinRemoveWord(three, "b"), 1);
    EXPECT_EQ(LodrinGetNextHandle(three, 0), 0);
    EXPECT_EQ(LodrinGetNextHandle(three, 0), 0);
}

TEST_F(VocHandles, GetWordCountsFromOne)
{
    const int32_t handle = Load(Fixture("w.di1", "b\r\na\r\n").string(), "w");
    ASSERT_NE(handle, 0);
    // Recognised by its address: a pointer that still equals it was not written by the call.
    const char sentinel[] = "untouched";
    struct Case {
        int32_t handle, n, result;
        const char* word;
    };
    // With a known handle a number out of range still gives 1, and the word is set to null. Only
    // the unknown handle gives 0 and leaves the caller's pointer as it was, so callers must check
    // the word as well as the result.
    const Case cases[] = {
        {handle, 1, 1, "a"},       {handle, 2, 1, "b"},    {handle, 0, 1, nullptr},
        {handle, 3, 1, nullptr},   {handle, -1, 1, nullptr}, {handle, INT32_MIN, 1, nullptr},
        {handle + 1, 1, 0, sentinel},
    };
    for (const Case& c : cases) {
        const char* word = sentinel;
        EXPECT_EQ(LodrinGetWord(c.handle, &word, c.n), c.result) << c.n;
        // Null and the sentinel are compared as pointers, real words by their text.
        if (c.word == sentinel || !c.word)
            EXPECT_EQ(word, c.word) << c.n;
        else
            EXPECT_STREQ(word, c.word) << c.n;
    }
}

TEST_F(VocHandles, WordsAreEditedAndFoundByHandle)
{
    const int32_t handle = Load(Fixture("e.di1", "m\r\n").string(), "e");
    ASSERT_NE(handle, 0);
    // The result is the number of words after the call, not the place of the new word.
    EXPECT_EQ(LodrinAddWord(handle, "z"), 2);
    EXPECT_EQ(LodrinAddWord(handle, "a##1"), 3);
    // A word of 256 characters is too long to be stored, so the count stays at 3.
    EXPECT_EQ(LodrinAddWord(handle, std::string(256, 'l').c_str()), 3);
    // A search for "a" finds "a##1", so the part before "##" is enough. The places follow the
    // sorted order "a##1", "m", "z", which puts "z" at 3.
    EXPECT_EQ(LodrinFindWord(handle, "a"), 1);
    EXPECT_EQ(LodrinFindWord(handle, "z"), 3);
    EXPECT_EQ(LodrinFindWord(handle, "q"), 0);
    // Removing a word that is not there also gives 1; the count of 2 below shows that only "m"
    // went.
    EXPECT_EQ(LodrinRemoveWord(handle, "q"), 1);
    EXPECT_EQ(LodrinRemoveWord(handle, "m"), 1);
    EXPECT_EQ(LodrinGetWordCount(handle), 2);

    EXPECT_EQ(LodrinAppendFromFile(handle, Fixture("more.di1", "b\r\n").c_str()), 1);
    EXPECT_EQ(Walk(handle), (Words{"a##1", "b", "z"}));
    EXPECT_EQ(LodrinAppendFromFile(handle, "missing.di1"), 0);
    // CVocSearch::ReadFile sets its state to 0 before reading and back to 1 only on success. After
    // the missing file, even a readable one is therefore turned down.
    EXPECT_EQ(LodrinAppendFromFile(handle, Fixture("more.di1", "c\r\n").c_str()), 0);

    EXPECT_EQ(LodrinRemoveAll(handle), 1);
    EXPECT_EQ(LodrinGetWordCount(handle), 0);

    const int32_t unknown = handle + 5;
    EXPECT_EQ(LodrinAddWord(unknown, "a"), 0);
    EXPECT_EQ(LodrinRemoveWord(unknown, "a"), 0);
    EXPECT_EQ(LodrinRemoveAll(unknown), 0);
    EXPECT_EQ(LodrinFindWord(unknown, "a"), 0);
    EXPECT_EQ(LodrinAppendFromFile(unknown, "more.di1"), 0);
    EXPECT_EQ(LodrinSaveVoc(unknown), 0);
    EXPECT_EQ(LodrinGetWordCount(unknown), 0);
}

TEST_F(VocHandles, SaveVocWritesTheLoadedFileWithoutRepeatsOrEmptyWords)
{
    WriteFile(scratch() / "vocs" / "usr" / "save.di2", "b\r\na\r\n");
    const int32_t handle = Load("..\\vocs\\usr\\save.di2", "#save", LODRIN_VOC_FILE_ORDER);
    ASSERT_NE(handle, 0);
    ASSERT_EQ(LodrinAddWord(handle, "a"), 3);
    ASSERT_EQ(LodrinAddWord(handle, ""), 4);
    EXPECT_EQ(LodrinSaveVoc(handle), 1);
    // Write sorts the list first and, without flags, leaves out the empty word and the second "a".
    EXPECT_EQ(ReadFile(scratch() / "vocs" / "usr" / "save.di2"), "a\r\nb\r\n");
    // Saving has sorted the list in memory too, in spite of the file-order flag, but the repeat
    // and the empty word are dropped from the file only.
    EXPECT_EQ(Walk(handle), (Words{"", "a", "a", "b"}));

    fs::remove_all(scratch() / "vocs");
    // With its folder gone the file cannot be written, and the failure reaches the caller as 0.
    EXPECT_EQ(LodrinSaveVoc(handle), 0);
}

TEST_F(VocHandles, OtherVocabularyTypesAreSharedButServeNoWords)
{
    OtherVoc month("#month");
    const int32_t handle = LodrinGetVoc("#month");
    ASSERT_EQ(handle, month.GetHandle());
    // The name is already registered, so the load shares that entry whatever its type and needs no
    // file.
    EXPECT_EQ(Load("month.di1", "#month"), handle);

    const char* word = "untouched";
    // The count and the word calls tell a wrong type by -1, apart from the 0 of an unknown handle;
    // the other calls give 0 for both.
    EXPECT_EQ(LodrinGetWordCount(handle), -1);
    EXPECT_EQ(LodrinGetWord(handle, &word, 1), -1);
    EXPECT_STREQ(word, "untouched");
    EXPECT_EQ(LodrinGetNextHandle(handle, 1), 0);
    EXPECT_EQ(LodrinAddWord(handle, "a"), 0);
    EXPECT_EQ(LodrinRemoveWord(handle, "a"), 0);
    EXPECT_EQ(LodrinRemoveAll(handle), 0);
    EXPECT_EQ(LodrinFindWord(handle, "a"), 0);
    EXPECT_EQ(LodrinAppendFromFile(handle, "a.di1"), 0);
    EXPECT_EQ(LodrinSaveVoc(handle), 0);
}

// The library's own vocabularies outlive every client's last close (a delete
// of these objects, which do not come from new, would be caught at once).
TEST_F(VocHandles, TheLibrarysOwnVocabulariesAreNeverDeleted)
{
    OtherVoc month("#month");
    // Must be set before the closes below: the object lives on the stack, and deleting it would be
    // an error.
    month.MarkOwnedByLibrary();
    CVocSearch months;
    months.MarkOwnedByLibrary();
    ASSERT_EQ(months.Load(Fixture("month.di1", "jan\r\nfeb\r\n").c_str(), "Month", 0), 1);

    for (const char* name : {"#month", "Month"}) {
        const int32_t handle = LodrinGetVoc(name);
        ASSERT_NE(handle, 0) << name;
        // The first close gives back the use that LodrinGetVoc took, and the second would delete
        // an ordinary list. GiveVoc must still find this one.
        EXPECT_EQ(LodrinCloseVoc(handle), 1) << name;
        EXPECT_EQ(LodrinCloseVoc(handle), 1) << name;
        EXPECT_EQ(CLodrinVoc::GiveVoc(handle) != nullptr, true) << name;
    }
    EXPECT_EQ(LodrinGetWordCount(months.GetHandle()), 2);
}

// The drop-down road of the converters: a user list "..\vocs\usr\<name>.di2"
// in the file's order, walked word by word, closed, and loaded again.
TEST_F(VocHandles, DropDownRoad)
{
    const fs::path file = scratch() / "VOCS" / "USR" / "Passport.di2";
    // Lines that start with "//" are skipped, which leaves four words of the six lines.
    WriteFile(file, W("// паспорта\r\nZP##Заграничный паспорт\r\nRU##Паспорт гражданина\r\n"
                      "##без кода\r\nBIO\r\n// конец\r\n"));
    const std::string fieldVoc = "#passport";

    // The HTML export passes the relative path.
    const int32_t handle = Load("..\\vocs\\usr\\" + fieldVoc.substr(1) + ".di2", fieldVoc, 1);
    ASSERT_NE(handle, 0);
    ASSERT_EQ(LodrinGetWordCount(handle), 4);
    const char* first = nullptr;
    ASSERT_EQ(LodrinGetWord(handle, &first, 1), 1);
    const Words words = Walk(handle);
    EXPECT_EQ(words, (Words{W("ZP##Заграничный паспорт"), W("RU##Паспорт гражданина"), W("##без кода"), "BIO"}));
    Words values;
    // When "##" is missing, find gives npos and substr keeps the whole word, so "BIO" is its own
    // value. A word that starts with "##" gives an empty value.
    for (const std::string& word : words)
        values.push_back(word.substr(0, word.find("##")));
    EXPECT_EQ(values, (Words{"ZP", "RU", "", "BIO"}));
    EXPECT_STREQ(first, W("ZP##Заграничный паспорт").c_str()); // still valid before the close
    ASSERT_EQ(LodrinCloseVoc(handle), 1);
    EXPECT_EQ(LodrinGetWordCount(handle), 0);

    const int32_t other = Load(Fixture("other.di2", "x\r\n").string(), "#other", 1);
    // The closed list's handle is not given to another name; "#other" gets the next one.
    EXPECT_EQ(other, handle + 1);
    ASSERT_EQ(LodrinCloseVoc(other), 1);

    // The PDF converter passes the full path it found; the list is read
    // again, and the name keeps its handle.
    WriteFile(file, "NEW##new\r\n");
    char found[BASLO_FIND_BUFFER];
    // The search path mixes "/" and "\" and differs in case from the folders on disk, and the file
    // is found all the same.
    ASSERT_EQ(basloFindFile(found, "passport.di2", (home().string() + "/..\\vocs\\usr").c_str()), 1);
    const int32_t reloaded = Load(found, fieldVoc, 1);
    EXPECT_EQ(reloaded, handle);
    // The new content shows that the file was read again after the close, not served from the old
    // list.
    EXPECT_EQ(Walk(reloaded), Words{"NEW##new"});
    EXPECT_EQ(LodrinCloseVoc(reloaded), 1);
}

} // namespace
