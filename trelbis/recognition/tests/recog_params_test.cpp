/*
 * Checks init_par, which reads a parameter file into values held by the library, from the shape of
 * the file down to single numbers. The tests share that one set of values: a test builds the text
 * of a file from the default lines, usually with a few replaced, has it read, then looks at the
 * result code and at what the library now holds. Each reading replaces what the one before it
 * left, so expected defaults are fetched before the reading under test. The last tests tie the
 * named parameters to the shipped file and repeat a reading under a locale with a decimal comma.
 */
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine_testing/scoped_env.h>
#include <engine_testing/scratch_dir.h>
#include <engine_testing/tool_run.h>
#include <trelbis/recog.h>

#include "recognition/recog_params.h"
#include "support/bar_error_report.h"
#include "support/bar_library.h"
#include "tests/recog_test_support.h"

namespace {

using namespace recog_testing;
using engine_testing::ScratchDir;

// Lines and values count from 1, as in the file. Integer values come back as float here too.
float User(int line, int value) { return BarParamReal({BarSection::User, line, value}); }
float System(int line, int value) { return BarParamReal({BarSection::System, line, value}); }

// init_par over a file of these bytes.
int ReadBytes(const std::string& text, int flag = 0)
{
    // The values outlive the file: callers look at them through User, System or BarParams after
    // this returns.
    ScratchDir dir;
    WriteText(dir.file("struct.ini"), text);
    return init_par(dir.file("struct.ini").c_str(), flag);
}

// The text replaces the whole line, name included, while the other lines keep their defaults, so a
// changed result can only come from this line.
std::vector<std::string> WithLine(char section, int line, const std::string& text)
{
    std::vector<std::string> lines = DefaultParameterLines();
    lines[LineIndex(section, line)] = text;
    return lines;
}

// Every value as the library keeps it.
std::vector<float> AllValues()
{
    const BarRecogParams& params = BarParams();
    // Takes the two-dimensional array as one run of floats, so slots that no line of the file
    // fills are compared as well.
    std::vector<float> values(&params.user[0][0], &params.user[0][0] + sizeof params.user / sizeof(float));
    values.insert(values.end(), &params.system[0][0], &params.system[0][0] + sizeof params.system / sizeof(float));
    values.push_back(params.userLine2Copy);
    // A float holds whole numbers exactly up to 16777216, so the largest limit accepted, 600000,
    // loses nothing here.
    values.push_back(static_cast<float>(params.pageTimeLimitMs));
    return values;
}

// Overwrites whatever the library holds, so call it before the reading whose values are to be
// compared.
std::vector<float> Defaults()
{
    EXPECT_EQ(init_par("/nonexistent/struct.ini", 0), 1); // no file: the defaults stand
    return AllValues();
}

TEST(RecogParams, TheFormatsDefaultsAreTheLibrarys)
{
    const std::vector<float> defaults = Defaults();
    EXPECT_EQ(User(2, 3), 2);
    EXPECT_EQ(System(1, 1), 10);
    EXPECT_FLOAT_EQ(System(3, 1), 1.5f);
    EXPECT_FLOAT_EQ(System(18, 7), 0.8f);
    EXPECT_EQ(System(27, 1), 0);
    EXPECT_EQ(BarParams().clusterMultipliers[0], 2.5f);
    EXPECT_EQ(BarParams().clusterMultipliers[1], 2.0f);
    EXPECT_EQ(BarParams().userLine2Copy, 2);
    EXPECT_EQ(BarParams().pageTimeLimitMs, 0);

    // A file that writes every value out reads as exactly the defaults.
    ASSERT_EQ(ReadBytes(CrLf(DefaultParameterLines())), 1);
    EXPECT_EQ(AllValues(), defaults);
}

TEST(RecogParams, TheShippedFileHoldsTheDefaultsWithCrLfLineEnds)
{
    const std::vector<float> defaults = Defaults();
    ASSERT_EQ(init_par(TRELBIS_STRUCT_INI, 0), 1);
    EXPECT_EQ(AllValues(), defaults);

    const std::string text = ReadText(TRELBIS_STRUCT_INI);
    // Guards the next line: with fewer than two bytes the subtraction would wrap and substr would
    // throw.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_EQ(text[at - 1], '\r') << "line end at byte " << at;
    // The values read above equal the defaults, so the limit this section gives is 0, which is no
    // limit.
    EXPECT_NE(text.find("[LIMITS]\r\n"), std::string::npos);
}

TEST(RecogParams, FilesAsTheFormatDescribesThem)
{
    struct Case {
        const char* what;
        std::string text;
        int result;
        // When false, only the result code is checked.
        bool defaults = false; // the values read are the defaults
    };
    const std::vector<float> defaults = Defaults();
    std::vector<std::string> nineUserLines = DefaultParameterLines();
    nineUserLines.erase(nineUserLines.begin() + static_cast<long>(LineIndex('u', 10)));
    std::vector<std::string> withComments = DefaultParameterLines();
    // Each position counts the lines already inserted before it. The indented u3 line carries
    // values other than the defaults, so reading it by mistake would show.
    withComments.insert(withComments.begin() + 3, "; a comment");
    withComments.insert(withComments.begin() + 5, " u3 = 99 99 (a line beginning with a blank)");
    withComments.insert(withComments.begin() + 7, "");
    withComments.insert(withComments.begin() + 20, "\tindented = 5");
    std::string lastLineOpen = CrLf(DefaultParameterLines());
    // Drops the CR LF of the last line only.
    lastLineOpen.resize(lastLineOpen.size() - 2);
    std::string lfOnly;
    for (const std::string& line : DefaultParameterLines())
        lfOnly += line + "\n";
    std::vector<std::string> noSystem = DefaultParameterLines();
    // Keeps everything up to and including the tenth [USER] line, which cuts off the [SYSTEM]
    // header and all after it.
    noSystem.resize(LineIndex('u', 10) + 1);
    std::vector<std::string> headerEarly = DefaultParameterLines();
    headerEarly[LineIndex('s', 30)] = "[OTHER]";

    // A section that is not found gives -7, and with LF line ends none is. Once both are found, a
    // missing or unusable line gives -8. The lengths are worked out from "s14 = 0.25", which has
    // 10 characters: 238 blanks make 248, the longest line accepted. Its number has 4 characters,
    // so 43 zeros make the longest token, 47. The bounds themselves are allowed: 1e6 for a real
    // and -32768 for an integer.
    const Case cases[] = {
        {"an empty file", "", -7},
        {"no [SYSTEM]", CrLf(noSystem), -7},
        {"LF line ends", lfOnly, -7},
        {"nine [USER] lines", CrLf(nineUserLines), -8},
        {"a last line without CR LF", lastLineOpen, -8},
        {"a header where a line is due", CrLf(headerEarly), -8},
        {"comments and indented lines between", CrLf(withComments), 1, true},
        {"248 characters", CrLf(WithLine('s', 14, "s14 = 0.25" + std::string(238, ' '))), 1, true},
        {"249 characters", CrLf(WithLine('s', 14, "s14 = 0.25" + std::string(239, ' '))), -8},
        {"a token of 47 characters", CrLf(WithLine('s', 14, "s14 = 0.25" + std::string(43, '0'))), 1, true},
        {"a token of 48 characters", CrLf(WithLine('s', 14, "s14 = 0.25" + std::string(44, '0'))), -8},
        {"nan as a real", CrLf(WithLine('u', 1, "u1 = nan")), -8},
        {"inf as a real", CrLf(WithLine('s', 9, "s9 = 6.5 -inf -0.2")), -8},
        {"a real beyond 1e6", CrLf(WithLine('u', 5, "u5 = 0.2 0.6 1.4 1000000.5")), -8},
        {"a real of 1e6", CrLf(WithLine('u', 5, "u5 = 0.2 0.6 1.4 1e6")), 1},
        {"nan as an integer", CrLf(WithLine('u', 7, "u7 = nan")), -8},
        {"70000 as an integer", CrLf(WithLine('s', 13, "s13 = 4 3 70000 1.2")), -8},
        {"-32768 as an integer", CrLf(WithLine('s', 13, "s13 = 4 3 -32768 1.2")), 1},
        {"a short optional line", CrLf(WithLine('s', 4, "s4 = 3.0 0.2 3")), -8},
    };
    for (const Case& c : cases) {
        ConsoleLines console;
        EXPECT_EQ(ReadBytes(c.text), c.result) << c.what;
        if (c.defaults) {
            EXPECT_EQ(AllValues(), defaults) << c.what;
        }
    }
}

TEST(RecogParams, ValuesAsTheyAreWritten)
{
    std::vector<std::string> lines = DefaultParameterLines();
    lines[LineIndex('u', 2)] = "a =";                           // an optional line left empty keeps its defaults
    lines[LineIndex('u', 7)] = "x =";                           // a plain line left empty is 0
    lines[LineIndex('u', 8)] = "u8 7";                          // no '=': no value
    lines[LineIndex('u', 4)] = "u4 5 5";                        // the same for an optional line
    lines[LineIndex('s', 3)] = "anything=+2.75 abc 2.9";        // '+', text that is no number, an integer prefix
    lines[LineIndex('s', 13)] = "s13 = -2.9 1e3 0x10 7 extra";  // values beyond the line's are ignored
    lines[LineIndex('s', 16)] = "s16 = 0.75 .5 1 1";
    // None of these oddities fails the reading. An optional line may be empty, but one that has
    // some of its values and not all is an error, as the short s4 above shows.
    ASSERT_EQ(ReadBytes(CrLf(lines)), 1);
    EXPECT_FLOAT_EQ(User(2, 1), 10.0f);
    EXPECT_FLOAT_EQ(User(2, 2), 7.0f);
    EXPECT_EQ(User(2, 3), 2);
    EXPECT_FLOAT_EQ(User(2, 4), 0.1f);
    EXPECT_EQ(User(7, 1), 0);
    EXPECT_EQ(User(8, 1), 0);
    // Without '=' the two fives are not seen, so the defaults 8 and 2 stand.
    EXPECT_EQ(User(4, 1), 8);
    EXPECT_EQ(User(4, 2), 2);
    // "+2.75" reads as 2.75 and "abc" as 0; the third value is an integer, so 2.9 becomes 2.
    EXPECT_FLOAT_EQ(System(3, 1), 2.75f);
    EXPECT_EQ(System(3, 2), 0);
    EXPECT_EQ(System(3, 3), 2);
    // Integers take only the leading digits: -2.9 gives -2, 1e3 stops at the 'e' and gives 1, 0x10
    // stops at the 'x' and gives 0. The fourth value is a real, 7.
    EXPECT_EQ(BarParamInt({BarSection::System, 13, 1}), -2);
    EXPECT_EQ(BarParamInt({BarSection::System, 13, 2}), 1);
    EXPECT_EQ(BarParamInt({BarSection::System, 13, 3}), 0);
    EXPECT_FLOAT_EQ(System(13, 4), 7.0f);
    EXPECT_FLOAT_EQ(System(16, 2), 0.5f);

    // [USER] line 2 value 3 is copied when that line is read.
    ASSERT_EQ(ReadBytes(CrLf(WithLine('u', 2, "u2 = 10.0 7.0 5 0.1"))), 1);
    // The default is 2, so a copy not refreshed by this reading would show.
    EXPECT_EQ(BarParams().userLine2Copy, 5);
}

TEST(RecogParams, AFailedReadingKeepsWhatItReadAndDefaultsTheRest)
{
    std::vector<std::string> lines = WithLine('u', 1, "u1 = 0.25");
    lines[LineIndex('s', 2)] = "s2 = 8 8 0.5 0.6 3.0";
    // The reading stops here. The lines before it differ from the defaults and must survive; the 9
    // in the line after it must not arrive.
    lines[LineIndex('s', 3)] = "s3 = 1.5 0.2 nan";
    lines[LineIndex('s', 4)] = "s4 = 9 0.2 3 0.2";
    ASSERT_EQ(ReadBytes(CrLf(lines)), -8);
    EXPECT_FLOAT_EQ(User(1, 1), 0.25f);
    EXPECT_EQ(System(2, 1), 8);
    // The default, not the 9 written behind the failing line.
    EXPECT_EQ(System(4, 1), 3);
}

TEST(RecogParams, AShortOptionalLineIsAFatalStopThatEndsOnlyTheReading)
{
    ScratchDir dir;
    // Six values where the line has seven.
    WriteText(dir.file("struct.ini"), CrLf(WithLine('s', 18, "s18 = 1 1.2 0.05 0.15 1 0.95")));
    // Cleared first, so that the 11 found below comes from this reading.
    BarSetErrorCode(0);
    {
        ConsoleLines console;
        EXPECT_EQ(init_par(dir.file("struct.ini").c_str(), 0), -8);
        EXPECT_EQ(console.lines(), std::vector<std::string>{"\nERR=11 init_par"});
    }
    EXPECT_EQ(BAR_GetErrorCode(), 11);

    // Through BAR_Init, which reads the file beside the library.
    BarSetLibraryFolder(dir.path().c_str());
    {
        ConsoleLines console;
        EXPECT_EQ(BAR_Init(), 0);
    }
    EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_PARAMETERS);
    WriteText(dir.file("struct.ini"), CrLf(DefaultParameterLines()));
    // The earlier failure leaves nothing behind that stops a start once the file is complete.
    EXPECT_EQ(BAR_Init(), 1);
    BAR_Done();
    // Later tests must not look for the library's files in this test's folder.
    BarSetLibraryFolder(nullptr);
}

TEST(RecogParams, TheTimeLimitSection)
{
    struct Case {
        std::vector<std::string> limits;
        int result;
        // The limit held after the reading, which is 0 after a failure too.
        int32_t limit;
    };
    // The section may be absent, but once its header is there it needs a valid line. The limit is
    // 0 or from 10 to 600000. Unlike in the other sections the name counts, so "TimeLimit" fails,
    // and an empty value is an error where a plain [USER] line would read as 0.
    const Case cases[] = {
        {{}, 1, 0},
        {{"[LIMITS]", "PageTimeLimitMs = 5000"}, 1, 5000},
        {{"[LIMITS]", "; the limit", "PageTimeLimitMs = 0"}, 1, 0},
        {{"[LIMITS]", "PageTimeLimitMs=10"}, 1, 10},
        {{"[LIMITS]", "PageTimeLimitMs = 600000"}, 1, 600000},
        {{"[LIMITS]", "PageTimeLimitMs = 9"}, -8, 0},
        {{"[LIMITS]", "PageTimeLimitMs = 600001"}, -8, 0},
        {{"[LIMITS]", "PageTimeLimitMs = -5"}, -8, 0},
        {{"[LIMITS]", "PageTimeLimitMs = nan"}, -8, 0},
        {{"[LIMITS]", "PageTimeLimitMs ="}, -8, 0},
        {{"[LIMITS]", "TimeLimit = 5000"}, -8, 0},
        {{"[LIMITS]"}, -8, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = DefaultParameterLines();
        lines.insert(lines.end(), c.limits.begin(), c.limits.end());
        // Cases without a second line have no limits[1] to print.
        EXPECT_EQ(ReadBytes(CrLf(lines)), c.result) << (c.limits.size() > 1 ? c.limits[1] : "none");
        // Also shows that a limit from the case before, such as 600000, does not survive a failed
        // reading.
        EXPECT_EQ(BarParams().pageTimeLimitMs, c.limit);
    }

    // [LIMITS] before the other sections is found as well, and the
    // sections of old do not see it.
    std::vector<std::string> first = {"[LIMITS]", "PageTimeLimitMs = 250"};
    const std::vector<std::string> rest = DefaultParameterLines();
    first.insert(first.end(), rest.begin(), rest.end());
    EXPECT_EQ(ReadBytes(CrLf(first)), 1);
    EXPECT_EQ(BarParams().pageTimeLimitMs, 250);
    // The pages of later tests have no limit.
    ASSERT_EQ(init_par(TRELBIS_STRUCT_INI, 0), 1);
}

TEST(RecogParams, SwitchesTurnValuesOff)
{
    using namespace bar_param;
    struct Case {
        const char* sides;     // [USER] line 6
        const char* switchC;   // [SYSTEM] line 29
        int flag;
        // The pairs are values 1 and 3 of their lines; value 2 is left out because no switch
        // touches it.
        float user3, user4, system5[2], system6[2], system24, system28;
    };
    const Case cases[] = {
        {"u6 = 1 1", "s29 = 1", 0, 1, 2, {4, 2}, {3, 2}, 1, 1},
        {"u6 = 0 1", "s29 = 1", 0, 100, 2, {0, 0}, {3, 2}, 1, 1},
        {"u6 = 1 0", "s29 = 1", 0, 1, 100, {4, 2}, {0, 0}, 1, 1},
        {"u6 = 0 0", "s29 = 1", 1, 1, 2, {4, 2}, {3, 2}, 1, 1},
        {"u6 = 1 1", "s29 = 0", 1, 1, 2, {4, 2}, {3, 2}, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = WithLine('u', 6, c.sides);
        lines[LineIndex('s', 29)] = c.switchC;
        ASSERT_EQ(ReadBytes(CrLf(lines), c.flag), 1);
        const std::string what = std::string(c.sides) + ", " + c.switchC + ", flag " + std::to_string(c.flag);
        EXPECT_EQ(BarParamReal(kSideAUser2), c.user3) << what;
        EXPECT_EQ(BarParamReal(kSideBUser2), c.user4) << what;
        EXPECT_EQ(BarParamReal(kSideASystem1), c.system5[0]) << what;
        // Stays at its default in every case, though its neighbours on the line are switched to 0.
        EXPECT_FLOAT_EQ(System(5, 2), 0.25f) << what;
        EXPECT_EQ(BarParamReal(kSideASystem3), c.system5[1]) << what;
        EXPECT_EQ(BarParamReal(kSideBSystem1), c.system6[0]) << what;
        EXPECT_EQ(BarParamReal(kSideBSystem3), c.system6[1]) << what;
        EXPECT_EQ(BarParamReal(kSwitchedByCFirst), c.system24) << what;
        EXPECT_EQ(BarParamReal(kSwitchedByCSecond), c.system28) << what;
    }
}

// The names of the shipped file's data lines by section, as the reader
// counts its lines: the text before '=', trimmed.
std::map<BarSection, std::vector<std::string>> LineNames(const std::string& text)
{
    std::map<BarSection, std::vector<std::string>> names;
    // Null before the first header and inside sections other than these two, whose lines are then
    // not counted. The pointer stays good when the map gains its second section, since a std::map
    // does not move its elements.
    std::vector<std::string>* section = nullptr;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line, '\n');) {
        // getline splits at the LF and leaves the CR, which would otherwise keep a header from
        // matching.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == ' ' || line[0] == '\t')
            continue;
        if (line[0] == '[') {
            section = line == "[USER]" ? &names[BarSection::User] : line == "[SYSTEM]" ? &names[BarSection::System] : nullptr;
            continue;
        }
        // Without '=' find gives npos and the whole line is the name.
        const std::string name = line.substr(0, line.find('='));
        // If nothing but blanks stands before '=', find_last_not_of gives npos, and adding 1 wraps
        // it to 0, an empty name. The line still counts.
        if (section)
            section->push_back(name.substr(0, name.find_last_not_of(" \t") + 1));
    }
    return names;
}

TEST(RecogParams, EachNamedValueStandsOnItsLineOfTheShippedFile)
{
    using namespace bar_param;
    struct Case {
        BarParam param;
        const char* line;
    };
    // SideA and SideB stand in both sections, so a name alone does not tell which line is meant;
    // the section in the parameter does.
    const Case cases[] = {
        {kBoxMediansSmallest, "BoxMedians"},
        {kSideAUser2, "SideA"},
        {kSideBUser2, "SideB"},
        {kSidesA, "Sides"},
        {kSidesB, "Sides"},
        {kColumnLinkWeight, "ColumnLinkWeight"},
        {kLinkScalesThreshold, "LinkScales"},
        {kLinkScalesRowSlack, "LinkScales"},
        {kSideASystem1, "SideA"},
        {kSideASystem3, "SideA"},
        {kSideBSystem1, "SideB"},
        {kSideBSystem3, "SideB"},
        {kBandStatisticsShare, "BandStatistics"},
        {kBandStatisticsColumnLinks, "BandStatistics"},
        {kBandStatisticsOtherLinks, "BandStatistics"},
        {kBoxLinkScalesX, "BoxLinkScales"},
        {kBoxLinkScalesY, "BoxLinkScales"},
        {kSwitchedByCFirst, "SwitchedByC"},
        {kSwitchedByCSecond, "SwitchedByC"},
        {kSwitchC, "SwitchC"},
    };
    std::map<BarSection, std::vector<std::string>> names = LineNames(ReadText(TRELBIS_STRUCT_INI));
    // Lines are counted by position, so one line too many or too few would shift the names after
    // it. The counts also bound the indexing below.
    ASSERT_EQ(names[BarSection::User].size(), size_t(kBarUserLines));
    ASSERT_EQ(names[BarSection::System].size(), size_t(kBarSystemLines));
    for (const Case& c : cases) {
        const BarParam& p = c.param;
        const std::string what = std::string(c.line) + " line " + std::to_string(p.line) + " value " + std::to_string(p.value);
        EXPECT_EQ(names[p.section][size_t(p.line - 1)], c.line) << what;
        // The value is one the line holds, not a slot behind its last.
        EXPECT_LE(size_t(p.value), std::strlen(BarParamLayout(p.section, p.line).types)) << what;
    }
}

// A Russian locale writes its decimals with a comma. The C run time's
// readers would take "0.75" as 0 there; the file's numbers must not change.
class RussianLocale {
public:
    // Given a null locale, setlocale only reports the current one. The name is copied because
    // later calls may overwrite the string it returns.
    explicit RussianLocale(const ScratchDir& dir) : before_(std::setlocale(LC_ALL, nullptr))
    {
        if (!std::setlocale(LC_ALL, "ru_RU.UTF-8")) {
            // Not installed: made from the system's locale sources.
            const auto localedef = engine_testing::findTool("localedef");
            // Without the tool the second setlocale fails as well, and the test's check of the
            // decimal point reports it.
            if (localedef)
                engine_testing::runTool({*localedef, "-i", "ru_RU", "-f", "UTF-8", dir.file("ru_RU.UTF-8")});
            // LOCPATH is where glibc looks for compiled locales, so it has to be set before
            // setlocale is tried again.
            locpath_.emplace("LOCPATH", dir.path().string());
            std::setlocale(LC_ALL, "ru_RU.UTF-8");
        }
    }
    // Runs before the members are destroyed, so LOCPATH is still in place while the old locale is
    // put back.
    ~RussianLocale() { std::setlocale(LC_ALL, before_.c_str()); }
    RussianLocale(const RussianLocale&) = delete;
    RussianLocale& operator=(const RussianLocale&) = delete;

private:
    std::string before_;
    // Empty when the locale was already installed; the environment is then left alone.
    std::optional<engine_testing::ScopedEnv> locpath_;
};

TEST(RecogParams, NumbersReadTheSameInARussianLocale)
{
    // Declared before the locale object, so the folder that may hold the compiled locale outlives
    // its use.
    ScratchDir dir;
    const RussianLocale russian(dir);
    // Without this check the test would pass under a locale with a decimal point and prove
    // nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "no ru_RU locale (package locales)";
    ASSERT_EQ(std::atof("0.75"), 0.0); // what the C run time would read

    ASSERT_EQ(ReadBytes(CrLf(WithLine('s', 16, "s16 = 0.625 1.5e-1 2.9 1"))), 1);
    EXPECT_FLOAT_EQ(System(16, 1), 0.625f);
    EXPECT_FLOAT_EQ(System(16, 2), 0.15f);
    EXPECT_EQ(System(16, 3), 2);
    // "0,75" is no error: the number ends at the comma and the reading goes on.
    EXPECT_EQ(ReadBytes(CrLf(WithLine('s', 16, "s16 = 0,75 0.4 1 1"))), 1);
    EXPECT_EQ(System(16, 1), 0); // a comma ends the number, as anywhere
}

} // namespace
