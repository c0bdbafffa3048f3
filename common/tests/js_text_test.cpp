#include "common/js_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include <engine_testing/node_run.h>

namespace {

using namespace std::string_view_literals;

struct Case {
    std::string_view in;
    std::string_view out;
};

TEST(JsText, StringBody)
{
    const Case cases[] = {
        {"", ""},
        {"plain text 12", "plain text 12"},
        {R"(a"b'c\d)", R"(a\"b\'c\\d)"},
        {"\r\n", R"(\r\n)"},
        {"\x01\x1F\x7F\t"sv, R"(\x01\x1F\x7F\x09)"},
        {"a\0b"sv, R"(a\x00b)"},
        {"</script>", R"(\x3C/script\x3E)"},
        {"&amp;", R"(\x26amp;)"},
        {"\xCF\xEE\xEB\xE5 \xA8\xB8 \x98\x80\xFF"sv, "\xCF\xEE\xEB\xE5 \xA8\xB8 \x98\x80\xFF"sv}, // Cyrillic and the rest stay
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::jsStringBody(c.in), c.out) << c.in;
}

TEST(JsText, PreEscapedBodyKeepsTheMakersEscapes)
{
    const Case cases[] = {
        {R"(a\\-z)", R"(a\\-z)"},
        {R"(\\\\ \" \$ \* \^ \+ \{ \} \? \\| \\[ \\])", R"(\\\\ \" \$ \* \^ \+ \{ \} \? \\| \\[ \\])"},
        // Bytes the maker left bare are escaped as in any text.
        {"\"'<>&\r\n\x01", R"(\"\'\x3C\x3E\x26\r\n\x01)"},
        // A backslash that would change or break the literal is a backslash.
        {"\\", R"(\\)"},
        {"a\\\n", R"(a\\\n)"},
        {R"(\n\x\u\1)", R"(\\n\\x\\u\\1)"},
        {R"(\<\&)", R"(\\\x3C\\\x26)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::jsStringBodyPreEscaped(c.in), c.out) << c.in;
}

TEST(JsText, IdentifierPart)
{
    const Case cases[] = {
        {"ZP12", "ZP12"},
        {"ZP_DET_06", "ZP_DET_06"},
        {"ZP-12", "ZP$2D12"},
        {"ZP12.v2", "ZP12$2Ev2"},
        {"$", "$24"},
        {"a b", "a$20b"},
        {"\xCF\xEE\xEB\xE5\xA8\xB8"sv, "\xCF\xEE\xEB\xE5\xA8\xB8"sv}, // А-я, Ё and ё
        {"\x80\xA9\xBF\x01"sv, "$80$A9$BF$01"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::jsIdentifierPart(c.in), c.out) << c.in;
}

TEST(JsText, DistinctNamesGiveDistinctIdentifierParts)
{
    std::set<std::string> parts;
    std::size_t names = 0;
    for (int a = 0; a < 256; ++a) {
        parts.insert(common::jsIdentifierPart(std::string(1, static_cast<char>(a))));
        ++names;
        for (int b = 0; b < 256; ++b) {
            const char pair[] = {static_cast<char>(a), static_cast<char>(b)};
            parts.insert(common::jsIdentifierPart(std::string_view(pair, 2)));
            ++names;
        }
    }
    EXPECT_EQ(parts.size(), names);
}

// Every byte, alone and inside a longer text, written as a string literal
// and as part of a function name: acorn reads the script as ECMAScript 3,
// and node gives back each literal's value as the byte decoded.
TEST(JsText, NodeReadsEveryByteBack)
{
    std::string script = "var texts = [";
    std::string functions;
    std::string expected = "var expected = [";
    for (int b = 1; b < 256; ++b) {
        const std::string text = "x" + std::string(1, static_cast<char>(b)) + "y";
        script += "\"" + common::jsStringBody(text) + "\",\r";
        expected += std::to_string(b) + ",";
        functions += "function f_" + common::jsIdentifierPart(text) + "() {}\r";
    }
    script += "\"\"];\r" + functions;
    expected += "0];\r";
    const engine_testing::AcornParse parse = engine_testing::parseWithAcorn(script, 3, "windows-1251");
    ASSERT_TRUE(parse.ok) << parse.error;
    EXPECT_EQ(script.find('\n'), std::string::npos);
    EXPECT_EQ(script.find('<'), std::string::npos);

    engine_testing::ScratchDir folder;
    const std::string scriptPath = folder.file("texts.js");
    std::ofstream(scriptPath, std::ios::binary) << script << expected;
    const engine_testing::ToolRun run = engine_testing::runNodeText(R"js(
const vm = require('vm');
const decoder = new TextDecoder('windows-1251');
const context = {};
vm.runInNewContext(decoder.decode(require('fs').readFileSync(process.argv[2])), context);
let wrong = 0;
for (let i = 0; i + 1 < context.texts.length; ++i) {
  const want = 'x' + decoder.decode(Uint8Array.of(context.expected[i])) + 'y';
  if (context.texts[i] !== want) { console.log('byte', context.expected[i], JSON.stringify(context.texts[i])); ++wrong; }
}
console.log('checked', context.texts.length - 1, 'wrong', wrong);
)js",
                                                                          {scriptPath});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "checked 255 wrong 0\n");
}

} // namespace
