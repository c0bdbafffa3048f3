#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <common/cp1251.h>
#include <engine_testing/scoped_locale.h>

#include "baslo/baslo.h"
#include "path_normalizer.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using baslo::normalizePath;
using baslo::PathUse;
using baslo_testing::readText;
using baslo_testing::ScopedCwd;
using baslo_testing::writeText;
using engine_testing::ScopedEnv;

// The engine's Windows-1251 spelling of a name written here in UTF-8.
std::string win(std::string_view utf8)
{
    return common::utf8ToCp1251(utf8).bytes;
}

class PathNormalizer : public testing::Test {
protected:
    std::string root() const { return scratch.path().string(); }

    engine_testing::ScratchDir scratch;
};

TEST_F(PathNormalizer, MatchesEachMissingComponentWithoutRegardToCase)
{
    writeText(scratch.path() / "Korvat" / "Ormik06" / "PRINT" / "ZP12_print.korvat", "x");
    fs::create_directories(scratch.path() / "Korvat" / "tmp");
    const std::string real = root() + "/Korvat/Ormik06/PRINT/";
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {root() + "\\Korvat\\Ormik06\\PRINT\\ZP12_print.korvat", real + "ZP12_print.korvat"},
        {root() + "\\KORVAT\\ormik06\\print\\zp12_PRINT.KORVAT", real + "ZP12_print.korvat"},
        {root() + "/korvat/ormik06/print/", real},
        {root() + "/korvat\\\\ormik06//print", root() + "/Korvat/Ormik06/PRINT"},
        // From the first component that matches nothing the rest stays as written.
        {root() + "\\korvat\\TMP\\New\\a.txt", root() + "/Korvat/tmp/New/a.txt"},
        {root() + "/korvat/./ormik06/../TMP", root() + "/Korvat/./Ormik06/../tmp"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizePath(c.in), c.out) << c.in;
}

TEST_F(PathNormalizer, PathThatExistsAsWrittenIsOnlySlashed)
{
    fs::create_directories(scratch.path() / "a" / "b");
    EXPECT_EQ(normalizePath(root() + "\\a\\\\b\\"), root() + "/a//b/") << "the system takes a doubled separator";
}

TEST_F(PathNormalizer, CyrillicLettersMatchInEitherCase)
{
    // Windows-1251: "ДАННЫЕ" and "Ёлка" on disk, looked up as "данные" and "ЁЛКА".
    writeText(scratch.path() / "\xC4\xC0\xCD\xCD\xDB\xC5" / "\xA8\xEB\xEA\xE0.txt", "x");
    EXPECT_EQ(normalizePath(root() + "\\\xE4\xE0\xED\xED\xFB\xE5\\\xB8\xCB\xCA\xC0.TXT"),
              root() + "/\xC4\xC0\xCD\xCD\xDB\xC5/\xA8\xEB\xEA\xE0.txt");
    EXPECT_EQ(normalizePath(root() + "/\xE4\xE0\xED\xED\xFB\xE5/\xE5\xEB\xEA\xE0.txt"),
              root() + "/\xC4\xC0\xCD\xCD\xDB\xC5/\xE5\xEB\xEA\xE0.txt")
        << "Е is not Ё";
}

TEST_F(PathNormalizer, Utf8NamesMatchInEitherCaseBesideWindows1251Names)
{
    // Names made here are UTF-8; "ОТЧЁТ" was copied from Windows in its code page,
    // and one name is neither.
    const std::string report = "\xCE\xD2\xD7\xA8\xD2";
    writeText(scratch.path() / "Сканы" / "Отдел" / "Страница.GIF", "x");
    writeText(scratch.path() / "Сканы" / report / "Лист.bmp", "x");
    writeText(scratch.path() / "Ёлка-Tree" / "Їжак Ґанок.txt", "x");
    writeText(scratch.path() / "Стр\xFF" / "a.txt", "x");
    writeText(scratch.path() / "Сорт", "x");
    fs::create_directories(scratch.path() / "Дело");
    fs::create_directories(scratch.path() / "ДЕЛО");
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"\\сканы\\отдел\\страница.gif", "/Сканы/Отдел/Страница.GIF"},
        {"\\СКАНЫ\\ОТДЕЛ\\СТРАНИЦА.Gif", "/Сканы/Отдел/Страница.GIF"},
        {"/сканы/\xEE\xF2\xF7\xB8\xF2/ЛИСТ.BMP", "/Сканы/" + report + "/Лист.bmp"},
        {"\\ёЛКА-tREE\\їЖАК ґАНОК.TXT", "/Ёлка-Tree/Їжак Ґанок.txt"},
        {"/сканы/отдел/Новая.gif", "/Сканы/Отдел/Новая.gif"},
        {"/Стр\xFF/A.TXT", "/Стр\xFF/a.txt"},
        {"/стр\xFF/a.txt", "/стр\xFF/a.txt"},
        {"/Торт", "/Торт"}, // С and Т differ in one byte only
        {"/дело", "/ДЕЛО"},
        {"/Дело", "/Дело"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizePath(root() + c.in), root() + c.out) << c.in;
}

TEST_F(PathNormalizer, Windows1251ComponentsFindTheirUtf8Spelling)
{
    // A form folder made on Windows and unpacked here spells its names in
    // UTF-8, but for a file copied as its bytes were.
    writeText(scratch.path() / "Рисунки" / "Герб.png", "x");
    writeText(scratch.path() / "Рисунки" / "Icon.gif", "x");
    writeText(scratch.path() / "Сканы" / win("Лист.bmp"), "x");
    writeText(scratch.path() / "Дело" / "a.txt", "x");
    writeText(scratch.path() / win("Дело") / "a.txt", "x");
    writeText(scratch.path() / "Образцы" / "Герб.png", "x");
    writeText(scratch.path() / "Образцы" / "ГЕРБ.png", "x");
    writeText(scratch.path() / "НІ", "x");
    writeText(scratch.path() / "a\uFFFD", "x");
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {win("\\Рисунки\\Герб.png"), "/Рисунки/Герб.png"},
        {win("/РИСУНКИ/гЕРБ.PNG"), "/Рисунки/Герб.png"},
        {win("/рисунки/ICON.GIF"), "/Рисунки/Icon.gif"},
        {win("/СКАНЫ/лист.BMP"), "/Сканы/" + win("Лист.bmp")},
        {win("/ДЕЛО/a.txt"), win("/Дело/a.txt")}, // the name's own spelling first
        {win("/образцы/герб.png"), "/Образцы/ГЕРБ.png"},
        {win("/рисунки/Новый.png"), "/Рисунки/" + win("Новый.png")}, // a new file keeps the bytes given
        {"/\xCD\xB2", "/\xCD\xB2"}, // "НІ" in Windows-1251 is valid UTF-8, "Ͳ", and read as such
        {"/a\x98", "/a\x98"},       // a byte without a character is no letter
    };
    // Whatever the locale makes of the letters: its Turkish I has no dot.
    using engine_testing::ScopedLocale;
    const ScopedLocale turkish(ScopedLocale::Settings{{"LC_CTYPE", "tr_TR.UTF-8"}});
    ASSERT_TRUE(turkish.active()) << turkish.why();
    for (const auto& c : cases)
        EXPECT_EQ(normalizePath(root() + c.in), root() + c.out) << c.in;
}

// The services' file calls, each by the Windows-1251 name of a UTF-8 file.
TEST_F(PathNormalizer, FileCallsFindTheUtf8SpellingOfAWindows1251Name)
{
    writeText(scratch.path() / "Словари" / "Улицы.di2", "streets");
    const std::string folder = root() + win("\\СЛОВАРИ");
    const std::string file = folder + win("\\улицы.DI2");
    EXPECT_EQ(basloCheckFile(file.c_str()), 1);
    const int h = basloOpen(file.c_str(), 0x8000, 0);
    ASSERT_GE(h, 0);
    char text[8] = {};
    EXPECT_EQ(basloRead(h, text, 7), 7);
    basloClose(h);
    EXPECT_STREQ(text, "streets");
    char found[BASLO_FIND_BUFFER];
    EXPECT_EQ(basloFindFile(found, win("улицы.*").c_str(), folder.c_str()), 1);
    EXPECT_EQ(std::string(found), root() + "/Словари/Улицы.di2");
    EXPECT_EQ(basloCopyFile((root() + "/copy.di2").c_str(), file.c_str()), 1);
    EXPECT_EQ(readText(scratch.path() / "copy.di2"), "streets");
}

// The file search answers a name by the path rule's order: its bytes as
// written, then the same spelling in another letter case, then the other
// spelling, the lowest in byte order within each, and a pattern of
// wildcards its own spelling in any letter case before its other; its count
// is that of every match. A plain name finds the very file the path rule
// opens.
TEST_F(PathNormalizer, FindFileTakesTheEntryThePathRuleTakes)
{
    struct Case {
        std::vector<std::string> files;
        std::string name, found;
        int count;
    };
    const Case cases[] = {
        {{win("Список.di2"), "Список.di2"}, win("Список.di2"), win("Список.di2"), 2},
        {{win("СПИСОК.di2"), "Список.di2"}, win("Список.di2"), win("СПИСОК.di2"), 2},
        {{"СПИСОК.di2", "Список.di2"}, win("список.di2"), "СПИСОК.di2", 2},
        {{"Список.di2", win("Список.di2")}, "Список.di2", "Список.di2", 1},
        {{"A.txt", "a.TXT", "b.txt"}, "a.txt", "A.txt", 2},
        {{win("Список.di2"), "Список.di2", win("Сорт.di2")}, win("С*.di2"), win("Сорт.di2"), 3},
        {{win("СПИСОК.DI2"), "Сорт.di2"}, win("с*.di2"), win("СПИСОК.DI2"), 2},
        {{"Streets.DI2", "cities.di2", "readme"}, "*.di2", "Streets.DI2", 2},
        {{"я.txt", "Я.TXT"}, "?.txt", "Я.TXT", 2},
    };
    for (const Case& c : cases) {
        const fs::path folder = scratch.path() / std::to_string(&c - cases);
        for (const std::string& file : c.files)
            writeText(folder / file, "x");
        char found[BASLO_FIND_BUFFER];
        EXPECT_EQ(basloFindFile(found, c.name.c_str(), folder.c_str()), c.count) << c.name;
        EXPECT_EQ(std::string(found), (folder / c.found).string()) << c.name;
        if (c.name.find_first_of("*?") == std::string::npos) {
            EXPECT_EQ(normalizePath((folder / c.name).string()), (folder / c.found).string()) << c.name;
        }
    }
}

TEST_F(PathNormalizer, SeveralCandidatesGiveTheLowestInByteOrder)
{
    fs::create_directories(scratch.path() / "aBC");
    fs::create_directories(scratch.path() / "Abc");
    EXPECT_EQ(normalizePath(root() + "/abc"), root() + "/Abc");
    EXPECT_EQ(normalizePath(root() + "/aBC"), root() + "/aBC") << "an exact name wins";
}

TEST_F(PathNormalizer, RelativePathsAreMatchedFromTheCurrentFolder)
{
    writeText(scratch.path() / "Vocs" / "Sync_Lst.txt", "x");
    fs::create_directories(scratch.path() / "home");
    ScopedCwd cwd(scratch.path() / "home");
    EXPECT_EQ(normalizePath("..\\VOCS\\sync_lst.txt"), "../Vocs/Sync_Lst.txt");
    EXPECT_EQ(normalizePath("..\\VOCS\\missing.txt"), "../Vocs/missing.txt");
}

TEST_F(PathNormalizer, DrivePathsGoUnderTheDriveRoot)
{
    ScopedEnv drives("BASLO_DRIVE_ROOT", root().c_str());
    fs::create_directories(scratch.path() / "c" / "Temp");
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"c:\\temp\\list_rename.bat", root() + "/c/Temp/list_rename.bat"},
        {"C:/TEMP/", root() + "/c/Temp/"},
        {"C:/BlackBox.txt", root() + "/c/BlackBox.txt"},
        {"d:", root() + "/d/"},
        {"z:name", root() + "/z/name"},
        {"1:\\x", "1:/x"}, // no drive letter: an ordinary relative name
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizePath(c.in), c.out) << c.in;
    EXPECT_FALSE(fs::exists(scratch.path() / "d")) << "reading creates nothing";
}

TEST_F(PathNormalizer, DefaultDriveRootIsUnderTheSystemTemp)
{
    ScopedEnv drives("BASLO_DRIVE_ROOT", std::nullopt);
    EXPECT_EQ(baslo::driveRoot(), (fs::temp_directory_path() / "baslo-drives").string());
}

TEST_F(PathNormalizer, WritingToADrivePathMakesItsFolders)
{
    ScopedEnv drives("BASLO_DRIVE_ROOT", root().c_str());
    EXPECT_EQ(basloOpen("c:\\temp\\out\\list.bat", 0x8000, 0), -1);
    EXPECT_FALSE(fs::exists(scratch.path() / "c")) << "a read makes no folders";

    int h = basloOpen("c:\\temp\\out\\list.bat", 0x8301, 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(basloWrite(h, "ren", 3), 3);
    basloClose(h);
    EXPECT_TRUE(fs::is_regular_file(scratch.path() / "c" / "temp" / "out" / "list.bat"));
    EXPECT_EQ(basloCheckFile("C:\\TEMP\\OUT\\LIST.BAT"), 1);

    EXPECT_EQ(basloCopyFile("c:\\copies\\list.bat", "c:\\temp\\out\\list.bat"), 1);
    EXPECT_TRUE(fs::is_regular_file(scratch.path() / "c" / "copies" / "list.bat"));
}

TEST_F(PathNormalizer, WritingOutsideTheDrivesMakesNoFolders)
{
    std::string path = root() + "/missing/x.txt";
    EXPECT_EQ(basloOpen(path.c_str(), 0x8301, 0), -1);
    EXPECT_FALSE(fs::exists(scratch.path() / "missing"));
}

TEST_F(PathNormalizer, CEntryPointBoundsItsOutput)
{
    fs::create_directories(scratch.path() / "Forms");
    std::string in = root() + "\\FORMS";
    std::string expected = root() + "/Forms";
    char out[512];
    EXPECT_EQ(basloNormalizePath(in.c_str(), out, sizeof out), static_cast<int>(expected.size()));
    EXPECT_EQ(std::string(out), expected);

    EXPECT_EQ(basloNormalizePath(in.c_str(), out, expected.size()), -1) << "no room for the NUL";
    EXPECT_STREQ(out, "");
    EXPECT_EQ(basloNormalizePath(in.c_str(), out, expected.size() + 1), static_cast<int>(expected.size()));
    EXPECT_EQ(basloNormalizePath(nullptr, out, sizeof out), -1);
    EXPECT_EQ(basloNormalizePath(in.c_str(), nullptr, 10), -1);
}

} // namespace
