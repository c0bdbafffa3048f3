// The debug tracer hooks against a recording tracer, DMelk.so, which this
// program finds on its library search path.

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include <lodrin/lodrin.h>
#include <lodrin/lodrin_std.h>

#include "dmelk.h"
#include "lodrin_testing.h"
#include "recording_tracer.h"

namespace {

using lodrin_testing::VocTest;
using lodrin_testing::W;

// Holds the recording tracer open for the whole test and reads back what the hooks called and
// printed through it.
class LodrinTracer : public VocTest {
protected:
    void SetUp() override
    {
        VocTest::SetUp();
        // Opening a library that is already loaded gives the same instance, so the hooks and this
        // fixture share one recording. RTLD_LOCAL keeps its symbols out of the global scope, which
        // is why they are fetched by name below.
        module_ = dlopen("DMelk.so", RTLD_NOW | RTLD_LOCAL);
        // A failed assertion leaves SetUp at once with the function pointers still null. The test
        // body is then skipped, but TearDown runs.
        ASSERT_NE(module_, nullptr) << dlerror();
        calls_ = Symbol<RecorderTextFunction>("Recorder_Calls");
        printed_ = Symbol<RecorderTextFunction>("Recorder_Printed");
        switchOn_ = Symbol<RecorderSwitchOnFunction>("Recorder_SwitchOn");
        refuseEntry_ = Symbol<RecorderIntFunction>("Recorder_RefuseEntry");
        setInitResult_ = Symbol<RecorderIntFunction>("Recorder_SetInitResult");
        setEnabled_ = Symbol<RecorderIntFunction>("Recorder_SetEnabled");
        // The recording lives in the library, so it is reset here to keep one test from seeing the
        // calls of another.
        Symbol<RecorderClearFunction>("Recorder_Reset")();
    }
    void TearDown() override
    {
        // The tracer is ended while this fixture's handle still keeps the library loaded. The
        // handle is released after that, and it is null if SetUp failed.
        LDMelk_Done();
        if (module_)
            dlclose(module_);
        VocTest::TearDown();
    }

    template <typename Function>
    Function Symbol(const char* name)
    {
        auto function = reinterpret_cast<Function>(dlsym(module_, name));
        // An EXPECT, because ASSERT macros need a function that returns void. The null pointer is
        // returned after the failure is reported.
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    // Both readers copy the text into a string, so a later clear of the recording does not change
    // what a test already holds.
    std::string Calls() { return calls_(); }
    std::string Printed() { return printed_(); }

    void* module_ = nullptr;
    RecorderTextFunction calls_ = nullptr;
    RecorderTextFunction printed_ = nullptr;
    RecorderSwitchOnFunction switchOn_ = nullptr;
    RecorderIntFunction refuseEntry_ = nullptr;
    RecorderIntFunction setInitResult_ = nullptr;
    RecorderIntFunction setEnabled_ = nullptr;
};

// The order in which the tracer hands out its entries: 2, 0, 1, 3, 4, 5,
// 7 to 22, 24 to 27, 29, 28, 30 to 73, and 23 last.
std::string FetchCalls(int upTo = -1)
{
    // Entry 6 is not asked for, which leaves 73 of the numbers 0 to 73.
    std::vector<int> order = {2, 0, 1, 3, 4, 5};
    for (int n = 7; n <= 22; ++n)
        order.push_back(n);
    for (int n = 24; n <= 27; ++n)
        order.push_back(n);
    order.push_back(29);
    order.push_back(28);
    for (int n = 30; n <= 73; ++n)
        order.push_back(n);
    order.push_back(23);
    std::string calls;
    for (int n : order) {
        // The line is added before the stop is checked, so the refused entry itself is in the
        // list. The default -1 matches no entry and gives the full list.
        calls += "GetExportData " + std::to_string(n) + "\n";
        if (n == upTo)
            break;
    }
    return calls;
}

TEST_F(LodrinTracer, InitFetchesTheEntriesInOrderAndStartsTheTracer)
{
    EXPECT_EQ(LDMelk_Init(3, 0x1234), 1);
    // The second argument, 0x1234, is recorded in decimal as 4660. Once init succeeds, the main
    // node is started and the node for writing to a file is created with its help text.
    EXPECT_EQ(Calls(), FetchCalls() + "init 3 4660\nstart Main|0\n"
                           + W("create node Выполнять отладочную запись в файл.|0\n")
                           + W("node help file-node Разрешает отладочную запись функциями DMelk.|0\n"));
    EXPECT_EQ(Printed(), "");
}

TEST_F(LodrinTracer, NodesAndTheLinesPrintedOnThem)
{
    ASSERT_EQ(LDMelk_Init(0, 0), 1);
    // 7 is the answer of the recording tracer. The hook's own default is 1, so this shows that the
    // call got through.
    EXPECT_EQ(LDMelk_RegisterNode("LodrinVocs", W("Словари (Lodrin.dll)").c_str(), nullptr), 7);
    EXPECT_EQ(LDMelk_RegisterNode("LodrinRegVoc", W("Регистрация").c_str(), "LodrinVocs"), 7);
    EXPECT_NE(Calls().find(W("node LodrinVocs|Словари (Lodrin.dll)|(null)\nnode LodrinRegVoc|Регистрация|LodrinVocs\n")),
              std::string::npos);

    // Off: nothing is printed.
    const std::string path = Fixture("%s%n%d.di1", "b\r\na\r\n").string();
    {
        // The list is closed at the end of this block, before the nodes are switched on, so
        // nothing of it can show up in the text checked later.
        CVocSearch quiet;
        ASSERT_EQ(quiet.Load(path.c_str(), "quiet", 0), 1);
    }
    EXPECT_EQ(Printed(), "");

    switchOn_("LodrinVocs");
    switchOn_("LodrinRegVoc");
    CVocSearch list;
    ASSERT_EQ(list.Load(path.c_str(), "50%_off", 0), 1);
    // The percent signs in the path and in the name have to come out unchanged: either one taken
    // as a format would read missing arguments, and "%n" would even write through one. The size is
    // 2 words of 256 bytes, 512.
    EXPECT_EQ(Printed(), W("Регистрация словаря 50%_off типа 1 - ok\n") + W("Загрузка словаря (VSR) '") + path
                             + W("' '50%_off'...ok\nстрок - 2 размер - 512 сорт\n"));
}

TEST_F(LodrinTracer, AfterDoneNothingOfTheTracerIsCalled)
{
    ASSERT_EQ(LDMelk_Init(0, 0), 1);
    switchOn_("LodrinVocs");
    switchOn_("LodrinRegVoc");
    // 5 comes from the tracer; without one the hook gives 0.
    EXPECT_EQ(LDMelk_Done(), 5);
    EXPECT_TRUE(Calls().ends_with("done\n"));
    Symbol<RecorderClearFunction>("Recorder_Clear")();

    // The braces set all fields to zero, so those not filled in below have a defined value.
    tagLodrinLoadVocParm parm{};
    std::snprintf(parm.path, sizeof(parm.path), "%s", Fixture("a.di1", "a\r\n").c_str());
    std::snprintf(parm.name, sizeof(parm.name), "A");
    parm.version = 1;
    const int32_t handle = LodrinLoadVoc(&parm);
    EXPECT_NE(handle, 0);
    // The recorder had this node switched on, so the answer "off" is the hook's default and not
    // the tracer's.
    EXPECT_NE(LDMelk_IsNodeOff("LodrinVocs"), 0);
    EXPECT_EQ(LDMelk_RegisterNode("LodrinVocs", "t", nullptr), 1);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Printed(), "");
    LodrinCloseVoc(handle);
}

TEST_F(LodrinTracer, AnIncompleteOrRefusingTracerKeepsWhatItGave)
{
    // Entry 30 is asked for after the print entry but before those for nodes, which leaves the
    // hooks half filled.
    refuseEntry_(30);
    EXPECT_EQ(LDMelk_Init(0, 0), 0);
    // The fetching stops at the refused entry, and neither init nor done follows.
    EXPECT_EQ(Calls(), FetchCalls(30));
    // The print entry came first and stays; the node entries never came.
    EXPECT_EQ(LDMelk_Print("x%d", 5), 2);
    EXPECT_EQ(Printed(), "x5");
    EXPECT_EQ(LDMelk_RegisterNode("n", "t", nullptr), 1);
    EXPECT_NE(LDMelk_IsNodeOff("n"), 0);

    refuseEntry_(-1);
    setInitResult_(0);
    // Clear drops the recorded text but keeps the settings: the init result 0 set just before
    // still holds at the next start.
    Symbol<RecorderClearFunction>("Recorder_Clear")();
    // A second start ends the tracer that the first one left loaded.
    EXPECT_EQ(LDMelk_Init(1, 2), 0);
    // With init answering 0, no main node is started after it, unlike in a successful start.
    EXPECT_EQ(Calls(), "done\n" + FetchCalls() + "init 1 2\n");
}

TEST_F(LodrinTracer, TimeStampsAndSnapshots)
{
    ASSERT_EQ(LDMelk_Init(0, 0), 1);
    // A start value of 0 prints the date and time. The result is the mark for a later call, which
    // then prints the milliseconds passed since.
    const int32_t start = LDMelk_TimeStamp(nullptr, 0);
    EXPECT_TRUE(std::regex_match(Printed(), std::regex(R"(Time stamp : \d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\n)")))
        << Printed();
    EXPECT_NE(start, 0);
    Symbol<RecorderClearFunction>("Recorder_Clear")();
    EXPECT_NE(LDMelk_TimeStamp("step", start), 0);
    EXPECT_TRUE(std::regex_match(Printed(), std::regex(R"(step : \d+ msec\.\n)"))) << Printed();

    setEnabled_(0);
    Symbol<RecorderClearFunction>("Recorder_Clear")();
    EXPECT_EQ(LDMelk_TimeStamp("off", 0), 0);
    EXPECT_EQ(Printed(), "");

    // The tracer is still disabled here, yet the snapshot calls reach it: disabling silences the
    // time stamps but not these.
    EXPECT_EQ(LDMelk_CreateSnap(), 11);
    EXPECT_EQ(LDMelk_DestroySnap(), 12);
    EXPECT_TRUE(Calls().ends_with("snap create\nsnap destroy\n"));
}

TEST_F(LodrinTracer, TheStandardSetStartsTheTracerAndEndsItAtTheLastClose)
{
    // The file has 10 bytes and each of its two line ends shrinks by one, hence the printed size
    // 8.
    Fixture("../VOCS/std/month.di1", "jan\r\nfeb\r\n");
    // The node must be on before the set is opened, because the load messages are printed during
    // that call.
    switchOn_("LodrinVocs");
    ASSERT_EQ(LodrinOpenVoc(), 1);
    EXPECT_NE(Calls().find("init 0 0\n"), std::string::npos);
    EXPECT_NE(Calls().find(W("node LodrinVocs|Словари (Lodrin.dll)|(null)\nnode LodrinRegVoc|Регистрация|LodrinVocs\n")),
              std::string::npos);
    // The size is that of the text as read, CR LF taken as LF.
    EXPECT_NE(Printed().find(W("Загрузка словаря (XTR) '..\\VOCS\\std\\month.di1' '#month' ...ok размер - 8\n")),
              std::string::npos)
        << Printed();
    // A missing file prints the start of its message and no more.
    EXPECT_NE(Printed().find(W("Загрузка словаря (XTR) '..\\VOCS\\std\\oblasti.di1' '#oblasti' ...З")),
              std::string::npos);
    LodrinCloseAllVoc();
    EXPECT_TRUE(Calls().ends_with("done\n"));
}

// Run with the tracer in the current folder and "." on the search path.
TEST(LodrinTracerNotFromCurrentFolder, ATracerFoundThroughARelativeSearchPathIsNotTaken)
{
    // Proves that the file is there, so that the refusal below is not just a missing library. The
    // test does without the fixture, whose SetUp would load the tracer itself.
    ASSERT_TRUE(std::filesystem::exists("DMelk.so"));
    EXPECT_EQ(LDMelk_Init(0, 0), 0);
    EXPECT_NE(LDMelk_IsNodeOff("LodrinVocs"), 0);
    EXPECT_EQ(LDMelk_Print("%s", "text"), 0);
}

} // namespace
