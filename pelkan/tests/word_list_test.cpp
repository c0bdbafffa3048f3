// User word lists: finding and reading a field's list, and the open script
// that fills the combo boxes from them, as acorn parses it and as a mock
// viewer runs it in node.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <lodrin/lodrin.h>

#include "common/cp1251.h"
#include "common/cp1251_literal.h"
#include "conversion_testing.h"
#include "convert/js_combo_lists.h"
#include "convert/pdf_word_list.h"
#include "engine_testing/scoped_env.h"
#include "engine_testing/scratch_dir.h"
#include "pelkan/pelkan.h"
#include "word_list_testing.h"

namespace {

using namespace common::literals;
using pelkan::ComboListField;
using Entries = std::vector<std::string>;

std::string utf8(const std::string& cp1251)
{
    return common::cp1251ToUtf8(cp1251);
}

tagKorvatText fieldWithList(const char* vocabulary, size_t size)
{
    tagKorvatText field{};
    std::memcpy(field.vocabulary, vocabulary, size);
    return field;
}

TEST(WordList, NameComesFromTheMarkedFieldAndStaysInTheListsFolder)
{
    struct Case {
        std::string bytes; // the ten bytes from the marker on, as the form holds them
        std::string name;
    };
    const Case cases[] = {
        {"#city", "city"},
        {"city", ""},          // no marker
        {"#", ""},             // marker without a name
        {"@city", ""},
        {"#123456789", "123456789"}, // fills the field: no NUL, nine characters at most
        {"#../secret", ""},
        {"#a/b", ""},
        {"#a\\b", ""},
        {"#c:list", ""},
        {"#*", ""},            // a pattern would open whichever list matches first
        {"#cit?", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pelkan::WordListName(fieldWithList(c.bytes.data(), c.bytes.size())), c.name) << c.bytes;
}

TEST(WordList, EntryEndsAtTheFirstDoubleHash)
{
    EXPECT_EQ(pelkan::WordEntry("Москва##77"_cp1251.c_str()), "Москва"_cp1251.c_str());
    EXPECT_EQ(pelkan::WordEntry("a##b##c"), "a");
    EXPECT_EQ(pelkan::WordEntry("##x"), "");
    EXPECT_EQ(pelkan::WordEntry("a#b"), "a#b");
}

TEST(WordList, BlankChoiceOnlyForARequiredFieldOfAStrictList)
{
    struct Case {
        uint8_t vocBits;
        uint32_t err;
        uint32_t chk;
        bool blank;
    };
    const Case cases[] = {
        {0x01, 1, 0, true}, {0x10, 1, 0, true}, {0x11, 1, 0, true},
        {0x01, 1, 1, false}, // checked by the form itself
        {0x01, 0, 0, false}, // optional
        {0x20, 1, 0, false}, // neither list flag
    };
    for (const Case& c : cases) {
        tagKorvatText field{};
        field.vocBits = c.vocBits;
        field.field.err = c.err;
        field.field.chk = c.chk;
        EXPECT_EQ(pelkan::WantsBlankChoice(field), c.blank) << int(c.vocBits) << ' ' << c.err << ' ' << c.chk;
    }
}

TEST(WordList, ReadsTheFileInItsOrderAndClosesIt)
{
    pelkan_testing::WordListHome home;
    home.addList("City.DI2", "Тверь##69\r\nМосква##77\r\nАбакан\r\n"_cp1251.c_str());

    const auto entries = pelkan::ReadWordList("city"); // letters matched without regard to case
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(*entries, (Entries{"Тверь"_cp1251.c_str(), "Москва"_cp1251.c_str(), "Абакан"_cp1251.c_str()}));
    // Its one reference is gone: the list is no longer registered.
    EXPECT_EQ(LodrinGetVoc("#city"), 0);

    EXPECT_FALSE(pelkan::ReadWordList("missing").has_value());
    EXPECT_FALSE(pelkan::ReadWordList("").has_value());
}

TEST(ComboListsScript, FixedPiecesAroundEachInsertedText)
{
    const ComboListField city{"CITY", true, {"Москва"_cp1251.c_str(), "Тверь"_cp1251.c_str()}, "Тверь"_cp1251.c_str()};
    const ComboListField kind{"KIND", false, {"a"}, "b"};
    const std::string expected =
        "\nfor ( i=0; i<this.numPages; i++ )\n{\n  if (LumbrixTCTX.PagesId[i]==\"ZP\") {  "
        "field = this.getField(\"P\"+i+\".\"+\"ZP\"+\".\"+\"CITY\"); "
        "    if (field != null && field.numItems==0) { "
        "      field.setItems([[\" \",\"\"],[\"Москва\",\"Москва\"],[\"Тверь\",\"Тверь\"]]);\n"
        "      field.value=\"Тверь\";"
        "      field.defaultValue=\"Тверь\"; } "
        "field = this.getField(\"P\"+i+\".\"+\"ZP\"+\".\"+\"KIND\"); "
        "    if (field != null && field.numItems==0) { "
        "      field.setItems([[\"a\",\"a\"]]);\n"
        "      field.value=\"\";"
        "      field.defaultValue=\"\"; } "
        " } }";
    EXPECT_EQ(utf8(pelkan::ComboListsScript("ZP", {city, kind})), expected);

    // A field without a choice adds nothing, and a page without one nothing at all.
    EXPECT_EQ(pelkan::ComboListBlock("ZP", {"EMPTY", false, {}, ""}), "");
    EXPECT_EQ(pelkan::ComboListsScript("ZP", {{"EMPTY", false, {}, ""}}), "");
}

// Words that would end a string literal, or the line it stands on.
TEST(ComboListsScript, HostileTextsStayInsideTheirLiterals)
{
    const std::string quoted = "ООО \"Ромашка\""_cp1251.c_str();
    const std::string path = "C:\\путь"_cp1251.c_str();
    const std::string broken = "two\nlines</script>";
    const ComboListField field{"F\"x", false, {quoted, path, broken}, path};
    const std::string script = "var LumbrixTCTX = new Object; LumbrixTCTX.PagesId = new Array(); "
                               "LumbrixTCTX.PagesId[0] = \"Z\\\"P\";" +
                               pelkan::ComboListsScript("Z\"P", {field});

    engine_testing::ScratchDir scratch;
    const std::string file = scratch.file("lists.js");
    std::ofstream(file, std::ios::binary) << utf8(script);
    const engine_testing::ToolRun run =
        pelkan_testing::runMockViewer(file, R"({"P0": {}, "P0.Z\"P.F\"x": {"type": "combobox"}})");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, R"(["P0.Z\"P.F\"x",[["ООО \"Ромашка\"","ООО \"Ромашка\""],["C:\\путь","C:\\путь"],)"
                       R"(["two\nlines</script>","two\nlines</script>"]],"C:\\путь","C:\\путь"])"
                       "\nLogic undefined\n");
}

// A form of word-list fields converted whole: the open action, read back
// by pypdf, fills each combo box in a mock viewer and still turns the field
// checks on.
TEST(ComboListsScript, OpenActionFillsTheFormsComboBoxes)
{
    pelkan_testing::WordListHome home;
    home.addList("city.di2", "Москва##77\r\nТверь##69\r\nТверь##новая\r\n"_cp1251.c_str());
    home.addList("firm.di2", "ООО \"Ромашка\"\r\nC:\\путь\r\nCR\rinside\r\n"_cp1251.c_str());

    pelkan_testing::Forms forms;
    const KorvatHandle form = forms.create();
    pelkan_testing::setHeader(form, {0, 0, 2480, 3508}, 300, "ZP");
    // The IDs are blank padded as the form designer stores them.
    tagKorvatText* city = pelkan_testing::addListField(form, "CITY            ", "#city", 0x10);
    city->field.err = 1;
    KorvatSetValue(form, &city->head, "Тверь"_cp1251.c_str());
    tagKorvatText* firm = pelkan_testing::addListField(form, "FIRM", "#firm", 0x01);
    KorvatSetValue(form, &firm->head, "C:\\путь"_cp1251.c_str());
    KorvatSetValue(form, &pelkan_testing::addListField(form, "NOFILE", "#nofile", 0)->head, "x");
    pelkan_testing::addListField(form, "ESCAPE", "#../city", 0);

    engine_testing::ScratchDir scratch;
    const std::string pdf = scratch.file("lists.pdf");
    const std::string script = scratch.file("open.js");
    ASSERT_EQ(PELKAN_ConvertKorvatH2Pdf(form, pdf.c_str()), 1);
    ASSERT_EQ(pelkan_testing::saveOpenAction(pdf, script), "");
    const std::string text = pelkan_testing::fileBytes(script);
    // Two field blocks under one head.
    EXPECT_THAT(text, ::testing::HasSubstr("this.getField(\"P\"+i+\".\"+\"ZP\"+\".\"+\"CITY\")"));
    EXPECT_THAT(text, ::testing::HasSubstr("this.getField(\"P\"+i+\".\"+\"ZP\"+\".\"+\"FIRM\")"));
    EXPECT_EQ(text.find("LumbrixTCTX.PagesId[i]==\"ZP\""), text.rfind("LumbrixTCTX.PagesId[i]==\"ZP\""));

    const engine_testing::ToolRun run = pelkan_testing::runMockViewer(
        script, R"({"P0": {}, "P0.ZP.CITY": {"type": "combobox"}, "P0.ZP.FIRM": {"type": "combobox"},)"
                R"( "P0.ZP.NOFILE": {"type": "combobox"}, "P0.ZP.ESCAPE": {"type": "combobox"}})");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, R"(["P0.ZP.CITY",[[" ",""],["Москва","Москва"],["Тверь","Тверь"],["Тверь","Тверь"]],)"
                       R"("Тверь","Тверь"])"
                       "\n"
                       R"(["P0.ZP.FIRM",[["ООО \"Ромашка\"","ООО \"Ромашка\""],["C:\\путь","C:\\путь"],)"
                       R"(["CR\rinside","CR\rinside"]],"C:\\путь","C:\\путь"])"
                       "\n"
                       R"(["P0.ZP.NOFILE",[],"",null])"
                       "\n"
                       R"(["P0.ZP.ESCAPE",[],"",null])"
                       "\n"
                       "Logic true\n");
}

// Pages given in the opposite order still add their parts in the order of
// their forms' handles.
TEST(ComboListsScript, FormsAddTheirPartsInHandleOrder)
{
    pelkan_testing::WordListHome home;
    home.addList("city.di2", "Tver\r\n");
    pelkan_testing::Forms forms;
    KorvatHandle handles[2] = {};
    for (const char* pageId : {"FIRST", "SECOND"}) {
        const KorvatHandle form = forms.create();
        pelkan_testing::setHeader(form, {0, 0, 2480, 3508}, 300, pageId);
        pelkan_testing::addListField(form, "CITY", "#city", 0);
        handles[handles[0] == 0 ? 0 : 1] = form;
    }
    ASSERT_LT(handles[0], handles[1]);
    const KorvatHandle reversed[2] = {handles[1], handles[0]};

    engine_testing::ScratchDir scratch;
    const std::string pdf = scratch.file("two.pdf");
    const std::string script = scratch.file("open.js");
    ASSERT_EQ(PELKAN_ConvertKorvatsH2Pdf(reversed, 2, pdf.c_str(), 1), 1);
    ASSERT_EQ(pelkan_testing::saveOpenAction(pdf, script), "");
    const std::string text = pelkan_testing::fileBytes(script);
    const std::size_t first = text.find("PagesId[i]==\"FIRST\"");
    const std::size_t second = text.find("PagesId[i]==\"SECOND\"");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
}

TEST(ComboListsScript, FormWithoutListsAddsNothing)
{
    pelkan_testing::WordListHome home;
    home.addList("city.di2", "Москва\r\n"_cp1251.c_str());
    pelkan_testing::Forms forms;
    const KorvatHandle form = forms.create();
    pelkan_testing::setHeader(form, {0, 0, 2480, 3508}, 300, "ZP");
    pelkan_testing::addListField(form, "PLAIN", "", 0);
    pelkan_testing::addListField(form, "GONE", "#city", 0, FS_DELETED);

    engine_testing::ScratchDir scratch;
    const std::string pdf = scratch.file("plain.pdf");
    const std::string script = scratch.file("open.js");
    ASSERT_EQ(PELKAN_ConvertKorvatH2Pdf(form, pdf.c_str()), 1);
    ASSERT_EQ(pelkan_testing::saveOpenAction(pdf, script), "");
    EXPECT_THAT(pelkan_testing::fileBytes(script), ::testing::Not(::testing::HasSubstr("setItems")));
}

// Field and page names holding a no-break space or a soft hyphen, in a form
// whose open action holds no Cyrillic letter: as pypdf reads the action
// back, it still fills each combo box by the name the box is written under.
TEST(ComboListsScript, NamesOutsideAsciiReachTheViewerAsWritten)
{
    pelkan_testing::WordListHome home;
    home.addList("latin.di2", "one\r\ntwo\r\n");
    pelkan_testing::Forms forms;
    const KorvatHandle form = forms.create();
    pelkan_testing::setHeader(form, {0, 0, 2480, 3508}, 300, "Z\xA0P");
    for (const char* id : {"G\xA0", "H\xAD", "F1"})
        pelkan_testing::addListField(form, id, "#latin", 0);

    engine_testing::ScratchDir scratch;
    const std::string pdf = scratch.file("names.pdf");
    const std::string script = scratch.file("open.js");
    ASSERT_EQ(PELKAN_ConvertKorvatH2Pdf(form, pdf.c_str()), 1);
    ASSERT_EQ(pelkan_testing::saveOpenAction(pdf, script), "");
    const engine_testing::ToolRun run = pelkan_testing::runMockViewer(
        script,
        R"({"P0": {}, "P0.Z\u00a0P.G\u00a0": {"type": "combobox"}, "P0.Z\u00a0P.H\u00ad": {"type": "combobox"},)"
        R"( "P0.Z\u00a0P.F1": {"type": "combobox"}})");
    EXPECT_EQ(run.err, "");
    const std::string items = R"([["one","one"],["two","two"]],"",""])";
    EXPECT_EQ(run.out, "[\"P0.Z\xC2\xA0P.G\xC2\xA0\"," + items + "\n[\"P0.Z\xC2\xA0P.H\xC2\xAD\"," + items +
                           "\n[\"P0.Z\xC2\xA0P.F1\"," + items + "\nLogic true\n");
}

} // namespace
