#include <string>

#include <gtest/gtest.h>

#include "baslo/baslo.h"
#include "test_support.h"

namespace {

using baslo_testing::readText;
using baslo_testing::writeText;

class Profiles : public testing::Test {
protected:
    engine_testing::ScratchDir scratch;
    std::string file = scratch.file("velkor.ini");
};

TEST_F(Profiles, FoundTellsAPresentKeyFromADefault)
{
    writeText(file, "; forms\r\n[FORMS_DEFS]\r\nFORMS_COUNT=5\r\nEMPTY=\r\n");
    char buffer[64];
    int size = sizeof buffer;
    EXPECT_EQ(basloGetProfileString(buffer, &size, file.c_str(), "forms_defs", "forms_count", 0, "x"), 1);
    EXPECT_STREQ(buffer, "5");
    EXPECT_EQ(size, 1);

    size = sizeof buffer;
    EXPECT_EQ(basloGetProfileString(buffer, &size, file.c_str(), "FORMS_DEFS", "EMPTY", 0, "x"), 1);
    EXPECT_STREQ(buffer, "");

    size = sizeof buffer;
    EXPECT_EQ(basloGetProfileString(buffer, &size, file.c_str(), "FORMS_DEFS", "MISSING", 0, "dflt"), 0);
    EXPECT_STREQ(buffer, "dflt");
    EXPECT_EQ(size, 4);
}

TEST_F(Profiles, IntegersAndWritesKeepTheRestOfTheFile)
{
    writeText(file, "; forms\r\n[FORMS_DEFS]\r\nFORMS_COUNT=5\r\n");
    EXPECT_EQ(basloGetProfileInt(file.c_str(), "FORMS_DEFS", "FORMS_COUNT", 0, 0), 5);
    EXPECT_EQ(basloGetProfileInt(file.c_str(), "FORMS_DEFS", "LAST_FORM", -1, 0), -1);

    EXPECT_EQ(basloSetProfileInt(3, file.c_str(), "FORMS_DEFS", "LAST_FORM", 0), 1);
    EXPECT_EQ(readText(file), "; forms\r\n[FORMS_DEFS]\r\nFORMS_COUNT=5\r\nLAST_FORM=3\r\n");
    EXPECT_EQ(basloSetProfileString(nullptr, file.c_str(), "FORMS_DEFS", "FORMS_COUNT", 0), 1);
    EXPECT_EQ(readText(file), "; forms\r\n[FORMS_DEFS]\r\nLAST_FORM=3\r\n");
}

TEST_F(Profiles, WindowsStylePathsFindTheFile)
{
    writeText(file, "[A]\nk=v\n");
    const std::string windowsPath = scratch.path().string() + "\\VELKOR.INI";
    EXPECT_EQ(basloGetProfileInt(windowsPath.c_str(), "A", "missing", 7, 0), 7);
    char buffer[8];
    int size = sizeof buffer;
    EXPECT_EQ(basloGetProfileString(buffer, &size, windowsPath.c_str(), "a", "K", 0, nullptr), 1);
    EXPECT_STREQ(buffer, "v");
}

TEST_F(Profiles, BadArgumentsAreRefused)
{
    char buffer[8] = "junk";
    int size = 0;
    EXPECT_EQ(basloGetProfileString(buffer, &size, file.c_str(), "A", "k", 0, nullptr), 0);
    EXPECT_EQ(basloGetProfileString(buffer, nullptr, file.c_str(), "A", "k", 0, nullptr), 0);
    EXPECT_EQ(basloSetProfileString("v", file.c_str(), nullptr, "k", 0), 0);
    EXPECT_EQ(basloSetProfileString("v", nullptr, "A", "k", 0), 0);
}

} // namespace
