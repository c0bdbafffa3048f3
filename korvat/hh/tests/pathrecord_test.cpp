#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hh/pathrecord.h"
#include <engine_testing/report_recorder.h>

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

TEST(PathRecord, ReplaceExtensionFileNameAndKeepBaseName)
{
    // path; ReplaceExtension("gpd"); ReplaceFileName("ZP12"); KeepBaseName();
    // KeepFileName(); KeepExtension()
    struct Case {
        const char* path;
        const char* withExtension;
        const char* withName;
        const char* baseName;
        const char* fileName;
        const char* extension;
    };
    const Case cases[] = {
        {"C:\\forms\\zp12_print.korvat", "C:\\forms\\zp12_print.gpd", "C:\\forms\\ZP12", "zp12_print", "zp12_print.korvat", ".korvat"},
        {"C:\\forms\\zp12", "C:\\forms\\zp12.gpd", "C:\\forms\\ZP12", "zp12", "zp12", ""},
        {"C:\\forms\\", "C:\\forms\\.gpd", "C:\\forms\\ZP12", "", "", ""},
        {"C:zp12.korvat", "C:zp12.gpd", "C:ZP12", "zp12", "zp12.korvat", ".korvat"},
        {"/home/forms/zp12.v2.korvat", "/home/forms/zp12.v2.gpd", "/home/forms/ZP12", "zp12.v2", "zp12.v2.korvat", ".korvat"},
        {"/home/forms.d/zp12", "/home/forms.d/zp12.gpd", "/home/forms.d/ZP12", "zp12", "zp12", ""},
        {"..\\Korvat\\Ormik06/PRINT/zp12.korvat", "..\\Korvat\\Ormik06/PRINT/zp12.gpd",
         "..\\Korvat\\Ormik06/PRINT/ZP12", "zp12", "zp12.korvat", ".korvat"},
        {"\\\\server\\share\\x.txt", "\\\\server\\share\\x.gpd", "\\\\server\\share\\ZP12", "x", "x.txt", ".txt"},
        {"zp12.korvat", "zp12.gpd", "ZP12", "zp12", "zp12.korvat", ".korvat"},
        {"", ".gpd", "ZP12", "", "", ""},
    };
    for (const auto& c : cases) {
        PathRecord path(c.path);
        EXPECT_STREQ(path.ReplaceExtension("gpd"), c.withExtension) << c.path;
        path.Set(c.path);
        EXPECT_STREQ(path.ReplaceFileName("ZP12"), c.withName) << c.path;
        path.Set(c.path);
        EXPECT_STREQ(path.KeepBaseName(), c.baseName) << c.path;
        path.Set(c.path);
        EXPECT_STREQ(path.KeepFileName(), c.fileName) << c.path;
        path.Set(c.path);
        EXPECT_STREQ(path.KeepExtension(), c.extension) << c.path;
    }

    PathRecord path("C:\\forms\\zp12.korvat");
    EXPECT_STREQ(path.ReplaceExtension(".gpd"), "C:\\forms\\zp12.gpd") << "one dot only";
    EXPECT_STREQ(path.ReplaceExtension(""), "C:\\forms\\zp12");
    EXPECT_STREQ(path.ReplaceFileName("ZP12").ReplaceExtension("gpd"), "C:\\forms\\ZP12.gpd")
        << "how a form's dependency file is found";
    path.Clear();
    EXPECT_STREQ(path, "");
}

TEST(PathRecord, PathOperationsRefuseAnOverLongResult)
{
    hh_testing::ReportRecorder recorder;
    const std::string folder = "/forms/" + std::string(245, 'f') + "/"; // 253 characters
    const std::string original = folder + "ab.kor";                     // 259
    PathRecord path(original.c_str());
    ASSERT_STREQ(path, original.c_str());

    EXPECT_STREQ(path.ReplaceExtension("gpdx"), original.c_str()) << "260 characters";
    EXPECT_STREQ(path.ReplaceFileName("abcdefg"), original.c_str());
    EXPECT_EQ(recorder.expressions(), (std::vector<std::string>{"length<kCapacity", "length<kCapacity"}));

    EXPECT_STREQ(path.ReplaceExtension("gpd"), (folder + "ab.gpd").c_str()) << "259 characters fit";
    EXPECT_STREQ(path.ReplaceFileName("abcdef"), (folder + "abcdef").c_str());
    EXPECT_STREQ(path.ReplaceExtension(nullptr), (folder + "abcdef").c_str());
    EXPECT_STREQ(path.KeepBaseName(), "abcdef");
    EXPECT_EQ(recorder.assertions.size(), 3u);
}

} // namespace
