#include "text/code_page.h"

#include <gtest/gtest.h>

#include <engine_testing/tool_run.h>

#include "cp1251_text.h"

namespace mirsol {
namespace {

using mirsol_testing::U;
using mirsol_testing::W;

// The text in code page 866, as iconv writes it.
std::string Cp866ByIconv(const std::string& utf8)
{
    const engine_testing::ToolRun iconv = engine_testing::runTool({"iconv", "-f", "UTF-8", "-t", "CP866"}, utf8);
    EXPECT_TRUE(engine_testing::succeeded(iconv));
    return iconv.out;
}

TEST(CodePages, CountsOfEitherCodePage)
{
    const std::string windows = W("Привет, Ёж");
    EXPECT_EQ(CountCyrillicInCodePage(windows, 1), 7);
    // П, и, в, е, Ё and ж fall within the DOS range of а to я as well.
    EXPECT_EQ(CountCyrillicInCodePage(windows, 2), 6);
    EXPECT_EQ(CountCyrillicInCodePage(windows, 3), 0);

    const std::string dos = Cp866ByIconv("АЯая");
    ASSERT_EQ(dos, "\x80\x9F\xA0\xEF");
    EXPECT_EQ(CountCyrillicInCodePage(dos, 2), 4);
    EXPECT_EQ(CountCyrillicInCodePage(dos, 1), 1);
}

TEST(CodePages, FixOemTextRecodesOnlyDosText)
{
    const char* utf8 = "Привет, мир! Ёлки-палки 123, Съешь же ещё этих мягких булок";
    std::string text = Cp866ByIconv(utf8);
    ASSERT_NE(text, W(utf8));
    FixOemText(text);
    EXPECT_EQ(U(text), utf8);

    std::string windows = W(utf8);
    FixOemText(windows);
    EXPECT_EQ(U(windows), utf8);

    std::string latin = "plain text";
    FixOemText(latin);
    EXPECT_EQ(latin, "plain text");
}

} // namespace
} // namespace mirsol
