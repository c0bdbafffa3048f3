// The rules compiler's calls as its two callers make them, and the piece
// protocol they rely on.

#include "mirsol/mirsol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "compile_testing.h"

namespace {

using mirsol_testing::CompileSession;
using mirsol_testing::FileForm;
using mirsol_testing::FormSource;
using mirsol_testing::W;

// A form with two required fields whose files live in a scratch folder. Tests open a
// CompileSession, or call MirsolInit and MirsolDone themselves.
class Exports : public ::testing::Test {
protected:
    Exports() : form("ZP12", scratch.path().string())
    {
        form.AddRequired("F1", true);
        form.AddRequired("F2", false);
    }
    // Must stay declared before form: members are built in this order, and the form takes its
    // folder from here. On the way out the form goes first, while the folder still exists.
    engine_testing::ScratchDir scratch;
    mirsol_testing::ConsoleLines console;
    FileForm form;
};

TEST_F(Exports, PdfConversionGetsEveryPieceThroughGrowingBuffers)
{
    // Enough rules that the handlers outgrow the first buffers.
    for (int i = 3; i <= 12; ++i)
        form.AddRequired("Field" + std::to_string(i), true);
    // Fetches the pieces through the buffer calls; the rest of the test fetches them as strings
    // and compares.
    const mirsol_testing::PdfRun run = mirsol_testing::PdfSequence({form.form});
    EXPECT_TRUE(run.grew);

    // The same pieces as the string getter hands out.
    CompileSession session;
    tagMirsolCompileParm parm{};
    const uint32_t forms[] = {form.form};
    // The list only points to the array, so both must live while the access is being created.
    // Source kind 3 takes such a list, kind 1 a single form.
    tagMirsolFormList list{1, forms};
    ASSERT_EQ(MirsolCreateRulesAccessInstance(&parm.access, 3, &list), 1);
    ASSERT_EQ(MirsolCreateCompileStrategyInstance(&parm.strategy, 4), 1);
    // Mode 3 compiles without an output target; the pieces are then read one at a time.
    parm.mode = 3;
    MirsolCompile(&parm, nullptr);
    MirsolSetFirstPiece(&parm);
    mirsol_testing::Pieces expected;
    std::string name, text;
    while (MirsolGetNextPiece(&parm, &name, &text) == 1)
        expected.emplace_back(name, text);
    // The handlers piece comes first, then one piece for each of the 12 fields: F1, F2 and the ten
    // added above. Strategy 4 puts the form ID before the field name.
    ASSERT_EQ(expected.size(), 13u);
    EXPECT_EQ(expected[1].first, "ZP12_F1");
    EXPECT_EQ(run.handlers, expected);
    EXPECT_GE(expected[0].second.size(), 2048u);
}

TEST_F(Exports, CallsKeepTheirResultsAtTheEdges)
{
    EXPECT_EQ(MirsolDone(nullptr), 1) << "nothing to end";
    CompileSession session;
    tagMirsolCompileParm parm{};
    // A marker address that is only compared, never followed: a failed create must leave the
    // caller's pointer as it was.
    IRulesAccess* untouched = reinterpret_cast<IRulesAccess*>(0x1);
    EXPECT_EQ(MirsolCreateRulesAccessInstance(&untouched, 2, FormSource(form.form)), 0);
    EXPECT_EQ(untouched, reinterpret_cast<IRulesAccess*>(0x1));
    ASSERT_EQ(MirsolCreateRulesAccessInstance(&parm.access, 1, FormSource(form.form)), 1);

    ASSERT_EQ(MirsolCreateCompileStrategyInstance(&parm.strategy, 1), 1);
    parm.mode = 3;
    EXPECT_EQ(MirsolCompile(&parm, nullptr), 1);
    // Mode 0 returns 0, yet the compile takes place, as the pieces read next show.
    parm.mode = 0;
    EXPECT_EQ(MirsolCompile(&parm, nullptr), 0);
    EXPECT_EQ(MirsolSetFirstPiece(&parm), 1);
    std::string name, text;
    EXPECT_EQ(MirsolGetNextPiece(&parm, &name, &text), 1) << "the pieces of a compile in mode 0 are there";
    EXPECT_EQ(name, "!Handlers");

    // Mode 1 writes, mode 2 appends.
    std::ostringstream stream;
    // The mode decides what the second argument is taken for, a stream in mode 1 and a string in
    // mode 2, so it must be changed together with the argument.
    parm.mode = 1;
    EXPECT_EQ(MirsolCompile(&parm, &stream), 1);
    std::string appended = "head;";
    parm.mode = 2;
    EXPECT_EQ(MirsolCompile(&parm, &appended), 1);
    // What the string held stays in front, and compiling again gives the same text.
    EXPECT_EQ(appended, "head;" + stream.str());
    EXPECT_NE(stream.str().find("function OnF2KillFocus() {"), std::string::npos);
    EXPECT_EQ(MirsolCompile(&parm, nullptr), 0) << "no string to put it in";

    ICompileStrategy* kept = parm.strategy;
    EXPECT_EQ(MirsolCreateCompileStrategyInstance(&kept, 5), 0);
    EXPECT_EQ(kept, parm.strategy) << "the place stays as it was";
    // Without a strategy the compile and both piece calls return 0.
    parm.strategy = nullptr;
    EXPECT_EQ(MirsolCompile(&parm, &appended), 0);
    EXPECT_EQ(MirsolSetFirstPiece(&parm), 0);
    EXPECT_EQ(MirsolGetNextPiece(&parm, &name, &text), 0);
}

TEST_F(Exports, InitReloadsTheMessagesAndKeepsFormerInstancesUntilDone)
{
    // Init and Done are called by hand here because the test needs a second Init without a Done
    // between, and later an Init that fails.
    SetMessageLibraryFolder(MESSAGE_LIBRARY_FOLDER);
    ASSERT_EQ(MirsolInit(nullptr), 1);
    tagMirsolCompileParm parm{};
    ASSERT_EQ(MirsolCreateRulesAccessInstance(&parm.access, 1, FormSource(form.form)), 1);
    ASSERT_EQ(MirsolCreateCompileStrategyInstance(&parm.strategy, 1), 1);
    ASSERT_EQ(MirsolInit(nullptr), 1);
    // The instances of before are no longer current but still work.
    parm.mode = 3;
    EXPECT_EQ(MirsolCompile(&parm, nullptr), 1);
    EXPECT_EQ(parm.access->Get(1)->message, W("Поле должно быть заполнено"));
    // The pointers in parm are not to be used after this; the access is created anew below before
    // it is read.
    EXPECT_EQ(MirsolDone(nullptr), 1);
    SetMessageLibraryFolder(nullptr);

    // Without the library the messages are empty and Init says so.
    SetMessageLibraryFolder(scratch.path().c_str());
    EXPECT_EQ(MirsolInit(nullptr), 0);
    ASSERT_EQ(MirsolCreateRulesAccessInstance(&parm.access, 1, FormSource(form.form)), 1);
    EXPECT_EQ(parm.access->Get(1)->message, "");
    EXPECT_EQ(MirsolDone(nullptr), 1);
    // The folder setting outlives the test, so it is put back before the scratch folder goes.
    SetMessageLibraryFolder(nullptr);
}

TEST_F(Exports, BufferGetterFollowsTheTwoCallProtocol)
{
    CompileSession session;
    tagMirsolCompileParm parm{};
    ASSERT_EQ(MirsolCreateRulesAccessInstance(&parm.access, 1, FormSource(form.form)), 1);
    ASSERT_EQ(MirsolCreateCompileStrategyInstance(&parm.strategy, 1), 1);
    parm.mode = 3;
    MirsolCompile(&parm, nullptr);
    MirsolSetFirstPiece(&parm);

    int32_t nameLen = 0, textLen = 0;
    // NULL buffers ask for the lengths, which do not count the closing NUL: "!Handlers" gives 9.
    // The position does not move, so the next call sees the same piece.
    ASSERT_EQ(MirsolGetNextPiece(&parm, nullptr, nameLen, nullptr, textLen), -1);
    const int32_t handlersName = nameLen, handlersText = textLen;
    EXPECT_EQ(handlersName, 9);
    // One byte more for the NUL; the 'x' filling shows whether a refused call wrote anything.
    std::vector<char> name(static_cast<std::size_t>(handlersName) + 1, 'x');
    std::vector<char> text(static_cast<std::size_t>(handlersText) + 1, 'x');

    struct Case {
        int32_t nameCapacity, textCapacity, result;
        bool copied;
    };
    // Capacities include the NUL, the result does not. The case that fits must come last: a
    // refused call stays on the piece, a successful one moves on to F1.
    const Case cases[] = {
        {handlersName, handlersText + 1, -1, false}, // the name's NUL does not fit
        {handlersName + 1, handlersText, -1, false},
        {0, 0, -1, false},
        {-5, handlersText + 1, -1, false},
        {handlersName + 1, handlersText + 1, handlersName + handlersText, true},
    };
    for (const Case& c : cases) {
        nameLen = c.nameCapacity;
        textLen = c.textCapacity;
        EXPECT_EQ(MirsolGetNextPiece(&parm, name.data(), nameLen, text.data(), textLen), c.result) << c.nameCapacity;
        if (!c.copied) {
            EXPECT_EQ(nameLen, c.nameCapacity) << "lengths passed in stay";
            EXPECT_EQ(name[0], 'x') << "nothing copied";
            continue;
        }
        EXPECT_EQ(nameLen, handlersName);
        EXPECT_EQ(textLen, handlersText);
        EXPECT_EQ(std::string(name.data()), "!Handlers");
        EXPECT_EQ(text.back(), '\0');
        EXPECT_EQ(std::strlen(text.data()), static_cast<std::size_t>(handlersText));
    }
    // On to F1, F2, then the end, where NULL buffers give 0.
    ASSERT_EQ(MirsolGetNextPiece(&parm, nullptr, nameLen, nullptr, textLen), -1);
    EXPECT_EQ(nameLen, 2);
    std::string pieceName, pieceText;
    EXPECT_EQ(MirsolGetNextPiece(&parm, &pieceName, &pieceText), 1);
    EXPECT_EQ(pieceName, "F1");
    EXPECT_EQ(MirsolGetNextPiece(&parm, &pieceName, &pieceText), 1);
    EXPECT_EQ(pieceName, "F2");
    // At the end the lengths passed in are left alone, so 77 must survive.
    nameLen = textLen = 77;
    EXPECT_EQ(MirsolGetNextPiece(&parm, nullptr, nameLen, nullptr, textLen), 0);
    EXPECT_EQ(nameLen, 77);
}

TEST_F(Exports, AnEmptyFunctionIsAPieceWithAnEmptyText)
{
    // The form's folder must exist before the function file is written. The file holds only line
    // ends, which leaves no text for the piece.
    std::filesystem::create_directories(scratch.path() / "ZP12");
    mirsol_testing::WriteText(scratch.file("ZP12/usrChk_Blank.js"), "\n\n");
    form.WriteGpd({"Id=Blank(1)", "Fields=F1", "Flags=A", "Logic=IsCheck"}, {});
    CompileSession session;
    tagMirsolCompileParm parm{};
    ASSERT_EQ(MirsolCreateRulesAccessInstance(&parm.access, 1, FormSource(form.form)), 1);
    ASSERT_EQ(MirsolCreateCompileStrategyInstance(&parm.strategy, 3), 1);
    parm.mode = 3;
    MirsolCompile(&parm, nullptr);
    MirsolSetFirstPiece(&parm);
    char name[32], text[4] = {'x', 'x', 'x', 'x'};
    int32_t nameLen = sizeof name, textLen = sizeof text;
    // The result is the name's 17 characters plus 0 for the text, so an empty piece still differs
    // from the 0 that marks the end.
    EXPECT_EQ(MirsolGetNextPiece(&parm, name, nameLen, text, textLen), 17);
    EXPECT_STREQ(name, "ZP12_usrChk_Blank");
    EXPECT_EQ(textLen, 0);
    EXPECT_EQ(text[0], '\0');
    EXPECT_EQ(text[1], 'x') << "only length + 1 bytes are filled";
}

} // namespace
