// The Windows-style folder joining and the rename list's lines.

#include "folder_join.h"
#include "rename_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(FolderJoin, PutsOneSeparatorBetweenPartsWhateverTheyEndWith)
{
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    };
    for (const Case& c : {Case{"c:\\base", "ideal.zandor", "c:\\base\\ideal.zandor"},
                          Case{"c:\\base\\", "ideal.zandor", "c:\\base\\ideal.zandor"},
                          Case{"/tmp/base//", "sub", "/tmp/base\\sub"},
                          Case{"base\\/\\", "sub\\", "base\\sub\\"},
                          Case{"", "ideal.zandor", "ideal.zandor"},
                          Case{"\\", "sub", "\\sub"}})
        EXPECT_EQ(sevrin::JoinFolder(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
    EXPECT_EQ(sevrin::WithSeparator(""), "");
    EXPECT_EQ(sevrin::WithSeparator("out\\\\"), "out\\");
}

TEST(RenameList, WritesPlainNamesWithTheWholeImageNumber)
{
    struct Case {
        int number;
        const char* name;
        const char* line;
    };
    for (const Case& c : {Case{1, "scan1.tif", "ren doc_page_0001.tif scan1.tif\r\n"},
                          Case{9999, "a.tif", "ren doc_page_9999.tif a.tif\r\n"},
                          Case{10000, "a.tif", "ren doc_page_10000.tif a.tif\r\n"},
                          Case{12, "my scan.tif", "ren doc_page_0012.tif \"my scan.tif\"\r\n"},
                          Case{3, "\xD1\xEA\xE0\xED.tif", "ren doc_page_0003.tif \xD1\xEA\xE0\xED.tif\r\n"}})
        EXPECT_EQ(sevrin::RenameLine(c.number, c.name), std::optional<std::string>(c.line)) << c.name;
}

TEST(RenameList, RefusesNamesThatCouldActAsMoreThanAFileName)
{
    for (const char* name : {"", "a.tif & del *.*", "..\\up.tif", "c:x.tif", "sub/x.tif", "\"q\".tif", "%PATH%",
                             "a|b", "a<b", "a>b", "a^b", "a\r\ndel x", "tab\there", "del\x7F"})
        EXPECT_EQ(sevrin::RenameLine(1, name), std::nullopt) << name;
}

} // namespace
