#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "hh/pathrecord.h"
#include "report_recorder.h"

namespace {

TEST(PathRecord, SetCopyAndAppendWithinTheRecord)
{
    PathRecord path("C:\\forms");
    EXPECT_STREQ(path, "C:\\forms");
    EXPECT_EQ(path.AddBackslash(), 1);
    EXPECT_EQ(path.AddBackslash(), 1);
    EXPECT_STREQ(path, "C:\\forms\\") << "one separator only";
    EXPECT_EQ(path.Append("tmp\\"), 1);
    EXPECT_STREQ(path, "C:\\forms\\tmp\\");

    PathRecord copy;
    EXPECT_STREQ(copy, "");
    EXPECT_EQ(copy.AddBackslash(), 1);
    EXPECT_STREQ(copy, "") << "an empty text stays empty";
    copy = path;
    EXPECT_STREQ(copy, "C:\\forms\\tmp\\");
    EXPECT_EQ(copy.Set(nullptr), 1);
    EXPECT_STREQ(copy, "C:\\forms\\tmp\\") << "NULL copies nothing";
    PathRecord home("/srv/engine/data/");
    EXPECT_EQ(home.AddBackslash(), 1);
    EXPECT_STREQ(home, "/srv/engine/data/") << "'/' already separates";
    EXPECT_EQ(copy.Copy(copy), 1) << "from itself";
    EXPECT_EQ(copy.Append(copy), 1);
    EXPECT_STREQ(copy, "C:\\forms\\tmp\\C:\\forms\\tmp\\");
}

TEST(PathRecord, OverLongTextIsRefusedAndTheRecordKept)
{
    hh_testing::ReportRecorder recorder;
    const std::string fits(259, 'a'), tooLong(260, 'b');
    PathRecord path;
    EXPECT_EQ(path.Set(fits.c_str()), 1);
    EXPECT_EQ(std::strlen(path), 259u);
    EXPECT_EQ(path.AddBackslash(), 0) << "no room for the separator";
    EXPECT_EQ(path.Append("x"), 0);
    EXPECT_EQ(path.Set(tooLong.c_str()), 0);
    EXPECT_EQ(path.Copy(tooLong.c_str()), 0);
    EXPECT_EQ(std::string(path), fits);

    PathRecord half("C:\\a\\");
    EXPECT_EQ(half.Append(std::string(255, 'c').c_str()), 0);
    EXPECT_STREQ(half, "C:\\a\\");
    EXPECT_EQ(half.Copy(nullptr), 0);
    EXPECT_STREQ(half, "C:\\a\\");

    PathRecord fresh(tooLong.c_str());
    EXPECT_STREQ(fresh, "");
    EXPECT_EQ(recorder.assertions.size(), 7u) << "every refusal is reported";
    EXPECT_EQ(recorder.assertions[0].expression, "used+length<kCapacity");
}

TEST(PathRecord, NormalizePathKeepsDriveAndFolder)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"C:\\forms\\a.korvat", "C:\\forms\\"},
        {"C:\\forms\\", "C:\\forms\\"},
        {"a.korvat", ""},
        {"", ""},
        {"C:a.korvat", "C:"},
        {"\\\\server\\share\\x.txt", "\\\\server\\share\\"},
        {"/home/forms/zp12_print.korvat", "/home/forms/"},
        {"..\\Korvat\\Ormik06/PRINT/zp12", "..\\Korvat\\Ormik06/PRINT/"},
    };
    for (const auto& c : cases) {
        char path[64];
        std::strcpy(path, c.in);
        EXPECT_STREQ(NormalizePath(path), c.out) << c.in;
    }
}

} // namespace
