#include "common/console_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/cp1251_literal.h"
#include "engine_testing/child_run.h"
#include "engine_testing/scoped_env.h"
#include "engine_testing/scratch_dir.h"
#include "engine_testing/tool_run.h"
#include "engine_testing/utf8_reader.h"

namespace {

using namespace common::literals;
using common::consoleTextIn;
using engine_testing::decodedAsUtf8;
using engine_testing::runTool;
using engine_testing::ScopedEnv;
using engine_testing::ToolRun;

constexpr auto kRefusal = "под этим именем стоит не файл пакета, а папка"_cp1251;
const std::string kFolderUtf8 = "/tmp/Пакеты «входящие»/Папка"; // as the file system spells it

TEST(ConsoleText, UnderUtf8TheEnginesTextIsConvertedAndNamesKept)
{
    struct Case {
        const char* what;
        std::string line;
        std::string shown;
    };
    const Case cases[] = {
        {"ASCII", "*** File xpool, line 105", "*** File xpool, line 105"},
        {"text", std::string(kRefusal), "под этим именем стоит не файл пакета, а папка"},
        {"UTF-8 name and text", kFolderUtf8 + ": " + std::string(kRefusal),
         kFolderUtf8 + ": под этим именем стоит не файл пакета, а папка"},
        {"Windows-1251 name", std::string("/tmp/Папка/№ 1.zpk"_cp1251), "/tmp/Папка/№ 1.zpk"},
        {"signs", std::string("«пакет» № 2 — ёлка"_cp1251), "«пакет» № 2 — ёлка"},
        {"byte without a character", "a\x98z", "a\xEF\xBF\xBDz"},
        // An uncut line keeps a last letter that would open a UTF-8 sequence.
        {"last letter", std::string("пункт Т"_cp1251), "пункт Т"},
    };
    std::string allShown, allExpected;
    for (const Case& c : cases) {
        const std::string shown = consoleTextIn(c.line, "UTF-8");
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_EQ(consoleTextIn(c.line, "utf8"), c.shown) << c.what << ", as a locale's name spells the set";
        allShown += shown + "\n";
        allExpected += c.shown + "\n";
    }
    EXPECT_EQ(decodedAsUtf8(allShown), allExpected);
}

TEST(ConsoleText, ASetWithoutCyrillicLettersGetsTheBytesAsTheyAre)
{
    const std::string line = kFolderUtf8 + ": " + std::string(kRefusal) + " \x98";
    for (const char* codeset : {"ANSI_X3.4-1968", "ISO-8859-1", "no such set"})
        EXPECT_EQ(consoleTextIn(line, codeset), line) << codeset;
}

// The outside converter is the oracle for the single-byte Cyrillic sets.
TEST(ConsoleText, OtherCyrillicSetsAreWrittenAsIconvWritesThem)
{
    const std::string text = "Пакет 7: файл пуст, а в пакете есть записи; ЁЖИК ёжик"_cp1251.c_str();
    for (const char* codeset : {"KOI8-R", "ISO-8859-5", "CP866", "CP1251"}) {
        const ToolRun converted = runTool({"iconv", "-f", "CP1251", "-t", codeset}, text);
        ASSERT_EQ(converted.status, 0) << converted.err;
        EXPECT_EQ(consoleTextIn(text, codeset), converted.out) << codeset;
        EXPECT_EQ(consoleTextIn(kFolderUtf8 + ": " + text, codeset), kFolderUtf8 + ": " + converted.out)
            << codeset << ": the name stays as the file system spells it";
    }
    // A sign the set lacks shows as a question mark, the letters around it
    // as the set has them.
    const ToolRun letters = runTool({"iconv", "-f", "CP1251", "-t", "ISO-8859-5"}, "пакет"_cp1251.c_str());
    EXPECT_EQ(consoleTextIn("«пакет»"_cp1251.c_str(), "ISO-8859-5"), "?" + letters.out + "?");
}

TEST(ConsoleText, ALineCutInsideANameLosesOnlyTheCutSequence)
{
    const std::string before(40, 'x');
    struct Case {
        const char* what;
        std::string line;
        std::string shown;
    };
    const Case cases[] = {
        {"two-byte sequence", before + "/Дом" + std::string("\xD0"), before + "/Дом"},
        {"three-byte sequence", before + "/Дом\xE2\x80", before + "/Дом"},
        {"after E0", before + "/\xE0\xA0", before + "/"},
        {"four-byte sequence", before + "/\xF0\x9F\x98", before + "/"},
        // Not the start of a name cut short: the engine's own text.
        {"text", before + " " + std::string("ПАКЕТ"_cp1251), before + " ПАКЕТ"},
        {"overlong start", before + " \xE0\x80", before + " " + "\xD0\xB0\xD0\x82"},
    };
    std::string allShown, allExpected;
    for (const Case& c : cases) {
        const std::string shown = consoleTextIn(c.line, "UTF-8", true);
        EXPECT_EQ(shown, c.shown) << c.what;
        allShown += shown + "\n";
        allExpected += c.shown + "\n";
    }
    EXPECT_EQ(decodedAsUtf8(allShown), allExpected);
    EXPECT_EQ(consoleTextIn(before + "/Дом\xD0", "ANSI_X3.4-1968", true), before + "/Дом\xD0")
        << "nothing is taken from a line whose bytes stay as they are";
}

// The locale variables, each unset unless the case gives it.
class UserLocale {
public:
    explicit UserLocale(const std::vector<std::pair<std::string, std::string>>& settings)
    {
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG", "LOCPATH"}) {
            std::optional<std::string> value;
            for (const auto& [name, given] : settings)
                if (name == variable)
                    value = given;
            variables_.push_back(std::make_unique<ScopedEnv>(variable, value));
        }
    }

private:
    std::vector<std::unique_ptr<ScopedEnv>> variables_;
};

TEST(ConsoleText, TheUsersLocaleIsReadAsSetlocaleReadsIt)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> settings;
        const char* codeset;
    };
    const Case cases[] = {
        {{}, "ANSI_X3.4-1968"},
        {{{"LANG", "ru_RU.UTF-8"}}, "UTF-8"},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_CTYPE", "tr_TR.UTF-8"}}, "UTF-8"},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", "C"}}, "ANSI_X3.4-1968"},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_CTYPE", "POSIX"}}, "ANSI_X3.4-1968"},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", ""}}, "UTF-8"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_CTYPE", "ru_RU.KOI8-R"}}, "KOI8-R"},
        {{{"LANG", "ru_RU.utf8@modifier"}}, "utf8"},
        {{{"LC_ALL", "C.UTF-8"}, {"LANG", "C"}}, "UTF-8"},
        {{{"LANG", "no_such_locale"}}, "ANSI_X3.4-1968"},
    };
    for (const Case& c : cases) {
        const UserLocale locale(c.settings);
        EXPECT_EQ(common::userLocaleCodeset(), c.codeset)
            << (c.settings.empty() ? "" : c.settings[0].first + "=" + c.settings[0].second);
    }
}

// A name without a codeset takes its locale's own. glibc's newlocale loses
// the list of folders LOCPATH names, which the leak check would report: the
// question is asked in a child that ends without that check.
TEST(ConsoleText, ALocaleNamedWithoutACodesetGivesThatOfItsData)
{
    const engine_testing::ScratchDir folder;
    const ToolRun made = runTool({"localedef", "-i", "ru_RU", "-f", "ISO-8859-5", folder.file("ru_RU")});
    ASSERT_TRUE(std::filesystem::exists(folder.file("ru_RU/LC_CTYPE"))) << made.err;
    const UserLocale locale({{"LANG", "ru_RU"}, {"LOCPATH", folder.path().string()}});
    const std::optional<int> answer = engine_testing::resultWithin(std::chrono::seconds(60), [] {
        const std::string shown = common::consoleText("Пакет"_cp1251.c_str());
        return common::userLocaleCodeset() == "ISO-8859-5" && shown == "\xBF\xD0\xDA\xD5\xE2" ? 0 : 1;
    });
    EXPECT_EQ(answer, 0);
}

} // namespace
