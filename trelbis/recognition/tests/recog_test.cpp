#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <baslo/baslo.h>
#include <common/cp1251_literal.h>
#include <engine_testing/scratch_dir.h>
#include <trelbis/recog.h>

#include "recognition/dump_file.h"
#include "recognition/recog_params.h"
#include "recognition/recog_stages.h"
#include "recognition/recog_state.h"
#include "recognition/time_limit.h"
#include "records/bar_tree.h"
#include "records/result_entry.h"
#include "support/bar_fatal.h"
#include "support/bar_library.h"
#include "tests/recog_test_support.h"

namespace {

using namespace recog_testing;
using namespace common::literals;
using engine_testing::ScratchDir;

const std::string kRootTitle = "Детали баркодов"_cp1251.c_str();

// A symbol the fake driver reports.
struct Symbol {
    std::string text;
    int32_t rect[4];
    int32_t code;
};

// Built-in stages that do what the test says and remember what they saw.
struct FakeRoad {
    int32_t fragments = 3;
    bool fragmentsOutOfMemory = false;
    int driverResult = 0;
    std::vector<Symbol> symbols;
    bool fatalStop = false;
    bool spin = false;       // work until the page's time runs out
    int located = 1;
    BarPdf417Decoded decoded{true, "", 0, {}};
    std::vector<char> decodedBytes;

    int fragmentCalls = 0;
    int pdf417Calls = 0;
    int driverCalls = 0;
    int aztecCalls = 0;
    tagImageAccess* access = nullptr;
    tagBarField field{};
    BarPageAndField copy{};
};

FakeRoad& Road()
{
    static FakeRoad road;
    return road;
}

int32_t FakeFragments(const tagBarField*, int kind, BarFragment** fragments)
{
    EXPECT_EQ(kind, 0);
    ++Road().fragmentCalls;
    // Like the stage will: an array of basloMalloc whatever the count.
    *fragments = static_cast<BarFragment*>(basloMalloc(static_cast<size_t>(Road().fragments) * 16 + 1));
    if (Road().fragmentsOutOfMemory) {
        BarSetErrorCode(BAR_ERR_MEMORY);
        return 0;
    }
    return Road().fragments;
}

int FakePdf417(tagBarField* field, BarFragment*, int32_t count, BarPdf417Decoded* decoded)
{
    ++Road().pdf417Calls;
    Road().field = *field;
    EXPECT_EQ(count, Road().fragments);
    *decoded = Road().decoded;
    if (!Road().decodedBytes.empty())
        decoded->data = Road().decodedBytes.data();
    return Road().located;
}

int FakeDriver(tagImageAccess* access, BarFragment*, int32_t count, tagBarField* field, BarPageAndField* copy,
               tagBarResultList* list)
{
    ++Road().driverCalls;
    Road().access = access;
    Road().field = *field;
    Road().copy = *copy;
    EXPECT_EQ(count, Road().fragments);
    if (Road().spin)
        while (!BarTimeLimitReached()) {
        }
    if (Road().fatalStop)
        BarFatal(15, "UnionEtalonClust");
    for (const Symbol& symbol : Road().symbols) {
        tagBarResultEntry& entry = list->entries[list->count++];
        SplitResultText(symbol.text.c_str(), &entry);
        std::memcpy(entry.rect, symbol.rect, sizeof entry.rect);
        entry.code = symbol.code;
    }
    return Road().driverResult;
}

// The Aztec stage reads no bar fragments: it reports its boxes as found.
int FakeAztec(tagImageAccess* access, tagBarField* field, tagBarResultList*)
{
    ++Road().aztecCalls;
    Road().access = access;
    Road().field = *field;
    return 1;
}

constexpr BarRecogStages kFakeStages{&FakeFragments, &FakePdf417, &FakeDriver, &FakeAztec};

tagBarField Field(const char* name, const char* imagePath = nullptr)
{
    tagBarField field{};
    std::strncpy(field.name, name, sizeof field.name);
    field.imagePath = imagePath;
    field.zone = tagRect16{1, 2, 300, 400};
    return field;
}

// A caller's result full of marks, to see what a call writes.
tagBarResult Untouched()
{
    tagBarResult result;
    std::memset(&result, 'Z', sizeof result);
    return result;
}

bool IsUntouched(const tagBarResult& result)
{
    const tagBarResult marks = Untouched();
    return std::memcmp(&result, &marks, sizeof result) == 0;
}

std::vector<int> Rect(const tagBarResult& result)
{
    return {result.rect.left, result.rect.top, result.rect.right, result.rect.bottom};
}

// Each test starts the library on a folder of its own, without an outside
// recognizer, with the fake stages in place.
class Recog : public ::testing::Test {
protected:
    void SetUp() override
    {
        Road() = FakeRoad{};
        Recording() = Recorded{};
        BarResetDumpNames();
        BarSetErrorCode(0);
        BarSetLibraryFolder(dir_.path().c_str());
        ASSERT_EQ(BAR_Init(), 1); // no struct.ini and no libQuillan.so there
        BarSetRecogStages(&kFakeStages);
        tagBarPage page{};
        page.dpi = 300;
        BAR_PageStart(&page);
    }
    void TearDown() override
    {
        BarSetRecogStages(nullptr);
        BAR_RegisterSkarboTree(nullptr, nullptr);
        BAR_Done();
        BarSetLibraryFolder(nullptr);
        // The shipped parameters and a page without a limit, whatever limit
        // the test gave its pages.
        init_par(TRELBIS_STRUCT_INI, 0);
        BAR_PageStart(nullptr);
    }

    int Recognise(tagBarField& field, tagBarResult& result) { return BAR_RecogField(&access_, &field, &result); }

    ScratchDir dir_;
    tagImageAccess access_{};
    SkarboTreeNode parent_{}; // the caller's tree, alive until the library lets go of it
};

TEST_F(Recog, TheNameGivesTheCodeAndTheRoad)
{
    struct Case {
        std::string name;
        int16_t code;
    };
    const Case cases[] = {
        {"code128", 4}, {"CODABAR", 1}, {"Ean", 2},      {"code39", 3}, {"i2of5", 5},
        {"Ind2Of5", 6}, {"pdf417", 7},  {"aztec", 8},    {"QR", 0},     {"", 0},
        {"CODE128 ", 0}, {"EAN13", 0},  {std::string(64, 'A'), 0},
    };
    for (const Case& c : cases) {
        tagBarField field = Field("");
        std::memcpy(field.name, c.name.data(), c.name.size()); // 64 letters leave no terminator
        field.code = 99;
        tagBarResult result = Untouched();
        Road().pdf417Calls = Road().driverCalls = Road().aztecCalls = Road().fragmentCalls = 0;
        EXPECT_EQ(Recognise(field, result), 1) << c.name;
        EXPECT_EQ(field.code, c.code) << c.name;
        EXPECT_EQ(Road().field.code, c.code) << c.name;
        EXPECT_EQ(Road().pdf417Calls, c.code == 7 ? 1 : 0) << c.name;
        EXPECT_EQ(Road().aztecCalls, c.code == 8 ? 1 : 0) << c.name;
        EXPECT_EQ(Road().fragmentCalls, c.code == 8 ? 0 : 1) << c.name;
        EXPECT_EQ(Road().driverCalls, c.code == 7 || c.code == 8 ? 0 : 1) << c.name;
    }
}

TEST_F(Recog, TheDriverSeesThePageTheFieldAndTheReader)
{
    tagBarPage page{};
    page.dpi = 200;
    for (int i = 0; i < 62; ++i)
        page.description[i] = static_cast<uint8_t>(i + 1);
    EXPECT_EQ(BAR_PageStart(&page), 1);
    EXPECT_NEAR(BarResolutionFactor(), 0.6667, 1e-4);

    tagBarField field = Field("CODE39");
    tagBarResult result = Untouched();
    ASSERT_EQ(Recognise(field, result), 1);
    EXPECT_EQ(Road().access, &access_);
    EXPECT_EQ(std::memcmp(&Road().copy.page, &page, sizeof page), 0);
    EXPECT_EQ(std::memcmp(&Road().copy.field, &field, sizeof field), 0);
    EXPECT_EQ(Road().copy.field.code, BAR_CODE39);
}

TEST_F(Recog, WithoutItsStagesAFieldIsNotRecognised)
{
    ConsoleLines console;
    const BarRecogStages noStages{nullptr, nullptr, nullptr, nullptr};
    BarSetRecogStages(&noStages);
    tagBarField field = Field("CODE128");
    tagBarResult result = Untouched();
    EXPECT_EQ(Recognise(field, result), 0);
    EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_NO_RECOGNIZER);
    EXPECT_TRUE(IsUntouched(result));
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(console.lines()[0].rfind("*** File recog, line ", 0), 0u);

    // Fragments, but no reader for them.
    for (const BarRecogStages stages : {BarRecogStages{&FakeFragments, nullptr, &FakeDriver, &FakeAztec},
                                        BarRecogStages{&FakeFragments, &FakePdf417, nullptr, &FakeAztec}}) {
        BarSetRecogStages(&stages);
        BarSetErrorCode(0);
        tagBarField pdf = Field(stages.pdf417 ? "EAN" : "PDF417");
        EXPECT_EQ(Recognise(pdf, result), 0);
        EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_NO_RECOGNIZER);
    }
    // Aztec without its reader, though the bars and their driver are there.
    const BarRecogStages noAztec{&FakeFragments, &FakePdf417, &FakeDriver, nullptr};
    BarSetRecogStages(&noAztec);
    tagBarField aztec = Field("AZTEC");
    EXPECT_EQ(Recognise(aztec, result), 0);
    EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_NO_RECOGNIZER);
    EXPECT_EQ(Road().driverCalls, 0);
    BarSetRecogStages(&kFakeStages);
}

TEST_F(Recog, NothingToReadLeavesTheResultAlone)
{
    Road().fragments = 0;
    Road().symbols = {{"never", {1, 2, 3, 4}, 4}};
    tagBarField field = Field("CODE128");
    tagBarResult result = Untouched();
    EXPECT_EQ(Recognise(field, result), 1);
    EXPECT_TRUE(IsUntouched(result));
    EXPECT_EQ(Road().driverCalls, 0);
    EXPECT_EQ(BAR_GetErrorCode(), 0);

    // The fragment stage ran out of memory: its code stays.
    Road().fragmentsOutOfMemory = true;
    EXPECT_EQ(Recognise(field, result), 1);
    EXPECT_TRUE(IsUntouched(result));
    EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_MEMORY);

    // Fragments, but the driver read nothing.
    Road() = FakeRoad{};
    EXPECT_EQ(Recognise(field, result), 1);
    EXPECT_TRUE(IsUntouched(result));
}

TEST_F(Recog, TheCallerGetsTheFirstPieceOfTheLastSymbolRead)
{
    Road().symbols = {
        {"first|x", {10, 20, 30, 40}, 4},
        {"second|y|z", {70000, -70000, 32767, -32768}, 3},
        {"", {1, 1, 1, 1}, 3}, // holds no piece: it changes nothing
    };
    tagBarField field = Field("");
    tagBarResult result = Untouched();
    ASSERT_EQ(Recognise(field, result), 1);
    EXPECT_STREQ(result.text, "second");
    EXPECT_EQ(Rect(result), (std::vector<int>{4464, -4464, 32767, -32768})); // cut to 16 bits

    // A text longer than an entry holds reaches the caller bounded.
    Road().symbols = {{std::string(5000, 'L'), {1, 2, 3, 4}, 4}};
    ASSERT_EQ(Recognise(field, result), 1);
    EXPECT_EQ(std::string(result.text), std::string(4095, 'L'));
}

TEST_F(Recog, APieceOutsideItsEntryIsNotRead)
{
    static char elsewhere[] = "elsewhere";
    struct Bad {
        static int Driver(tagImageAccess*, BarFragment*, int32_t, tagBarField*, BarPageAndField*,
                          tagBarResultList* list)
        {
            SplitResultText("good", &list->entries[0]);
            list->entries[0].rect[0] = 5;
            tagBarResultEntry& bad = list->entries[1];
            bad.pieceCount = 1;
            bad.pieces[0] = elsewhere;
            tagBarResultEntry& unterminated = list->entries[2];
            std::memset(unterminated.text, 'U', sizeof unterminated.text);
            unterminated.pieces[0] = unterminated.text + 4000;
            unterminated.pieceCount = 1;
            list->count = 3;
            return 0;
        }
    };
    const BarRecogStages stages{&FakeFragments, &FakePdf417, &Bad::Driver, &FakeAztec};
    BarSetRecogStages(&stages);
    tagBarField field = Field("");
    tagBarResult result = Untouched();
    ASSERT_EQ(Recognise(field, result), 1);
    EXPECT_EQ(std::string(result.text), std::string(96, 'U')); // to the end of its area, terminated
    BarSetRecogStages(&kFakeStages);
}

TEST_F(Recog, TheLastEntriesOfAFullListCount)
{
    for (int i = 0; i < BAR_MAX_RESULTS; ++i)
        Road().symbols.push_back({"s" + std::to_string(i), {i, i, i, i}, 4});
    tagBarField field = Field("");
    tagBarResult result = Untouched();
    ASSERT_EQ(Recognise(field, result), 1);
    EXPECT_STREQ(result.text, "s23");
    EXPECT_EQ(Rect(result), (std::vector<int>{23, 23, 23, 23}));
}

TEST_F(Recog, FailuresOfTheStages)
{
    ConsoleLines console;
    tagBarField field = Field("CODE128");
    tagBarResult result = Untouched();
    Road().driverResult = -10030;
    Road().symbols = {{"read before it failed", {1, 2, 3, 4}, 4}};
    EXPECT_EQ(Recognise(field, result), 0);
    EXPECT_EQ(BAR_GetErrorCode(), -10030);
    EXPECT_TRUE(IsUntouched(result));

    // A fatal stop deep in a recognizer fails the field, not the host.
    Road() = FakeRoad{};
    Road().fatalStop = true;
    EXPECT_EQ(Recognise(field, result), 0);
    EXPECT_EQ(BAR_GetErrorCode(), 15);
    EXPECT_EQ(console.lines(), std::vector<std::string>{"\nERR=15 UnionEtalonClust"});
    EXPECT_TRUE(IsUntouched(result));
    Road().fatalStop = false;
    Road().symbols = {{"after", {1, 2, 3, 4}, 4}};
    EXPECT_EQ(Recognise(field, result), 1);
    EXPECT_STREQ(result.text, "after");
}

TEST_F(Recog, ThePdf417Road)
{
    struct Case {
        const char* what;
        int located;
        BarPdf417Decoded decoded;
        std::vector<char> bytes;
        int result;
        int16_t error;
        const char* text; // nullptr: the caller's result untouched
    };
    const Case cases[] = {
        {"text", 1, {true, "A12|B", 0, {5, 6, 70, 80}}, {}, 1, 0, "A12"},
        {"binary", 1, {true, nullptr, 6, {1, 2, 3, 4}}, {'b', 'i', 'n', '\0', 'x', 'y'}, 1, 0, "bin"},
        {"binary pieces", 1, {true, nullptr, 6, {1, 2, 3, 4}}, {'|', 'A', '|', '|', 'B', '|'}, 1, 0, "|A||B|"},
        {"a bad byte count", 1, {true, "A", -1, {1, 2, 3, 4}}, {}, 0, BAR_ERR_ENTRY, nullptr},
        {"located, nothing read", 1, {false, nullptr, 0, {1, 2, 3, 4}}, {}, 1, 0, nullptr},
        {"an empty text", 1, {true, "", 0, {1, 2, 3, 4}}, {}, 1, 0, nullptr},
        {"not located", 0, {}, {}, 1, 0, nullptr},
        {"the locator failed", -5, {}, {}, 0, BAR_ERR_ENTRY, nullptr},
    };
    for (const Case& c : cases) {
        Road().located = c.located;
        Road().decoded = c.decoded;
        Road().decodedBytes = c.bytes;
        BarSetErrorCode(0);
        tagBarField field = Field("PDF417");
        tagBarResult result = Untouched();
        EXPECT_EQ(Recognise(field, result), c.result) << c.what;
        EXPECT_EQ(BAR_GetErrorCode(), c.error) << c.what;
        if (c.text) {
            EXPECT_STREQ(result.text, c.text) << c.what;
            // The located symbol's rectangle reaches the caller.
            const int16_t* r = c.decoded.rect;
            EXPECT_EQ(Rect(result), (std::vector<int>{r[0], r[1], r[2], r[3]})) << c.what;
        } else {
            EXPECT_TRUE(IsUntouched(result)) << c.what;
        }
    }
}

// Byte-compacted data is one piece of its bytes, '|' and all, as much as
// the text area holds with its terminator; a text is split.
TEST(Pdf417Entry, DataOfAByteCountIsOnePieceWithIt)
{
    struct Case {
        const char* what;
        std::string data;
        int32_t byteCount;
        std::vector<std::string> pieces;
        int32_t pieceBytes;
    };
    const std::string longest = std::string(4093, 'x') + "|y";
    const Case cases[] = {
        {"a text", "A|B", 0, {"A", "B"}, 0},
        {"binary data", "A|B", 3, {"A|B"}, 3},
        {"binary data with a zero byte", std::string("|\0|B", 4), 4, {"|"}, 4},
        {"binary data the area holds", longest, 4095, {longest}, 4095},
        {"binary data one byte longer", longest + "z", 4096, {longest}, 4095},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto entry = std::make_unique<tagBarResultEntry>();
        BarPutPdf417Decoded({true, c.data.c_str(), c.byteCount, {}}, entry.get());
        ASSERT_EQ(entry->pieceCount, int32_t(c.pieces.size()));
        for (size_t k = 0; k < c.pieces.size(); ++k)
            EXPECT_EQ(entry->pieces[k], c.pieces[k]);
        EXPECT_EQ(entry->pieceBytes[0], c.pieceBytes);
    }
}

TEST_F(Recog, APageRunsOutOfTime)
{
    WriteText(dir_.file("struct.ini"),
              CrLf([] {
                  std::vector<std::string> lines = DefaultParameterLines();
                  lines.push_back("[LIMITS]");
                  lines.push_back("PageTimeLimitMs = 200");
                  return lines;
              }()));
    ASSERT_EQ(BAR_Init(), 1);
    tagBarPage page{};
    page.dpi = 300;
    BAR_PageStart(&page);

    Road().spin = true;
    Road().symbols = {{"late", {1, 2, 3, 4}, 4}};
    tagBarField field = Field("CODE128");
    tagBarResult result = Untouched();
    EXPECT_EQ(Recognise(field, result), 0);
    EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_TIME_LIMIT);
    EXPECT_TRUE(IsUntouched(result));
    EXPECT_EQ(Road().driverCalls, 1);

    // The page's time is spent: the next field fails before any stage runs.
    Road().spin = false;
    EXPECT_EQ(Recognise(field, result), 0);
    EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_TIME_LIMIT);
    EXPECT_EQ(Road().fragmentCalls, 1);

    // A new page has its time again.
    BAR_PageStart(&page);
    EXPECT_EQ(Recognise(field, result), 1);
    EXPECT_STREQ(result.text, "late");
}

// The library's root node, switched on as the caller's debug library would.
SkarboTreeNode* RootOn(SkarboTreeNode& parent)
{
    SkarboTreeNode* root = parent.firstChild;
    root->state = 1;
    return root;
}

TEST_F(Recog, WithTheRootOnFieldsAreDrawnLoggedAndDumped)
{
    SkarboServices services = RecordingServices();
    BAR_RegisterSkarboTree(&parent_, &services);
    RootOn(parent_);

    const std::string scan = dir_.file("Scan.tif");
    Road().symbols = {{"Abc|1", {10, 20, 30, 40}, 4}, {"Def", {-1, -2, 70000, 4}, 3}};
    tagBarResult result = Untouched();
    for (int i = 0; i < 3; ++i) {
        tagBarField field = Field("", scan.c_str());
        ASSERT_EQ(Recognise(field, result), 1);
    }
    const std::string expected = "bar#0=Abc\nType=4\nRect=10 30 20 40\n\nbar#1=Def\nType=3\nRect=-1 70000 -2 4\n\n";
    for (const char* name : {"Scan_0.txt", "Scan_1.txt", "Scan_2.txt"})
        EXPECT_EQ(ReadText(dir_.file(name)), expected) << name;
    EXPECT_FALSE(std::filesystem::exists(dir_.file("Scan_3.txt")));

    const Recorded& recorded = Recording();
    const std::vector<std::string> oneField = {
        "active " + kRootTitle,
        "active " + kRootTitle,
        "rect 10 20 30 40 0 255 5 " + kRootTitle,
        "log bar#0=Abc\n",
        "active " + kRootTitle,
        "rect -1 -2 4464 4 0 255 5 " + kRootTitle,
        "log bar#1=Def\n",
        "active " + kRootTitle,
        "wait " + kRootTitle,
    };
    ASSERT_EQ(recorded.calls.size(), 3 * oneField.size());
    EXPECT_EQ(std::vector<std::string>(recorded.calls.begin(), recorded.calls.begin() + 9), oneField);

    // Another image starts again at _0; the path may be written the
    // Windows way, with any case of the same image counting on.
    const std::string otherLower = dir_.path().string() + "\\other.bmp";
    tagBarField other = Field("", otherLower.c_str());
    ASSERT_EQ(Recognise(other, result), 1);
    EXPECT_EQ(ReadText(dir_.file("other_0.txt")), expected);
    const std::string otherUpper = dir_.path().string() + "\\OTHER.png";
    tagBarField upper = Field("", otherUpper.c_str());
    ASSERT_EQ(Recognise(upper, result), 1);
    EXPECT_TRUE(std::filesystem::exists(dir_.file("OTHER_1.txt")));

    // No image path: no dump, and the count goes on where it was.
    tagBarField noPath = Field("");
    ASSERT_EQ(Recognise(noPath, result), 1);
    ASSERT_EQ(Recognise(other, result), 1);
    EXPECT_TRUE(std::filesystem::exists(dir_.file("other_2.txt")));

    // The first image again: it starts at _0 once more.
    std::filesystem::remove(dir_.file("Scan_0.txt"));
    tagBarField again = Field("", scan.c_str());
    ASSERT_EQ(Recognise(again, result), 1);
    EXPECT_EQ(ReadText(dir_.file("Scan_0.txt")), expected);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("Scan_3.txt")));
    EXPECT_STREQ(result.text, "Def");
}

// An image's name is matched as the path layer matches file names: the
// letters of Windows-1251 without regard to case, in a name of UTF-8 or of
// Windows-1251 bytes, a Windows-1251 name also in its UTF-8 spelling, and
// no two letters as one. Each pair in a folder of its own, whose name is
// spelled in UTF-8, as the folders above it may be.
TEST_F(Recog, ImagesOfOneNameInOtherCaseCountOn)
{
    SkarboServices services = RecordingServices();
    BAR_RegisterSkarboTree(&parent_, &services);
    RootOn(parent_);
    Road().symbols = {{"Abc", {10, 20, 30, 40}, 4}};
    struct Case {
        std::string first, second;
        int counter; // of the second image's dump
    };
    const Case cases[] = {
        {"Скан", "сКАН", 1},
        {"Ёлка", "ёЛКА", 1},
        {"\xD1\xEA\xE0\xED", "\xF1\xCA\xC0\xCD", 1}, // "Скан", "сКАН" in Windows-1251
        {"Скан", "\xF1\xCA\xC0\xCD", 1},             // the second in Windows-1251
        {"Page", "pAGE", 1},
        {"С", "Т", 0}, // D0 A1 and D0 A2, whose second bytes are Ў and ў in Windows-1251
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.second);
        const std::string folder = dir_.file("Папка" + std::to_string(i)) + "/";
        std::filesystem::create_directory(folder);
        BarResetDumpNames();
        tagBarResult result = Untouched();
        for (const std::string& name : {c.first, c.second}) {
            const std::string image = folder + name + ".tif";
            tagBarField field = Field("", image.c_str());
            ASSERT_EQ(Recognise(field, result), 1);
        }
        EXPECT_TRUE(std::filesystem::exists(folder + c.second + "_" + std::to_string(c.counter) + ".txt"));
    }
}

TEST_F(Recog, WithTheRootOffNothingIsShownOrDumped)
{
    SkarboServices services = RecordingServices();
    BAR_RegisterSkarboTree(&parent_, &services); // the root's state bits stay clear
    Road().symbols = {{"Abc", {10, 20, 30, 40}, 4}};
    const std::string page = dir_.file("page.tif");
    tagBarField field = Field("", page.c_str());
    tagBarResult result = Untouched();
    ASSERT_EQ(Recognise(field, result), 1);
    EXPECT_STREQ(result.text, "Abc");
    EXPECT_TRUE(Recording().calls.empty());
    EXPECT_FALSE(std::filesystem::exists(dir_.file("page_0.txt")));

    // A dump that cannot be written changes nothing else.
    RootOn(parent_);
    const std::string unwritable = dir_.file("no/such/folder/page.tif");
    tagBarField nowhere = Field("", unwritable.c_str());
    tagBarResult second = Untouched();
    ASSERT_EQ(Recognise(nowhere, second), 1);
    EXPECT_STREQ(second.text, "Abc");
}

TEST(RecogTree, TheRootAndItsHistogramJoinTheCallersTreeOnce)
{
    SkarboTreeNode parent{};
    SkarboTreeNode sibling{};
    BarTreeAddNode(&sibling, "the caller's", &parent);
    SkarboServices services = RecordingServices();
    for (int i = 0; i < 2; ++i)
        BAR_RegisterSkarboTree(&parent, &services);
    SkarboTreeNode* root = BarRecogRoot();
    EXPECT_EQ(parent.firstChild, &sibling);
    EXPECT_EQ(sibling.next, root);
    EXPECT_EQ(root->previous, &sibling);
    EXPECT_EQ(root->next, nullptr);
    EXPECT_EQ(root->parent, &parent);
    EXPECT_EQ(std::string(root->title), kRootTitle);
    EXPECT_EQ(root->firstChild, BarHistogramNode());
    EXPECT_STREQ(BarHistogramNode()->title, "Histogram");
    EXPECT_EQ(BarHistogramNode()->parent, root);
    // The readers' nodes follow, in the order of the modules; Aztec's has
    // two of its own.
    std::vector<std::string> after;
    const SkarboTreeNode* aztec = nullptr;
    for (const SkarboTreeNode* n = BarHistogramNode()->next; n; n = n->next) {
        after.push_back(n->title);
        aztec = n;
    }
    EXPECT_EQ(after, (std::vector<std::string>{"Codabar reading", "Code39 reading", "Code128 reading",
                                               "Code_NEW reading", "Ean reading", "Interleave 2 of 5 reading",
                                               "Industrial 2 of 5 reading", "PDF417", "Aztec"}));
    ASSERT_NE(aztec, nullptr);
    ASSERT_NE(aztec->firstChild, nullptr);
    EXPECT_EQ(std::string(aztec->firstChild->title), "Aztec детали"_cp1251.c_str());
    ASSERT_NE(aztec->firstChild->next, nullptr);
    EXPECT_STREQ(aztec->firstChild->next->title, "Aztec key finding");
    EXPECT_EQ(BarRecogServices(), &services);

    // A title is cut to 63 characters; the rest of the node is cleared.
    SkarboTreeNode node;
    std::memset(static_cast<void*>(&node), 0x7F, sizeof node);
    node.parent = nullptr;
    BarTreeAddNode(&node, std::string(80, 't').c_str(), nullptr);
    EXPECT_EQ(std::string(node.title), std::string(63, 't'));
    EXPECT_EQ(node.state, 0);
    EXPECT_EQ(node.count, 0u);
    EXPECT_EQ(node.firstChild, nullptr);
    BAR_RegisterSkarboTree(nullptr, nullptr);
}

// The children of a node in order, as a viewer walks them; a loop in the
// chain shows as the bound being reached.
std::vector<const SkarboTreeNode*> ChildrenOf(const SkarboTreeNode& parent)
{
    std::vector<const SkarboTreeNode*> children;
    for (const SkarboTreeNode* n = parent.firstChild; n && children.size() < 64; n = n->next)
        children.push_back(n);
    return children;
}

// A viewer's tree: a parent with a child of its own, freed as a whole.
struct ViewerTree {
    SkarboTreeNode parent{};
    SkarboTreeNode own{};
    ViewerTree()
    {
        parent.firstChild = &own;
        own.parent = &parent;
    }
};

// A caller may free the tree the library hangs in and register under a new
// one; under the same parent again, the nodes keep their place and the
// caller's other children stay.
TEST(RecogTree, RegisteringAgainLeavesAFreedTreeAloneAndKeepsTheCallersChildren)
{
    SkarboServices services = RecordingServices();
    auto first = std::make_unique<ViewerTree>();
    BAR_RegisterSkarboTree(&first->parent, &services);
    ASSERT_EQ(ChildrenOf(first->parent).size(), 2u);
    first.reset();

    auto second = std::make_unique<ViewerTree>();
    BAR_RegisterSkarboTree(&second->parent, &services);
    const std::vector<const SkarboTreeNode*> children = ChildrenOf(second->parent);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], &second->own);
    const SkarboTreeNode* root = children[1];
    EXPECT_EQ(std::string(root->title), kRootTitle);
    EXPECT_EQ(root->parent, &second->parent);
    EXPECT_EQ(root->previous, &second->own);
    ASSERT_NE(root->firstChild, nullptr);
    EXPECT_STREQ(root->firstChild->title, "Histogram");

    // The viewer adds a child after the library's root, and the library
    // registers again under the same parent.
    SkarboTreeNode later{};
    later.parent = &second->parent;
    later.previous = second->own.next;
    second->own.next->next = &later;
    BAR_RegisterSkarboTree(&second->parent, &services);
    EXPECT_EQ(ChildrenOf(second->parent), (std::vector<const SkarboTreeNode*>{&second->own, root, &later}));
    EXPECT_EQ(root->previous, &second->own);
    EXPECT_EQ(later.previous, root);
    EXPECT_EQ(ChildrenOf(*root).size(), 10u); // the histogram and the nine readers' nodes, once each
    second.reset();

    // A parent whose only child is the library's root: registered twice,
    // the root stays its one child.
    SkarboTreeNode bare{};
    for (int i = 0; i < 2; ++i) {
        BAR_RegisterSkarboTree(&bare, &services);
        ASSERT_EQ(ChildrenOf(bare).size(), 1u) << i;
        EXPECT_EQ(bare.firstChild->previous, nullptr) << i;
        EXPECT_EQ(std::string(bare.firstChild->title), kRootTitle) << i;
    }
    BAR_RegisterSkarboTree(nullptr, nullptr);
}

// A parent whose chain of children loops is left as it is: the node knows
// its parent but joins no chain, and the call returns.
TEST(RecogTree, AChainOfChildrenThatLoopsIsLeftAlone)
{
    SkarboTreeNode parent{};
    SkarboTreeNode looped{};
    parent.firstChild = &looped;
    looped.next = &looped;
    SkarboTreeNode node{};
    BarTreeAddNode(&node, "late", &parent);
    EXPECT_EQ(node.parent, &parent);
    EXPECT_STREQ(node.title, "late");
    EXPECT_EQ(node.previous, nullptr);
    EXPECT_EQ(node.next, nullptr);
    EXPECT_EQ(parent.firstChild, &looped);
    EXPECT_EQ(looped.next, &looped);
}

TEST(RecogTree, WhenANodeShowsNothing)
{
    SkarboServices services = RecordingServices();
    struct Case {
        const char* what;
        bool services;
        int32_t state;
        uint32_t off, count, threshold;
        bool skip;
    };
    const Case cases[] = {
        {"no services", false, 1, 0, 0, 0, true},
        {"switched off", true, 1, 1, 0, 0, true},
        {"no output bit", true, 0x4, 0, 0, 0, true},
        {"bit 0", true, 0x1, 0, 0, 0, false},
        {"bit 1", true, 0x2, 0, 0, 0, false},
        {"bit 16", true, 0x10000, 0, 0, 0, false},
        {"below its threshold", true, 1, 0, 4, 5, true},
        {"at its threshold", true, 1, 0, 5, 5, false},
    };
    for (const Case& c : cases) {
        SkarboTreeNode node{};
        BarTreeAddNode(&node, c.what, nullptr);
        node.state = c.state;
        node.off = c.off;
        node.count = c.count;
        node.threshold = c.threshold;
        Recording() = Recorded{};
        EXPECT_EQ(BarTreeSkip(c.services ? &services : nullptr, &node), c.skip) << c.what;
        EXPECT_EQ(Recording().calls, c.skip ? std::vector<std::string>{}
                                            : std::vector<std::string>{std::string("active ") + c.what})
            << c.what;
    }
    EXPECT_TRUE(BarTreeSkip(&services, nullptr));
}

TEST(RecogInit, WithoutAnOutsideRecognizerTheLibraryStarts)
{
    ScratchDir dir;
    BarSetLibraryFolder(dir.path().c_str());
    EXPECT_EQ(BAR_Init(), 1);
    EXPECT_EQ(BAR_Init(), 1);
    EXPECT_EQ(BAR_Done(), 0);
    BarSetLibraryFolder(nullptr);
}

} // namespace
